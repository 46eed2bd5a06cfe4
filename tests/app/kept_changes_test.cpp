// A file the program keeps up to date (the options, the site base, the category list) cannot be
// written while typed text is in the editor only: the end asks, and "Нет" keeps the change the
// user made: the handler goes on as after a write, and the change reaches its file at that
// file's next write or at the program's end, which asks again while it still cannot be written.
// When nothing would be lost, the end goes without a question.
#include "AppTestSupport.h"

#include "app/Faces.h"
#include "app/FileMessages.h"
#include "app/Form3.h"
#include "app/Modes.h"
#include "app/Options.h"
#include "app/Shell.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/Form5.h"
#include "sitebase/SiteBase.h"
#include "support/LogCapture.h"
#include "web/Form6.h"

#include <QFile>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using app_test::Window;

const QString NewsFile = QStringLiteral("MyNews/0001.txt");
const QString OptionsFile = QStringLiteral("DateKP/Options.kpb");
const QString Typed = QStringLiteral("Заголовок, набранный перед концом");
const QString Question = QStringLiteral("Закрыть программу без сохранения новости?");

QString damagedText(const QString& shown)
{
    return QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [") + shown + QStringLiteral("]\r\nповреждён или защищён от записи.");
}

const QString KeptLine = QStringLiteral("Если программа продолжит работу, она запишет изменение в этот файл, как только "
                                        "его удастся записать (не позже выхода).");
const QString NewsLead =
    QStringLiteral("Новость не сохранена: её файл записать не удалось. Всё набранное осталось в редакторе.");

// One news, started and opened in the editor, its title typed over.
struct Typing : Window {
    explicit Typing(int news = 1)
    {
        for (int n = 1; n <= news; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        start();
        app::PictCom_MouseDown(f, 1);   // РЕДАКТОР
        f.Text1.setText(Typed);
        fake().boxes.clear();
    }
    bool saved() const { return pf.readText(NewsFile).contains(Typed); }
    void failAll(const QStringList& files)
    {
        for (const QString& file : files) fake().failingWrites.insert(pf.path(file));
    }
    // "Настройки": the first option turned to value, OK.
    void settings(int value)
    {
        fake().modalScript().push_back([value](forms::Form& form) {
            auto& d = static_cast<Form3&>(form);
            d.Check1.setValue(value);
            d.Command14.press();
        });
        f.Command4.press();
    }
    // Выход, "Вы точно хотите выйти?" answered Да where it is asked.
    void exit(std::initializer_list<int> answers)
    {
        fake().answers.assign(answers);
        f.Command1.press();
    }
};

} // namespace

// The news file holds what the editor shows (nothing typed, or saved since): the end writes no
// news and asks nothing; its box shows and the program ends with a failure, as ever.
TEST(KeptChanges, NothingToLoseEndsWithoutAQuestionAndWritesNoNews)
{
    for (const bool savedFirst : {false, true}) {
        SCOPED_TRACE(savedFirst);
        Window w;
        app_test::addNews(w.pf, 1, QStringLiteral("Первая"), QStringLiteral("Игры"));
        w.start();
        app::PictCom_MouseDown(w.f, 1);   // РЕДАКТОР
        if (savedFirst) {
            w.f.Text1.setText(Typed);
            app::PictCom_MouseDown(w.f, 2);   // ШАБЛОНЫ saves the news
            ASSERT_TRUE(w.pf.readText(NewsFile).contains(Typed));
        }
        const QByteArray news = w.pf.readBytes(NewsFile);
        const auto stamp = w.fake().fileStamp(w.pf.path(NewsFile));
        w.fake().boxes.clear();
        w.fake().failingWrites = {w.pf.path(OptionsFile), w.pf.path(NewsFile)};
        testing_support::LogCapture log;
        EXPECT_THROW(app::ComSaveOptions(w.f), platform::ProgramEnded);
        EXPECT_EQ(w.fake().exitStatus(), 1);
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().lastBox().text, damagedText(QStringLiteral("...DateKP\\Options.kpb")));
        EXPECT_EQ(w.fake().lastBox().style, rt::vbOKOnly + rt::vbCritical);
        EXPECT_EQ(w.pf.readBytes(NewsFile), news);
        EXPECT_TRUE(w.fake().fileStamp(w.pf.path(NewsFile)) == stamp);
        EXPECT_TRUE(log.all().contains(QStringLiteral("the news file holds what the editor shows - nothing to save")))
            << log.all().toStdString();
        EXPECT_FALSE(log.all().contains(QStringLiteral("could not be saved"))) << log.all().toStdString();
    }
}

