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
#include "sitebase/SiteTable.h"
#include "support/LogCapture.h"
#include "web/Form6.h"

#include <QFile>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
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
    EXPECT_EQ(w.fake().boxes[1].text, NewsLead + QStringLiteral("\r\n\r\nИзменения не сохранены: этот файл записать не "
                                                                "удалось:\r\n\r\n...DateKP\\Options.kpb\r\n\r\nЗакрыть "
                                                                "программу без сохранения новости и этих изменений?"));
    EXPECT_EQ(w.fake().boxes[1].style, rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2);

    // The news' file heals, the options' does not: the question names the file only.
    w.fake().failingWrites = {w.pf.path(OptionsFile)};
    w.fake().boxes.clear();
    w.exit({rt::vbNo});
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Изменения не сохранены: этот файл записать не удалось:\r\n\r\n"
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

    // Выход while the disk still fails: the news' box, then one question naming both files.
    w.fake().boxes.clear();
    w.exit({rt::vbOK, rt::vbNo});
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
    // The site base refused, the black list waiting with it: the two are written only together.
    EXPECT_EQ(w.fake().boxes[1].text, NewsLead + QStringLiteral("\r\n\r\nИзменения не сохранены: этот файл записать не "
                                                                "удалось:\r\n\r\n...\\DateKP\\Baza.kpb\r\n\r\n"
                                                                "Вместе с ним ждёт записи этот файл (они записываются "
                                                                "только вместе):\r\n\r\n"
                                                                "...\\DateKP\\BlackBaza.kpb\r\n\r\nЗакрыть программу без "
                                                                "сохранения новости и этих изменений?"));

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

// ---- The site record ---------------------------------------------------------------------
// DateKP/Baza.kpb, BlackBaza.kpb, NoFO.kpb and Stat.kpb are one record: the refused hosts and the
// statistics go with the rows of the site base by position. Each site has its own refused host
// and statistics line, so a site given another's is seen at once.
namespace {

const QString BazaPath = QStringLiteral("DateKP/Baza.kpb");
const QString BlackPath = QStringLiteral("DateKP/BlackBaza.kpb");
const QString HostsPath = QStringLiteral("DateKP/NoFO.kpb");
const QString StatsPath = QStringLiteral("DateKP/Stat.kpb");
const QStringList RecordPaths{BazaPath, BlackPath, HostsPath, StatsPath};
const QStringList FixedRows{QStringLiteral("Vardel"), QStringLiteral("Vardel (ФШ)"),
                            QStringLiteral("publikator-kr.net"), QStringLiteral("publikator-soft.net")};
const QString Extra = QStringLiteral("relizy-portal.online");

QString ownHost(const QString& site) { return site.left(2) + QStringLiteral("-files.com, "); }

// What the next start shows of the site record, as read from the files: the rows, each with its
// refused hosts and its statistics (blank lines skipped, missing lines filled as the loaders
// fill them), and the black list.
struct Shown {
    QStringList rows, hosts, stats, black;
    bool operator==(const Shown& o) const
    {
        return rows == o.rows && hosts == o.hosts && stats == o.stats && black == o.black;
    }
};

std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << "rows " << s.rows.join(u'|').toStdString() << "\nhosts " << s.hosts.join(u'|').toStdString()
               << "\nstats " << s.stats.join(u'|').toStdString() << "\nblack " << s.black.join(u'|').toStdString();
}

QStringList nonBlankLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (!line.isEmpty() && line != QStringLiteral(" ")) lines.append(line);
    return lines;
}

Shown onDisk(const testing_support::ProgramFolder& pf)
{
    Shown s;
    s.rows = FixedRows;
    const QStringList baza = nonBlankLines(pf.readText(BazaPath));
    for (int i = 0; i < baza.size(); i += 2) s.rows.append(baza[i].section(u',', 0, 0));
    if (!s.rows.contains(Extra)) s.rows.append(Extra);
    s.hosts = nonBlankLines(pf.readText(HostsPath));
    while (s.hosts.size() < s.rows.size()) s.hosts.append(QStringLiteral("-"));
    for (const QString& line : nonBlankLines(pf.readText(StatsPath))) s.stats.append(line.trimmed());
    while (s.stats.size() < s.rows.size()) s.stats.append(QStringLiteral("-, 0, П,"));
    s.black = nonBlankLines(pf.readText(BlackPath));
    return s;
}

Shown inWindow(Form1& f)
{
    Shown s;
    s.rows = f.List1.items();
    s.hosts = f.ListBAZA[sitebase::ColForbidden].items();
    for (const QString& line : f.ListBAZA[sitebase::ColStat].items()) s.stats.append(line.trimmed());
    s.black = f.List8.items();
    return s;
}