// Настройки, OK, with the options and the news failing: the question names the options file and
// says the change will be written; "Нет" keeps the option as the user set it (the dialog gone,
// what the program reads for the options is the change). While the disk fails, Выход asks, names
// the file, and "Нет" goes on; healed, Выход writes it and ends with status 0.
TEST(KeptChanges, TheOptionsKeptOnNoReachTheirFileAtTheExit)
{
    Typing w;
    ASSERT_EQ(w.f.sDopOption1, QStringLiteral("YES"));
    const QByteArray before = w.pf.readBytes(OptionsFile);
    w.failAll({OptionsFile, NewsFile});
    w.fake().answers = {rt::vbOK, rt::vbNo};
    testing_support::LogCapture log;
    w.settings(0);
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Произошла ошибка № 19"));
    EXPECT_EQ(w.fake().boxes[1].text, damagedText(QStringLiteral("...DateKP\\Options.kpb")) + QStringLiteral("\r\n\r\n") +
                                          NewsLead + QStringLiteral("\r\n\r\n") + KeptLine + QStringLiteral("\r\n\r\n") +
                                          Question);
    EXPECT_EQ(w.fake().boxes[1].style, rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2);
    EXPECT_FALSE(w.f.Form3Slot.isLoaded());
    EXPECT_EQ(w.f.sDopOption1, QStringLiteral("NO"));
    EXPECT_EQ(w.pf.readBytes(OptionsFile), before);
    EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(OptionsFile)));
    EXPECT_TRUE(log.all().contains(QStringLiteral("the change waits to be written to"))) << log.all().toStdString();
    // Reopened, the window shows the option as set.
    w.fake().modalScript().push_back([](forms::Form& form) {
        auto& d = static_cast<Form3&>(form);
        EXPECT_EQ(d.Check1.value(), 0);
        d.unload();   // closed without OK
    });
    w.f.Command4.press();

    // Выход while the disk still fails: the news' box, then one question naming both.
    w.fake().boxes.clear();
    w.exit({rt::vbOK, rt::vbNo});
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[1].text, NewsLead + QStringLiteral("\r\n\r\nИзменения не сохранены: эти файлы записать не "
                                                                "удалось:\r\n\r\n...DateKP\\Options.kpb\r\n\r\nЗакрыть "
                                                                "программу без сохранения новости и этих изменений?"));
    EXPECT_EQ(w.fake().boxes[1].style, rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2);

    // The news' file heals, the options' does not: the question names the file only.
    w.fake().failingWrites = {w.pf.path(OptionsFile)};
    w.fake().boxes.clear();
    w.exit({rt::vbNo});
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Изменения не сохранены: эти файлы записать не удалось:\r\n\r\n"
                                                     "...DateKP\\Options.kpb\r\n\r\nЗакрыть программу без сохранения "
                                                     "этих изменений?"));
    EXPECT_TRUE(w.saved());

    // Healed: Выход writes the options and ends with status 0.
    w.fake().failingWrites.clear();
    w.fake().boxes.clear();
    EXPECT_THROW(w.exit({rt::vbYes}), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 0);
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Вы точно хотите выйти?"));
    EXPECT_EQ(w.pf.readText(OptionsFile).split(QStringLiteral("\r\n")).value(7), QStringLiteral("NO"));
    EXPECT_TRUE(w.f.PendingFiles.isEmpty());
}

// "Да" at Выход leaves the waiting change: the status is a failure and the log names the file.
// The title bar's close asks the same, and the session's end writes what it can, logs the rest
// and fails.
TEST(KeptChanges, LeavingAWaitingChangeFailsAndIsLogged)
{
    enum class Way { Exit, TitleBar, Session };
    for (const Way way : {Way::Exit, Way::TitleBar, Way::Session}) {
        SCOPED_TRACE(int(way));
        Typing w;
        w.failAll({OptionsFile, NewsFile});
        w.fake().answers = {rt::vbOK, rt::vbNo};
        w.settings(0);
        ASSERT_FALSE(w.f.PendingFiles.isEmpty());
        w.fake().failingWrites = {w.pf.path(OptionsFile)};
        w.fake().boxes.clear();
        testing_support::LogCapture log;
        if (way == Way::Exit) {
            EXPECT_THROW(w.exit({rt::vbYes}), platform::ProgramEnded);
        } else if (way == Way::TitleBar) {
            w.fake().answers = {rt::vbNo};
            int cancel = 0;
            app::Form_QueryUnload(w.f, cancel, 0);
            EXPECT_EQ(cancel, 1);
            ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
            EXPECT_TRUE(w.fake().boxes[0].text.contains(QStringLiteral("...DateKP\\Options.kpb")));
            w.fake().answers = {rt::vbYes};
            cancel = 0;
            EXPECT_THROW(app::Form_QueryUnload(w.f, cancel, 0), platform::ProgramEnded);
        } else {
            EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
            EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        }
        EXPECT_EQ(w.fake().exitStatus(), 1);
        EXPECT_TRUE(w.saved());
        EXPECT_EQ(w.pf.readText(OptionsFile).split(QStringLiteral("\r\n")).value(7), QStringLiteral("YES"));
        EXPECT_TRUE(log.all().contains(QStringLiteral("the program ends without the change that waited for")))
            << log.all().toStdString();
    }
}

// After "Нет" the next write of that file that succeeds writes the program's state and clears
// the wait: the exit then asks only "Вы точно хотите выйти?".
TEST(KeptChanges, TheNextWriteOfTheFileWritesTheChange)
{
    Typing w;
    w.failAll({OptionsFile, NewsFile});
    w.fake().answers = {rt::vbOK, rt::vbNo};
    w.settings(0);
    ASSERT_FALSE(w.f.PendingFiles.isEmpty());
    w.fake().failingWrites.clear();
    w.fake().boxes.clear();
    w.settings(0);   // OK once more, the disk healed
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.f.PendingFiles.isEmpty());
    EXPECT_EQ(w.pf.readText(OptionsFile).split(QStringLiteral("\r\n")).value(7), QStringLiteral("NO"));
}

// While a change waits, a further file that cannot be written asks nothing: В ЧС writes the site
// base, then the black list; one question, and "Нет" keeps both (the site out of ВСЕ, in the
// black list, as the lists read again show it), written at Выход once the disk heals.
TEST(KeptChanges, OneActionWritingTwoFilesAsksOnce)
{
    Typing w;
    const QString site = QStringLiteral("relizy-portal.online");
    app::PictCom_MouseDown(w.f, 2);   // ШАБЛОНЫ (saves the news)
    w.f.List7.setText(site);
    ASSERT_EQ(w.f.List7.text(), site);
    w.f.Text1.setText(Typed + QStringLiteral(" ещё"));   // typed after the save
    w.fake().boxes.clear();
    w.failAll({QStringLiteral("DateKP/Baza.kpb"), QStringLiteral("DateKP/BlackBaza.kpb"), NewsFile});
    w.fake().answers = {rt::vbOK, rt::vbNo};
    testing_support::LogCapture log;
    w.f.Command21.press();   // В ЧС
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.fake().boxes[1].text.startsWith(damagedText(QStringLiteral("...\\DateKP\\Baza.kpb"))));
    EXPECT_TRUE(w.fake().boxes[1].text.endsWith(Question));
    EXPECT_EQ(w.f.PendingFiles.size(), 2);
    EXPECT_TRUE(log.all().contains(QStringLiteral("the change waits with the others for the disk:")))
        << log.all().toStdString();
    EXPECT_FALSE(w.f.List7.items().contains(site));
    EXPECT_TRUE(w.f.List8.items().contains(site));

    w.fake().failingWrites.clear();
    w.fake().boxes.clear();
    EXPECT_THROW(w.exit({rt::vbYes}), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 0);
    EXPECT_TRUE(w.pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")).split(QStringLiteral("\r\n")).contains(site));
}