// Every name in ЧС is a site of the base.
testing::AssertionResult blackListsOnlySites(const Shown& s)
{
    for (const QString& name : s.black)
        if (!s.rows.contains(name))
            return testing::AssertionFailure() << name.toStdString() << " is in ЧС without a site:\n" << s;
    return testing::AssertionSuccess();
}

// Every row of the files with its own refused hosts and statistics: a site of the fixture keeps
// its own host (or one the user gave it: hosts), every statistics line names its row.
testing::AssertionResult paired(const Shown& s, const QMap<QString, QString>& hosts)
{
    if (s.hosts.size() != s.rows.size() || s.stats.size() != s.rows.size())
        return testing::AssertionFailure() << "lines and rows differ in number:\n" << s;
    for (int k = 0; k < s.rows.size(); ++k) {
        const QString& row = s.rows[k];
        if (!s.stats[k].startsWith(row + u',') && !(s.stats[k].startsWith(QStringLiteral("-,"))))
            return testing::AssertionFailure() << row.toStdString() << " has the statistics of another:\n" << s;
        if (hosts.contains(row) && s.hosts[k] != hosts[row])
            return testing::AssertionFailure() << row.toStdString() << " has the refused hosts of another:\n" << s;
    }
    return testing::AssertionSuccess();
}

// Sites a1.ru, b2.ru, c3.ru, d4.ru (d4.ru in the black list), each with its own refused host and
// statistics (a host of the list to pick from, so that a save of the settings keeps it); a news
// typed in the editor whose file fails with the record, so that the question of a file that
// cannot be written offers "Нет".
struct SiteRecord : Window {
    QMap<QString, QString> hosts;
    explicit SiteRecord()
    {
        const QStringList sites{QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru"),
                                QStringLiteral("d4.ru")};
        QString baza, stats = QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                             "publikator-soft.net, 0, П,\r\n");
        QString nofo = QStringLiteral("-\r\n-\r\nfayloteka.com, \r\nfayloteka.com, \r\n");
        QString hostList = pf.readText(QStringLiteral("DateKP/NoFOlist.kpb"));
        for (int i = 0; i < sites.size(); ++i) {
            const QString& site = sites[i];
            baza += site + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 1, 1\r\n+++\r\n");
            nofo += ownHost(site) + QStringLiteral("\r\n");
            hostList += QStringLiteral("\r\n") + ownHost(site).chopped(2);
            stats += site + QStringLiteral(", %1, %2,\r\n").arg(i + 1).arg(QChar(u'A' + i));
            hosts.insert(site, ownHost(site));
        }
        nofo += QStringLiteral("-\r\n");
        stats += Extra + QStringLiteral(", 9, П,\r\n");
        pf.writeText(BazaPath, baza);
        pf.writeText(HostsPath, nofo);
        pf.writeText(StatsPath, stats);
        pf.writeText(QStringLiteral("DateKP/NoFOlist.kpb"), hostList);
        pf.writeText(BlackPath, QStringLiteral("d4.ru\r\n"));
        app_test::addNews(pf, 1, QStringLiteral("Новость 1"), QStringLiteral("Игры"));
        start();
        app::PictCom_MouseDown(f, 1);   // РЕДАКТОР
        f.Text1.setText(Typed);
        app::PictCom_MouseDown(f, 2);   // ШАБЛОНЫ (saves the news)
        f.Check20.setValue(1);          // КОНСТРУКТОР: the list of sites shows
        f.Text1.setText(Typed + QStringLiteral(" ещё"));   // typed after the save
        fake().boxes.clear();
    }
    QStringList texts() const
    {
        QStringList all;
        for (const QString& file : RecordPaths) all.append(pf.readText(file));
        return all;
    }
    void pick(const QString& site)
    {
        f.Option10.setValue(true);
        f.List7.setText(site);
    }
};

// One change of the user's to the site record, and the boxes it asks before the record's write.
struct RecordAction {
    const char* name;
    std::function<void(SiteRecord&)> act;
    std::deque<int> answers = {};
    // The change keeps every row of the site base where it was (it changes a site's settings or
    // appends sites): its site base and black list keep every site with its own lines also when
    // the refused hosts and the statistics stay behind.
    bool keepsRows = false;
};