// The category scan whose list cannot be written, "Нет": the scan's window goes, and the filter
// counts the news the list shows, from the list kept for the file.
TEST(KeptChanges, TheCategoryScanKeptAgreesWithTheList)
{
    Typing w(4);
    const QString cats = QStringLiteral("MyNews/NewsCategory.kph");
    // Three rows for four news: the rebuild scans.
    w.pf.writeText(cats, QStringLiteral("Игры\r\nИгры\r\nИгры"));
    for (int n = 1; n <= 4; ++n) w.failAll({QStringLiteral("MyNews/%1.txt").arg(n, 4, 10, QChar(u'0'))});
    w.failAll({cats});
    w.fake().answers = {rt::vbOK, rt::vbNo};
    Form6& d = w.f.form6();
    d.ComGenCategory.press();
    for (int ticks = 0; d.loaded() && ticks < 1000; ++ticks) d.Timer3.tick();
    news::RebuildCategoryFilter(w.f);
    EXPECT_FALSE(w.fake().programEnded());
    EXPECT_FALSE(w.f.Form6Slot.isLoaded());
    EXPECT_EQ(w.f.List6.listCount(), 4);
    EXPECT_EQ(w.f.Combo3.list(0), QStringLiteral("ВСЕ НОВОСТИ (4)"));
    EXPECT_EQ(w.f.Combo3.list(1), QStringLiteral("Игры (4)"));
    EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(cats)));
}

// A category list that cannot be read while a news is removed, with a change still waiting for
// a file that cannot be written: the end asks, and "Нет" calls it off and unwinds the removal;
// the button does not keep its pressed face, and the filter stays as it was (the file is read
// before anything of it is cleared).
TEST(KeptChanges, AnEndCalledOffByAReadLeavesNoPressedButtonNorHalfFilter)
{
    Typing w(2);
    w.failAll({OptionsFile, QStringLiteral("MyNews/0001.txt"), QStringLiteral("MyNews/0002.txt")});
    w.fake().answers = {rt::vbOK, rt::vbNo};
    app::ComSaveOptions(w.f);
    ASSERT_FALSE(w.f.PendingFiles.isEmpty());
    w.fake().failingWrites.clear();
    w.failAll({OptionsFile});
    app::PictCom_MouseDown(w.f, 0);   // НОВОСТИ (saves the news)
    w.f.List6.setListIndex(0);
    const QStringList filter = w.f.Combo3.items();
    w.fake().failingReads.insert(w.pf.path(QStringLiteral("MyNews/NewsCategory.kph")));
    w.fake().boxes.clear();
    w.fake().answers = {rt::vbYes, rt::vbNo};   // Точно удалить? Да; the question
    EXPECT_THROW(news::PictCom1_MouseDown(w.f, 2), platform::EndCalledOff);
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.fake().lastBox().text.endsWith(QStringLiteral("...DateKP\\Options.kpb\r\n\r\nЗакрыть программу без "
                                                                "сохранения этих изменений?")))
        << app_test::boxesShown(w.fake());
    EXPECT_FALSE(w.f.PictCom1[2].picture() == app::PressedFace(w.f.Command19));
    EXPECT_EQ(w.f.Combo3.items(), filter);
}

// A site moved while every write fails, the news typed unsaved: the end asks once, and "Нет"
// keeps the site base for the disk; the refused hosts and the statistics, whose lines go with the
// rows by position, wait with it (not passed over), so that the exit writes all three row for
// row.
TEST(KeptChanges, ThePerSiteFilesWaitWithTheSiteBase)
{
    const QString baza = QStringLiteral("DateKP/Baza.kpb");
    const QString hosts = QStringLiteral("DateKP/NoFO.kpb");
    const QString stats = QStringLiteral("DateKP/Stat.kpb");
    Window w;
    // Two sites after the templates and the home sites: the second is moved up.
    const QString record = QStringLiteral("%1, 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n");
    w.pf.writeText(baza, record.arg(QStringLiteral("first-site.ru")) + record.arg(QStringLiteral("second-site.ru")) +
                             QStringLiteral("\r\n"));
    w.pf.writeText(hosts, QStringLiteral("-\r\n-\r\n-\r\n-\r\nfayloteka.com, \r\n-\r\n"));
    w.pf.writeText(stats, QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                         "publikator-soft.net, 0, П,\r\nfirst-site.ru, 0, П,\r\nsecond-site.ru, 0, Р,\r\n"));
    app_test::addNews(w.pf, 1, QStringLiteral("Новость 1"), QStringLiteral("Игры"));
    w.start();
    app::PictCom_MouseDown(w.f, 1);   // РЕДАКТОР
    w.f.Text1.setText(Typed);
    app::PictCom_MouseDown(w.f, 2);   // ШАБЛОНЫ (saves the news)
    w.f.Check20.setValue(1);          // КОНСТРУКТОР: the list of sites shows
    ASSERT_TRUE(w.f.List7.visible());
    const int row = int(w.f.List7.items().indexOf(QStringLiteral("second-site.ru")));
    ASSERT_EQ(w.f.List7.list(row - 1), QStringLiteral("first-site.ru"));
    w.f.List7.setListIndex(row);
    w.f.Text1.setText(Typed + QStringLiteral(" ещё"));   // typed after the save
    auto lines = [&w](const QString& file) { return w.pf.readText(file).split(QStringLiteral("\r\n")); };
    const QStringList hostsBefore = lines(hosts);
    const QStringList statsBefore = lines(stats);
    ASSERT_GT(hostsBefore.size(), row);
    ASSERT_GT(statsBefore.size(), row);
    w.fake().boxes.clear();
    for (const QString& file : {baza, QStringLiteral("DateKP/BlackBaza.kpb"), hosts, stats, NewsFile})
        w.fake().failingWrites.insert(w.pf.path(file));
    w.fake().answers = {rt::vbOK, rt::vbNo};
    sitebase::Command10(w.f);   // up
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    for (const QString& file : {baza, hosts, stats})
        EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(file))) << file.toStdString();

    w.fake().failingWrites.clear();
    w.fake().boxes.clear();
    w.fake().answers = {rt::vbYes};
    EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход
    EXPECT_EQ(w.fake().exitStatus(), 0);
    const QString base = w.pf.readText(baza);
    EXPECT_LT(base.indexOf(QStringLiteral("second-site.ru,")), base.indexOf(QStringLiteral("first-site.ru,")))
        << base.toStdString();
    QStringList hostsAfter = hostsBefore;
    hostsAfter.swapItemsAt(row - 1, row);
    QStringList statsAfter = statsBefore;
    statsAfter.swapItemsAt(row - 1, row);
    EXPECT_EQ(lines(hosts), hostsAfter);
    EXPECT_EQ(lines(stats), statsAfter);
}