const RecordAction RecordActions[] = {
    {"the arrow down", [](SiteRecord& w) { w.pick(QStringLiteral("a1.ru")); w.f.Command37.press(); }},
    {"the arrow up", [](SiteRecord& w) { w.pick(QStringLiteral("c3.ru")); w.f.Command10.press(); }},
    {"a removal", [](SiteRecord& w) { w.pick(QStringLiteral("b2.ru")); w.f.Command28.press(); }, {rt::vbYes}},
    {"В ЧС", [](SiteRecord& w) { w.pick(QStringLiteral("c3.ru")); w.f.Command21.press(); }},
    {"Из ЧС",
     [](SiteRecord& w) {
         w.f.Option11.setValue(true);
         w.f.List8.setText(QStringLiteral("d4.ru"));
         w.f.Command21.press();
     }},
    {"the refused hosts of КОНСТРУКТОР",
     [](SiteRecord& w) {
         w.pick(QStringLiteral("b2.ru"));
         for (int i = 0; i < w.f.ListNoFO.listCount(); ++i) w.f.ListNoFO.setSelected(i, i == 1);
         w.f.Command26.press();
     },
     {},
     true},
    {"adding sites",
     [](SiteRecord& w) {
         w.fake().modalScript().push_back([](forms::Form& form) {
             auto& d = static_cast<Form5&>(form);
             d.Text1.setText(QStringLiteral("newsite.ru\r\nother-new.ru"));
             d.Pict5Com[1].MouseDown(1, 0, 0, 0);
         });
         w.f.Command27.press();
     },
     {},
     true},
};

const QStringList FailingSets[] = {
    {HostsPath}, {StatsPath}, {BazaPath}, {BlackPath}, {HostsPath, StatsPath}, {BazaPath, StatsPath}, RecordPaths,
};

// The action done on a disk that writes everything: what its files hold then, and what the window
// shows.
struct Reference {
    QStringList texts;
    Shown shown, disk;
    QMap<QString, QString> hosts;
};

Reference referenceOf(const RecordAction& action)
{
    SiteRecord w;
    w.fake().answers = action.answers;
    action.act(w);
    EXPECT_FALSE(w.fake().programEnded()) << action.name;
    Reference r{w.texts(), inWindow(w.f), onDisk(w.pf), w.hosts};
    // The user's own change of a site's refused hosts is that site's own from then on.
    for (int k = 0; k < r.shown.rows.size(); ++k)
        if (r.hosts.contains(r.shown.rows[k])) r.hosts[r.shown.rows[k]] = r.shown.hosts[k];
    return r;
}

} // namespace

// Each change of the record with one, two or all of its files failing: nothing of it reaches the
// disk (a kill now leaves the record as it was, every site with its own lines), except the site
// base and the black list of a change that keeps every row where it was (sites added, a site's
// settings), which keep every site with its own lines when only the refused hosts or the
// statistics fail. The box names the file that failed: a site base or a
// black list that fails asks as its save ends the program, and "Нет" keeps the whole change
// waiting; refused hosts or statistics that fail only tell that the change waits, the program
// going on. Healed, Выход writes all of it, as a disk that never failed would have; "Да" drops
// all that waits.
TEST(SiteRecord, AChangeIsWrittenWholeOrWaitsWhole)
{
    for (const RecordAction& action : RecordActions) {
        const Reference done = referenceOf(action);
        for (const QStringList& failing : FailingSets) {
            for (const bool healed : {true, false}) {
                SCOPED_TRACE(testing::Message() << action.name << " failing " << failing.join(u' ').toStdString()
                                                << (healed ? ", healed, Выход" : ", Да"));
                SiteRecord w;
                const QStringList before = w.texts();
                const Shown shownBefore = onDisk(w.pf);
                ASSERT_TRUE(paired(shownBefore, w.hosts));
                for (const QString& file : failing) w.fake().failingWrites.insert(w.pf.path(file));
                w.fake().failingWrites.insert(w.pf.path(NewsFile));
                w.fake().answers = action.answers;
                for (int i = 0; i < 6; ++i) w.fake().answers.push_back(rt::vbNo);
                action.act(w);
                ASSERT_FALSE(w.fake().programEnded()) << app_test::boxesShown(w.fake());
                EXPECT_EQ(inWindow(w.f), done.shown);
                // What the change writes: if any of it failed, nothing, or the site base of sites
                // added ahead of their lines.
                bool touched = false;
                for (int k = 0; k < RecordPaths.size(); ++k)
                    if (failing.contains(RecordPaths[k]) && done.texts[k] != before[k]) touched = true;
                const bool siteBaseFails = failing.contains(BazaPath) || failing.contains(BlackPath);
                const bool ahead = touched && action.keepsRows && !siteBaseFails;
                QStringList kept = touched ? before : done.texts;
                if (ahead) kept[0] = done.texts[0], kept[1] = done.texts[1];
                // A kill now.
                EXPECT_EQ(w.texts(), kept);
                EXPECT_TRUE(paired(onDisk(w.pf), touched ? w.hosts : done.hosts));
                if (ahead) {
                    EXPECT_EQ(onDisk(w.pf).rows, done.disk.rows);
                    EXPECT_EQ(onDisk(w.pf).black, done.disk.black);
                }
                if (touched) {
                    const auto& box = w.fake().lastBox();
                    EXPECT_TRUE(box.text.startsWith(QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\DateKP\\")))
                        << box.text.toStdString();
                    bool namesFailed = false;
                    for (const QString& file : failing)
                        namesFailed |= box.text.contains(file.mid(7) + QStringLiteral("]"));
                    EXPECT_TRUE(namesFailed) << box.text.toStdString();
                    EXPECT_EQ(box.buttons(), siteBaseFails ? rt::vbYesNo : rt::vbOKOnly) << box.text.toStdString();
                    for (int k = 0; k < RecordPaths.size(); ++k) {
                        if (done.texts[k] != kept[k]) {
                            EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(RecordPaths[k])))
                                << RecordPaths[k].toStdString();
                        }
                    }
                }

                w.fake().boxes.clear();
                if (healed) {
                    w.fake().failingWrites.clear();
                    w.fake().answers = {rt::vbYes};
                } else {
                    w.fake().answers = {rt::vbYes};
                }
                EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход
                EXPECT_EQ(w.fake().exitStatus(), healed ? 0 : 1);
                EXPECT_EQ(w.texts(), healed ? done.texts : kept);
                const Shown next = onDisk(w.pf);
                EXPECT_TRUE(paired(next, healed || !touched ? done.hosts : w.hosts));
                if (healed) {
                    // (Rows added get their statistics at the next start, as ever.)
                    EXPECT_EQ(next, done.disk);
                    EXPECT_TRUE(w.f.PendingFiles.isEmpty());
                }
            }
        }
    }
}

// A change waits (the options); then only one file of the record fails and a site is moved: the
// move waits whole, none of its files is written ahead of the others. A removal and a move while
// the whole record fails, then В ЧС on a healed disk: В ЧС writes every file of the record, the
// refused hosts and statistics of the move and the removal with it.
TEST(SiteRecord, TheNextWriteThatSucceedsWritesAllOfIt)
{
    SiteRecord w;
    const QStringList before = w.texts();
    w.fake().failingWrites = {w.pf.path(OptionsFile), w.pf.path(NewsFile)};
    w.fake().answers = {rt::vbOK, rt::vbNo};
    app::ComSaveOptions(w.f);
    ASSERT_TRUE(w.f.PendingFiles.contains(w.pf.path(OptionsFile)));
    for (const QString& file : {BazaPath, StatsPath}) {
        SCOPED_TRACE(file.toStdString());
        w.fake().failingWrites = {w.pf.path(file)};
        w.pick(QStringLiteral("a1.ru"));
        w.f.Command37.press();   // down
        EXPECT_FALSE(w.fake().programEnded());
        EXPECT_EQ(w.texts(), before);
    }
    w.fake().failingWrites = {w.pf.path(NewsFile)};
    for (const QString& file : RecordPaths) w.fake().failingWrites.insert(w.pf.path(file));
    w.fake().answers = {rt::vbYes};
    w.pick(QStringLiteral("b2.ru"));
    w.f.Command28.press();   // removal
    EXPECT_EQ(w.texts(), before);

    w.fake().failingWrites = {w.pf.path(NewsFile)};
    w.pick(QStringLiteral("c3.ru"));
    w.f.Command21.press();   // В ЧС
    for (const QString& file : RecordPaths)
        EXPECT_FALSE(w.f.PendingFiles.contains(w.pf.path(file))) << file.toStdString();
    EXPECT_EQ(onDisk(w.pf), inWindow(w.f));
    EXPECT_TRUE(paired(onDisk(w.pf), w.hosts));
    EXPECT_FALSE(onDisk(w.pf).rows.contains(QStringLiteral("b2.ru")));
}