// The title typed and saved by the move to ШАБЛОНЫ; another program writes the news file with
// another category; every write fails; В ЧС. The end for the site base saves the news (it takes
// the other program's text) and that save's category list cannot be written either: the end
// within the end's save asks nothing of its own, its change waits, and the end for the site base
// asks once, naming the site base first and the category list among the files left unwritten.
// "Нет" keeps the site in ЧС, waiting for the disk; "Да" ends with a failure status.
TEST(KeptChanges, AnEndWithinTheEndsOwnSaveNamesTheFileThatFailedFirst)
{
    const QString baza = QStringLiteral("DateKP/Baza.kpb");
    const QString black = QStringLiteral("DateKP/BlackBaza.kpb");
    const QString cats = QStringLiteral("MyNews/NewsCategory.kph");
    for (const int answer : {rt::vbNo, rt::vbYes}) {
        SCOPED_TRACE(answer);
        Typing w;
        const QString site = QStringLiteral("relizy-portal.online");
        app::PictCom_MouseDown(w.f, 2);   // ШАБЛОНЫ (saves the news)
        ASSERT_TRUE(w.saved());
        w.f.List7.setText(site);
        ASSERT_EQ(w.f.List7.text(), site);
        app_test::addNews(w.pf, 1, QStringLiteral("Чужой заголовок"), QStringLiteral("Видео"));
        w.failAll({baza, black, cats, NewsFile});
        const QByteArray blackBefore = w.pf.readBytes(black);
        w.fake().boxes.clear();
        w.fake().answers = {answer};
        testing_support::LogCapture log;
        if (answer == rt::vbYes) {
            EXPECT_THROW(w.f.Command21.press(), platform::ProgramEnded);   // В ЧС
            EXPECT_EQ(w.fake().exitStatus(), 1);
        } else {
            w.f.Command21.press();   // В ЧС
            EXPECT_FALSE(w.fake().programEnded());
        }
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        const QString& question = w.fake().boxes[0].text;
        EXPECT_TRUE(question.startsWith(damagedText(QStringLiteral("...\\DateKP\\Baza.kpb")) + QStringLiteral("\r\n\r\n") +
                                        KeptLine))
            << question.toStdString();
        EXPECT_TRUE(question.endsWith(QStringLiteral("...\\MyNews\\NewsCategory.kph\r\n\r\nЗакрыть программу без "
                                                     "сохранения этих изменений?")))
            << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("Новость не сохранена"))) << question.toStdString();
        EXPECT_TRUE(log.all().contains(QStringLiteral("the change waits with the others for the disk: ") +
                                       w.pf.path(cats)))
            << log.all().toStdString();
        EXPECT_EQ(w.pf.readBytes(black), blackBefore);
        if (answer == rt::vbNo) {
            EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(baza)));
            EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(cats)));
            EXPECT_FALSE(w.f.List7.items().contains(site));
            EXPECT_TRUE(w.f.List8.items().contains(site));
            // Healed: Выход writes the site in ЧС.
            w.fake().failingWrites.clear();
            w.fake().boxes.clear();
            EXPECT_THROW(w.exit({rt::vbYes}), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), 0);
            EXPECT_TRUE(w.pf.readText(black).split(QStringLiteral("\r\n")).contains(site));
        }
    }
}

// Changes wait for a disk that still fails every write, and the news file holds what the editor
// shows (saved before the disk failed): Выход and the title bar's close write no news and say
// nothing of it; their question names the waiting file only. Typed again, the news is unsaved
// once more, and the question says so.
TEST(KeptChanges, TheExitsQuestionSaysTheNewsIsUnsavedOnlyWhenItsFileDiffers)
{
    for (const bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar);
        Typing w;
        w.failAll({OptionsFile, NewsFile});
        w.fake().answers = {rt::vbOK, rt::vbNo};
        w.settings(0);
        ASSERT_FALSE(w.f.PendingFiles.isEmpty());
        w.fake().failingWrites.clear();
        app::PictCom_MouseDown(w.f, 2);   // ШАБЛОНЫ writes the news
        ASSERT_TRUE(w.saved());
        ASSERT_TRUE(w.f.PendingFiles.contains(w.pf.path(OptionsFile)));
        w.failAll({OptionsFile, NewsFile});
        const auto stamp = w.fake().fileStamp(w.pf.path(NewsFile));
        const QString waiting = QStringLiteral("Изменения не сохранены: эти файлы записать не удалось:\r\n\r\n"
                                               "...DateKP\\Options.kpb\r\n\r\nЗакрыть программу без сохранения ");
        // Every box answered: the news' error box OK, the question "Нет".
        auto leave = [&w, titleBar] {
            if (!titleBar) return w.exit({rt::vbOK, rt::vbNo});
            w.fake().answers = {rt::vbOK, rt::vbNo};
            int cancel = 0;
            app::Form_QueryUnload(w.f, cancel, 0);
            EXPECT_EQ(cancel, 1);
        };
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(typed);
            if (typed) w.f.Text1.setText(Typed + QStringLiteral(" ещё"));
            w.fake().boxes.clear();
            testing_support::LogCapture log;
            EXPECT_NO_THROW(leave()) << app_test::boxesShown(w.fake());
            EXPECT_FALSE(w.fake().programEnded());
            if (!typed) {
                ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
                EXPECT_EQ(w.fake().boxes[0].text, waiting + QStringLiteral("этих изменений?"));
                EXPECT_TRUE(w.fake().fileStamp(w.pf.path(NewsFile)) == stamp);
                EXPECT_FALSE(log.all().contains(QStringLiteral("ComSaveNews"))) << log.all().toStdString();
            } else {
                ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
                EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Произошла ошибка № 19"));
                EXPECT_EQ(w.fake().boxes[1].text, NewsLead + QStringLiteral("\r\n\r\n") + waiting +
                                                      QStringLiteral("новости и этих изменений?"));
            }
        }
    }
}

namespace {

// A handler that a category list that cannot be read unwinds: where the window is before it, what
// the user does, and what must show after "Нет" (the end called off, the change still waiting).
struct UnwoundHandler {
    const char* name;
    std::function<void(Typing&)> before;
    std::deque<int> answers;   // the boxes before the end's question, which is answered "Нет"
    std::function<void(Typing&)> act;
    std::function<void(Typing&)> after;
};

void inEditor(Typing& w)
{
    w.f.List6.setListIndex(0);
    app::PictCom_MouseDown(w.f, 1);   // РЕДАКТОР
    ASSERT_TRUE(w.f.FrameNews.visible());
}

void newsRemovedOutside(Typing& w)
{
    inEditor(w);
    ASSERT_TRUE(QFile::remove(w.pf.path(NewsFile)));
}

// The editor's page shows, its tab selected: a later click on any mode switches again.
void editorKept(Typing& w)
{
    EXPECT_TRUE(w.f.FrameNews.visible());
    EXPECT_FALSE(w.f.Frame10.visible());
    EXPECT_TRUE(w.f.Option1.value());
    EXPECT_FALSE(w.f.Option8.value());
    EXPECT_FALSE(w.f.Option2.value());
    EXPECT_TRUE(w.f.PictCom[1].picture() == app::PressedFace(w.f.Option1));
    EXPECT_TRUE(w.f.PictCom[0].picture() == app::NormalFace(w.f.Option8));
    EXPECT_TRUE(w.f.PictCom[2].picture() != app::PressedFace(w.f.Option2));
}

// No news current (its file gone): none selected, the buttons that need one off.
void noneSelected(Typing& w)
{
    EXPECT_TRUE(w.f.CurrentNewsFile.isEmpty());
    EXPECT_EQ(w.f.List6.listIndex(), -1);
    EXPECT_FALSE(w.f.Command19.enabled());
    EXPECT_FALSE(w.f.Option1.enabled());
}

} // namespace