// The end writes a waiting record with the writer of every other write: the damaged site base
// (its load stopped part-way) is kept as Baza.kpb.bak first, and the characters it cannot hold are
// told. A checkpoint of the session writes it too, asking nothing.
TEST(SiteRecord, TheEndAndTheCheckpointWriteItAsAnyWriteDoes)
{
    for (const bool checkpoint : {false, true}) {
        SCOPED_TRACE(checkpoint ? "a checkpoint" : "Выход");
        SiteRecord w;
        const QByteArray damaged = w.pf.readBytes(BazaPath);
        w.f.DamagedSiteFiles.append(BazaPath);   // as the load of a damaged file leaves it
        w.pf.remove(BazaPath + QStringLiteral(".bak"));
        w.fake().failingWrites = {w.pf.path(NewsFile), w.pf.path(BazaPath)};
        w.fake().answers = {rt::vbOK, rt::vbNo, rt::vbNo, rt::vbNo};
        w.pick(QStringLiteral("b2.ru"));
        w.f.Text10.setText(QStringLiteral("+++заметка ☺"));   // a character the code page lacks
        w.f.Command26.press();
        ASSERT_FALSE(w.fake().programEnded());
        ASSERT_TRUE(w.f.PendingFiles.contains(w.pf.path(BazaPath)));
        w.hosts[QStringLiteral("b2.ru")] = w.f.ListBAZA[sitebase::ColForbidden].list(w.f.List1.items().indexOf("b2.ru"));
        w.fake().failingWrites.clear();
        w.fake().boxes.clear();
        if (checkpoint) {
            app::SaveForSession(w.f);
            EXPECT_FALSE(w.fake().programEnded());
        } else {
            w.fake().answers = {rt::vbOK, rt::vbYes};
            EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), 0);
        }
        EXPECT_TRUE(w.f.PendingFiles.isEmpty());
        EXPECT_EQ(w.pf.readBytes(BazaPath + QStringLiteral(".bak")), damaged);
        EXPECT_TRUE(w.pf.readText(BazaPath).contains(QStringLiteral("+++заметка ?")));
        bool told = false;
        for (const auto& box : w.fake().boxes) told |= box.text.contains(QStringLiteral("не может сохранить эти знаки"));
        EXPECT_TRUE(told) << app_test::boxesShown(w.fake());
        if (checkpoint) {
            for (const auto& box : w.fake().boxes) EXPECT_NE(box.buttons(), rt::vbYesNo) << box.text.toStdString();
        }
        EXPECT_TRUE(paired(onDisk(w.pf), w.hosts));
    }
}

// The site base as the next start loads it from files that hold what the window shows: the extra
// site, removed, comes back at the end with no lines of its own.
Shown asLoaded(Shown s)
{
    if (!s.rows.contains(Extra)) {
        s.rows.append(Extra);
        s.hosts.append(QStringLiteral("-"));
        s.stats.append(QStringLiteral("-, 0, П,"));
    }
    return s;
}

// The next start of the program on the folder as it is now: what its window holds. The disk is
// healthy for it and its boxes are not the running window's.
Shown nextStart(SiteRecord& w)
{
    platform::FakePlatform& fake = w.fake();
    const auto failing = fake.failingWrites;
    const auto answers = fake.answers;
    const auto boxes = fake.boxes;
    fake.failingWrites.clear();
    fake.answers.clear();
    Shown shown;
    {
        Form1 next(fake);
        app::StartUp(next);
        shown = inWindow(next);
    }
    fake.failingWrites = failing;
    fake.answers = answers;
    fake.boxes = boxes;
    return shown;
}

// Seeded random changes of the record on a disk whose record files fail and heal at random, "Нет"
// to every question, made as the user makes them: a row clicked anywhere in the list shown (the
// templates and the home sites too) and the arrows pressed, or pressed on the row the list keeps
// selected; the list switched between ВСЕ САЙТЫ and ЧС; sites put in ЧС, taken out, removed. After
// every step the files show exactly what the window showed at the last write that succeeded, or,
// once nothing of the record waits, what it shows now, and the next start loads just that.
TEST(SiteRecord, RandomChangesKeepTheFilesAsTheWindowLastWroteThem)
{
    SiteRecord w;
    std::mt19937 random(15);
    Shown written = onDisk(w.pf);
    ASSERT_EQ(written, inWindow(w.f));
    for (int step = 0; step < 150; ++step) {
        w.fake().failingWrites = {w.pf.path(NewsFile)};
        if (random() % 3 != 0)
            for (const QString& file : RecordPaths)
                if (random() % 3 == 0) w.fake().failingWrites.insert(w.pf.path(file));
        w.fake().answers.clear();
        for (int i = 0; i < 4; ++i) w.fake().answers.push_back(rt::vbNo);
        const QStringList working = w.f.List7.items().mid(4);
        const QStringList black = w.f.List8.items();
        const int kind = int(random() % 8);
        QString what;
        if (kind <= 1) {
            forms::ListBox& shown = w.f.List8.visible() ? w.f.List8 : w.f.List7;
            if (shown.listCount() > 0 && random() % 2 == 0) shown.userSelected(int(random() % shown.listCount()));
            what = (kind == 0 ? "up " : "down ") + shown.text() + (&shown == &w.f.List8 ? " in ЧС" : "");
            sitebase::PictCom6_MouseDown(w.f, kind == 0 ? 2 : 3);
        } else if (kind == 2 && !working.isEmpty()) {
            const QString site = working[int(random() % working.size())];
            what = "В ЧС " + site;
            w.pick(site);
            w.f.Command21.press();
        } else if (kind == 3 && !black.isEmpty()) {
            const QString site = black[int(random() % black.size())];
            what = "Из ЧС " + site;
            w.f.Option11.setValue(true);
            w.f.List8.setText(site);
            w.f.Command21.press();
        } else if (kind == 4 && working.size() > 3) {
            const QString site = working[int(random() % working.size())];
            what = "removal " + site;
            w.fake().answers.push_front(rt::vbYes);
            w.pick(site);
            w.f.Command28.press();
        } else if (kind == 5) {
            const bool toBlack = random() % 2 == 0;
            what = toBlack ? "ЧС shown" : "ВСЕ САЙТЫ shown";
            sitebase::PictCom4_MouseDown(w.f, toBlack ? 4 : 3, 1);
        } else if (kind == 6 && !black.isEmpty()) {
            const QString site = black[int(random() % black.size())];
            what = "removal in ЧС " + site;
            w.fake().answers.push_front(rt::vbYes);
            sitebase::PictCom4_MouseDown(w.f, 4, 1);   // ЧС
            w.f.List8.userSelected(int(w.f.List8.items().indexOf(site)));
            sitebase::PictCom6_MouseDown(w.f, 5);
        } else if (kind == 7) {
            // The cross as it stands, on whatever site is current (after a switch of the lists, a
            // site of the other list; after В ЧС or Из ЧС, none: it is greyed).
            what = "the cross on " + w.f.Text6.caption();
            w.fake().answers.push_front(rt::vbYes);
            sitebase::PictCom6_MouseDown(w.f, 5);
        }
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << what.toStdString());
        ASSERT_FALSE(w.fake().programEnded()) << app_test::boxesShown(w.fake());
        bool waits = false;
        for (const QString& file : RecordPaths) waits |= w.f.PendingFiles.contains(w.pf.path(file));
        if (!waits) written = asLoaded(inWindow(w.f));
        ASSERT_EQ(onDisk(w.pf), written);
        ASSERT_TRUE(paired(onDisk(w.pf), w.hosts));
        ASSERT_TRUE(blackListsOnlySites(inWindow(w.f)));
        ASSERT_TRUE(blackListsOnlySites(onDisk(w.pf)));
        ASSERT_EQ(nextStart(w), written);
    }
}

// КОНСТРУКТОР on, c3.ru put in ЧС; a row clicked in ВСЕ САЙТЫ (the first site, a home site, a
// template), then ЧС chosen and a site of it clicked whose arrow is offered there, then ВСЕ САЙТЫ
// again: the list shows its own row selected, and the arrow that would carry it past the home
// sites or the templates is greyed and moves nothing, pressed or run. The next start shows the
// rows as the window shows them, each site with its own lines; the arrow still moves a site among
// the sites.
TEST(SiteRecord, TheArrowsNeverCarryASitePastTheHomeSites)
{
    struct Case {
        const char* site;     // clicked in ВСЕ САЙТЫ
        int arrow;            // PictCom6: 2 up, 3 down
        int blackRow;         // clicked in ЧС: where that arrow is offered
    };
    const Case cases[] = {
        {"a1.ru", 2, 1}, {"publikator-soft.net", 3, 0}, {"publikator-kr.net", 3, 0}, {"Vardel (ФШ)", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.site << (c.arrow == 2 ? " up" : " down"));
        SiteRecord w;
        w.pick(QStringLiteral("c3.ru"));
        w.f.Command21.press();   // В ЧС
        const QString site = QString::fromUtf8(c.site);
        w.f.List7.userSelected(int(w.f.List7.items().indexOf(site)));
        sitebase::PictCom4_MouseDown(w.f, 4, 1);   // ЧС
        w.f.List8.userSelected(c.blackRow);
        forms::CommandButton& twin = sitebase::siteToolTwin(w.f, c.arrow);
        ASSERT_TRUE(twin.enabled());
        sitebase::PictCom4_MouseDown(w.f, 3, 1);   // ВСЕ САЙТЫ
        ASSERT_EQ(w.f.List7.text(), site);
        ASSERT_FALSE(twin.enabled());
        ASSERT_TRUE(w.f.PictCom6[c.arrow].picture() == app::DisabledFace(w.f, w.f.PictCom6, c.arrow));
        const QStringList rows = w.f.List1.items();
        const QStringList shown = w.f.List7.items();
        sitebase::PictCom6_MouseDown(w.f, c.arrow);
        twin.press();
        ASSERT_EQ(w.f.List1.items(), rows);
        ASSERT_EQ(w.f.List7.items(), shown);
        ASSERT_EQ(nextStart(w), inWindow(w.f));
        ASSERT_TRUE(paired(onDisk(w.pf), w.hosts));

        w.f.List7.userSelected(5);   // b2.ru
        ASSERT_TRUE(w.f.Command10.enabled());
        sitebase::PictCom6_MouseDown(w.f, 2);
        ASSERT_EQ(w.f.List7.items().mid(4, 2), (QStringList{QStringLiteral("b2.ru"), QStringLiteral("a1.ru")}));
        ASSERT_EQ(nextStart(w), inWindow(w.f));
        ASSERT_TRUE(paired(onDisk(w.pf), w.hosts));
    }
}