// A change waits for a file that still cannot be written, and the category list cannot be read:
// each handler that reads it meets the end, which asks, and "Нет" calls the end off. What the
// handler changed before the read is put back (a mode, its tab, a face) or, where the news it
// acted on is gone, left whole (no news selected, its buttons off): nothing is left half done.
// Once the list can be read again, НОВОСТИ shows the news list.
TEST(KeptChanges, EveryHandlerAReadFaultUnwindsLeavesNothingHalfDone)
{
    const QString cats = QStringLiteral("MyNews/NewsCategory.kph");
    const UnwoundHandler handlers[] = {
        {"НОВОСТИ from the editor", inEditor, {}, [](Typing& w) { app::PictCom_MouseDown(w.f, 0); }, editorKept},
        {"the menu's МОИ НОВОСТИ from the editor", inEditor, {}, [](Typing& w) { w.f.Edit_MyNews.Click(); },
         editorKept},
        {"НОВОСТИ from ПРОГРАММЫ", [](Typing& w) { app::PictCom_MouseDown(w.f, 3); }, {},
         [](Typing& w) { app::PictCom_MouseDown(w.f, 0); },
         [](Typing& w) {
             EXPECT_TRUE(w.f.Frame5.visible());
             EXPECT_TRUE(w.f.Option9.value());
             EXPECT_FALSE(w.f.Option8.value());
             EXPECT_TRUE(w.f.PictCom[3].picture() == app::PressedFace(w.f.Option9));
             EXPECT_TRUE(w.f.PictCom[0].picture() == app::NormalFace(w.f.Option8));
         }},
        {"ШАБЛОНЫ, the news removed by another program", newsRemovedOutside, {},
         [](Typing& w) { app::PictCom_MouseDown(w.f, 2); },
         [](Typing& w) {
             EXPECT_TRUE(w.f.FrameNews.visible());
             EXPECT_TRUE(w.f.Option1.value());
             EXPECT_FALSE(w.f.Option2.value());
             noneSelected(w);
         }},
        {"Выход, the news removed by another program", newsRemovedOutside, {},
         [](Typing& w) { app::PictCom_MouseDown(w.f, 7); },
         [](Typing& w) {
             EXPECT_TRUE(w.f.PictCom[7].picture() == app::NormalFace(w.f.Command1));
             noneSelected(w);
         }},
        {"the removal of a news", [](Typing& w) { w.f.List6.setListIndex(1); }, {rt::vbYes},
         [](Typing& w) { news::PictCom1_MouseDown(w.f, 2); },
         [](Typing& w) {
             EXPECT_FALSE(w.pf.exists(QStringLiteral("MyNews/0002.txt")));
             noneSelected(w);
             EXPECT_TRUE(w.f.PictCom1[2].picture() != app::PressedFace(w.f.Command19));
         }},
        {"the news list looked at again, its news rewritten by another program",
         [](Typing& w) {
             w.f.List6.setListIndex(0);
             app_test::addNews(w.pf, 1, QStringLiteral("Чужой заголовок"), QStringLiteral("Игры"));
         },
         {}, [](Typing& w) { news::RefreshNewsList(w.f); },
         [](Typing& w) {
             EXPECT_EQ(w.f.CurrentNewsFile, QStringLiteral("0001.txt"));
             EXPECT_EQ(w.f.List6.listIndex(), 0);
             EXPECT_TRUE(w.f.Command19.enabled());
         }},
        {"the copy of a news", [](Typing& w) { w.f.List6.setListIndex(1); }, {},
         [](Typing& w) { news::PictCom1_MouseDown(w.f, 1); },
         [](Typing& w) {
             EXPECT_EQ(w.f.CurrentNewsFile, QStringLiteral("0003.txt"));
             EXPECT_EQ(w.f.List6.listIndex(), 2);
             EXPECT_TRUE(w.f.Command19.enabled());
         }},
    };
    for (const UnwoundHandler& h : handlers) {
        SCOPED_TRACE(h.name);
        Typing w(2);
        w.failAll({OptionsFile, QStringLiteral("MyNews/0001.txt"), QStringLiteral("MyNews/0002.txt")});
        w.fake().answers = {rt::vbOK, rt::vbNo};
        app::ComSaveOptions(w.f);
        ASSERT_TRUE(w.f.PendingFiles.contains(w.pf.path(OptionsFile)));
        w.fake().failingWrites = {w.pf.path(OptionsFile)};
        app::PictCom_MouseDown(w.f, 0);   // НОВОСТИ (saves the news)
        ASSERT_TRUE(w.f.Frame10.visible());
        h.before(w);
        if (::testing::Test::HasFatalFailure()) return;
        const QStringList filter = w.f.Combo3.items();
        w.fake().failingReads.insert(w.pf.path(cats));
        w.fake().boxes.clear();
        w.fake().answers = h.answers;
        w.fake().answers.push_back(rt::vbNo);
        EXPECT_THROW(h.act(w), platform::EndCalledOff);
        ASSERT_FALSE(w.fake().programEnded());
        ASSERT_FALSE(w.fake().boxes.isEmpty());
        EXPECT_TRUE(w.fake().boxes.last().text.startsWith(damagedText(QStringLiteral("...\\MyNews\\NewsCategory.kph"))))
            << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.f.Combo3.items(), filter);
        h.after(w);

        // The list readable again (the other change still waiting): НОВОСТИ shows the news.
        w.fake().failingReads.clear();
        w.fake().boxes.clear();
        app::PictCom_MouseDown(w.f, 0);
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(w.f.Frame10.visible());
        EXPECT_FALSE(w.f.FrameNews.visible());
        EXPECT_TRUE(w.f.Option8.value());
        EXPECT_TRUE(w.f.PictCom[0].picture() == app::PressedFace(w.f.Option8));
        EXPECT_TRUE(w.f.Edit_MyNews.checked());
    }
}