// The refused hosts or the statistics cannot be written (leaving the site settings, the floppy):
// the program goes on, and the user is told once, in a box naming the file, that the change
// waits. A later file that fails (the options, the site base) joins the waiting changes without a
// box; Выход names them all, and "Да" ends with a failure status.
TEST(SiteRecord, TheFirstChangeToWaitIsToldAndTheOthersJoinIt)
{
    struct Case {
        const char* name;
        QString failing;
        std::function<void(SiteRecord&)> act;
    };
    const Case cases[] = {
        {"leaving the site settings", StatsPath, [](SiteRecord& w) { w.f.Check20.setValue(0); }},
        {"the floppy", HostsPath,
         [](SiteRecord& w) {
             w.pick(QStringLiteral("b2.ru"));
             for (int i = 0; i < w.f.ListNoFO.listCount(); ++i) w.f.ListNoFO.setSelected(i, i == 1);
             sitebase::PictCom6_MouseDown(w.f, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SiteRecord w;
        w.fake().failingWrites = {w.pf.path(NewsFile), w.pf.path(c.failing)};
        c.act(w);
        ASSERT_FALSE(w.fake().programEnded());
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        const QString shown = QStringLiteral("...\\") + QString(c.failing).replace(u'/', u'\\');
        EXPECT_EQ(w.fake().boxes[0].text,
                  damagedText(shown) + QStringLiteral("\r\n\r\nПрограмма продолжает работу и запишет изменение в этот "
                                                      "файл, как только его удастся записать (не позже выхода)."));
        EXPECT_EQ(w.fake().boxes[0].buttons(), rt::vbOKOnly);
        EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(c.failing)));

        w.fake().boxes.clear();
        w.fake().failingWrites.insert(w.pf.path(OptionsFile));
        w.fake().failingWrites.insert(w.pf.path(BazaPath));
        app::ComSaveOptions(w.f);
        w.pick(QStringLiteral("c3.ru"));
        w.f.Command21.press();   // В ЧС
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        for (const QString& file : {OptionsFile, BazaPath, BlackPath, c.failing})
            EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(file))) << file.toStdString();

        w.fake().answers = {rt::vbYes};
        EXPECT_THROW(w.f.Command1.press(), platform::ProgramEnded);   // Выход
        EXPECT_EQ(w.fake().exitStatus(), 1);
        const QString question = w.fake().lastBox().text;
        for (const QString& file : {OptionsFile, BazaPath, c.failing})
            EXPECT_TRUE(question.contains(QString(file).replace(u'/', u'\\'))) << question.toStdString();
        // Two files refused (the site record's writer stops at the site base): the files that
        // wait with the site base name it.
        EXPECT_TRUE(question.contains(
            QStringLiteral("Изменения не сохранены: эти файлы записать не удалось:\r\n\r\n...\\DateKP\\Baza.kpb\r\n"
                           "...DateKP\\Options.kpb\r\n\r\nВместе с файлом ...\\DateKP\\Baza.kpb ждут записи эти "
                           "файлы (они записываются только вместе):\r\n\r\n...\\DateKP\\BlackBaza.kpb\r\n") +
            shown + QStringLiteral("\r\n\r\n")))
            << question.toStdString();
    }
}

// КОНСТРУКТОР on: a1.ru clicked in ВСЕ САЙТЫ, then c3.ru in ЧС, then ВСЕ САЙТЫ again, and the
// cross: the question names c3.ru, the current site, and "Да" removes it from the base and from
// ЧС, in the window, in BlackBaza.kpb and at the next start; the list keeps a1.ru, and the next
// start shows the sites and ЧС as the window shows them.
TEST(SiteRecord, ARemovalAfterTheListsAreSwitchedTakesOnlyTheSiteRemoved)
{
    SiteRecord w;
    w.pick(QStringLiteral("c3.ru"));
    w.f.Command21.press();   // В ЧС
    w.f.List7.userSelected(int(w.f.List7.items().indexOf(QStringLiteral("a1.ru"))));
    sitebase::PictCom4_MouseDown(w.f, 4, 1);   // ЧС
    w.f.List8.userSelected(int(w.f.List8.items().indexOf(QStringLiteral("c3.ru"))));
    sitebase::PictCom4_MouseDown(w.f, 3, 1);   // ВСЕ САЙТЫ
    ASSERT_EQ(w.f.List7.text(), QStringLiteral("a1.ru"));
    w.fake().boxes.clear();
    w.fake().answers = {rt::vbYes};
    sitebase::PictCom6_MouseDown(w.f, 5);
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    ASSERT_TRUE(w.fake().boxes[0].title.endsWith(QStringLiteral("[c3.ru]"))) << w.fake().boxes[0].title.toStdString();
    ASSERT_FALSE(w.f.List1.items().contains(QStringLiteral("c3.ru")));
    const QStringList shown = w.f.List7.items();
    ASSERT_TRUE(shown.contains(QStringLiteral("a1.ru")));
    EXPECT_EQ(w.f.List8.items(), QStringList{QStringLiteral("d4.ru")});
    EXPECT_EQ(onDisk(w.pf).black, QStringList{QStringLiteral("d4.ru")});
    ASSERT_TRUE(paired(onDisk(w.pf), w.hosts));
    ASSERT_EQ(nextStart(w), inWindow(w.f));
    Form1 next(w.fake());
    app::StartUp(next);
    ASSERT_EQ(next.List7.items(), shown);
    ASSERT_EQ(next.List8.items(), QStringList{QStringLiteral("d4.ru")});
}

// В ЧС and Из ЧС leave no site current: the arrows, the floppy and the cross are greyed and do
// nothing, pressed or run, and the settings panel is hidden, until a site is picked; then the
// cross removes that site, from ЧС too.
TEST(SiteRecord, AfterABlackListChangeNoSiteIsCurrent)
{
    for (const bool toBlack : {true, false}) {
        SCOPED_TRACE(toBlack ? "В ЧС" : "Из ЧС");
        SiteRecord w;
        if (toBlack) {
            w.pick(QStringLiteral("c3.ru"));
        } else {
            sitebase::PictCom4_MouseDown(w.f, 4, 1);   // ЧС
            w.f.List8.userSelected(0);
        }
        ASSERT_TRUE(w.f.Command28.enabled());
        ASSERT_TRUE(w.f.Frame17.visible());
        w.f.Command21.press();
        const QStringList rows = w.f.List1.items();
        const QStringList black = w.f.List8.items();
        for (int k : {2, 3, 4, 5}) {
            EXPECT_FALSE(sitebase::siteToolTwin(w.f, k).enabled()) << k;
            EXPECT_TRUE(w.f.PictCom6[k].picture() == app::DisabledFace(w.f, w.f.PictCom6, k)) << k;
        }
        EXPECT_FALSE(w.f.Frame17.visible());
        EXPECT_TRUE(w.f.Text6.caption().isEmpty());
        w.fake().boxes.clear();
        w.fake().answers = {rt::vbYes};
        sitebase::PictCom6_MouseDown(w.f, 5);
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.f.List1.items(), rows);
        EXPECT_EQ(w.f.List8.items(), black);

        // The site moved, picked where it is now.
        const QString site = toBlack ? QStringLiteral("c3.ru") : QStringLiteral("d4.ru");
        if (toBlack) {
            sitebase::PictCom4_MouseDown(w.f, 4, 1);   // ЧС
            w.f.List8.userSelected(int(w.f.List8.items().indexOf(site)));
        } else {
            sitebase::PictCom4_MouseDown(w.f, 3, 1);   // ВСЕ САЙТЫ
            w.f.List7.userSelected(int(w.f.List7.items().indexOf(site)));
        }
        ASSERT_EQ(w.f.Text6.caption(), site);
        w.fake().answers = {rt::vbYes};
        sitebase::PictCom6_MouseDown(w.f, 5);
        EXPECT_FALSE(w.f.List1.items().contains(site));
        EXPECT_FALSE(w.f.List7.items().contains(site));
        EXPECT_FALSE(w.f.List8.items().contains(site));
        EXPECT_TRUE(blackListsOnlySites(onDisk(w.pf)));
        EXPECT_EQ(nextStart(w), inWindow(w.f));
    }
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
        EXPECT_TRUE(question.startsWith(
            damagedText(QStringLiteral("...\\DateKP\\Baza.kpb")) +
            QStringLiteral("\r\n\r\nВместе с ним ждёт записи этот файл (они записываются только вместе):\r\n\r\n"
                           "...\\DateKP\\BlackBaza.kpb\r\n\r\nЕсли программа продолжит работу, она запишет "
                           "изменения во все эти файлы, как только их удастся записать (не позже выхода).")))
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
        const QString waiting = QStringLiteral("Изменения не сохранены: этот файл записать не удалось:\r\n\r\n"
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
        {"the removal of every news", [](Typing& w) { w.f.List6.setListIndex(1); }, {rt::vbYes},
         [](Typing& w) { news::PictCom1_MouseDown(w.f, 3); },
         [](Typing& w) {
             EXPECT_FALSE(w.pf.exists(QStringLiteral("MyNews/0001.txt")));
             EXPECT_FALSE(w.pf.exists(QStringLiteral("MyNews/0002.txt")));
             noneSelected(w);
             EXPECT_TRUE(w.f.PictCom1[3].picture() != app::PressedFace(w.f.Command20));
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
