// The program ends for a file it cannot write (the options, the site base, the category list):
// the news being edited is saved first, as the exit saves it, without writing over another
// program's edit unasked; the log says what became of it, and the status is a failure.
#include "AppTestSupport.h"

#include "app/Modes.h"
#include "app/Options.h"
#include "app/Shell.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "support/Immutable.h"
#include "support/LogCapture.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using app_test::Window;

const QString NewsFile = QStringLiteral("MyNews/0001.txt");
const QString Typed = QStringLiteral("Заголовок, набранный перед концом");

QString damagedText(const QString& shown)
{
    return QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [") + shown + QStringLiteral("]\r\nповреждён или защищён от записи.");
}

// One news, started and opened in the editor, its title typed over.
struct Typing : Window {
    Typing()
    {
        app_test::addNews(pf, 1, QStringLiteral("Первая"), QStringLiteral("Игры"));
        start();
        app::PictCom_MouseDown(f, 1);   // РЕДАКТОР
        f.Text1.setText(Typed);
        fake().boxes.clear();
    }
    bool saved() const { return pf.readText(NewsFile).contains(Typed); }
};

// What makes a data file fail: the fake's injected failure, or the file made immutable (root).
enum class Fault { Injected, Immutable };

struct EndCase {
    const char* name;
    const char* file;    // below the program folder
    const char* shown;   // as the message names it
    std::function<void(Form1&)> act;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

const EndCase Ends[] = {
    {"options", "DateKP/Options.kpb", "...DateKP\\Options.kpb", [](Form1& f) { app::ComSaveOptions(f); }},
    {"sites", "DateKP/Baza.kpb", "...\\DateKP\\Baza.kpb", [](Form1& f) { sitebase::Command29(f); }},
    {"black list", "DateKP/BlackBaza.kpb", "...\\DateKP\\BlackBaza.kpb", [](Form1& f) { sitebase::Command29(f); }},
};

class FaultEnd : public testing::TestWithParam<EndCase> {
protected:
    void run(Fault fault)
    {
        Typing w;
        const QString path = w.pf.path(QString::fromLatin1(GetParam().file));
        std::unique_ptr<testing_support::Immutable> locked;
        if (fault == Fault::Immutable) {
            locked = std::make_unique<testing_support::Immutable>(path);
            KIPORA_REQUIRE_IMMUTABLE(*locked);
        } else {
            w.fake().failingWrites.insert(path);
        }
        ASSERT_FALSE(w.saved());
        testing_support::LogCapture log;
        EXPECT_THROW(GetParam().act(w.f), platform::ProgramEnded);
        EXPECT_EQ(w.fake().exitStatus(), 1);
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().lastBox().text, damagedText(QString::fromLatin1(GetParam().shown)));
        EXPECT_EQ(w.fake().lastBox().title, w.f.caption() + QStringLiteral(" - Критическая ошибка"));
        EXPECT_TRUE(w.saved()) << w.pf.readText(NewsFile).toStdString();
        EXPECT_TRUE(log.all().contains(QStringLiteral("the news being edited is saved: 0001.txt"))) << log.all().toStdString();
        EXPECT_TRUE(log.all().contains(QStringLiteral("the program ends: ВНИМАНИЕ!!!"))) << log.all().toStdString();
    }
};

} // namespace

TEST_P(FaultEnd, AFailedWriteSavesTheNewsBeingEditedFirst) { run(Fault::Injected); }

TEST_P(FaultEnd, AnImmutableFileSavesTheNewsBeingEditedFirst) { run(Fault::Immutable); }

INSTANTIATE_TEST_SUITE_P(Files, FaultEnd, testing::ValuesIn(Ends),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::to_string(info.index); });

// The news itself cannot be written either: its save's box, then the damaged-file message as
// the question the exit asks, "Нет" its default, saying that the change will be written later.
// "Да" ends with a failure; "Нет" calls the end off, with the news in the editor and the options
// as set, waiting for their file. The log says the news was not saved, and which way it went.
TEST(FaultEnds, ANewsThatCannotBeSavedEitherIsAskedAbout)
{
    for (const int answer : {rt::vbYes, rt::vbNo}) {
        SCOPED_TRACE(answer);
        Typing w;
        const QByteArray before = w.pf.readBytes(NewsFile);
        w.fake().failingWrites = {w.pf.path(QStringLiteral("DateKP/Options.kpb")), w.pf.path(NewsFile)};
        w.fake().answers = {rt::vbOK, answer};
        testing_support::LogCapture log;
        if (answer == rt::vbYes) {
            EXPECT_THROW(app::ComSaveOptions(w.f), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), 1);
        } else {
            EXPECT_NO_THROW(app::ComSaveOptions(w.f));
            EXPECT_FALSE(w.fake().programEnded());
            EXPECT_EQ(w.f.Text1.text(), Typed);
            EXPECT_TRUE(w.f.PendingFiles.contains(w.pf.path(QStringLiteral("DateKP/Options.kpb"))));
        }
        ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Произошла ошибка № 19"));
        EXPECT_EQ(w.fake().boxes[1].text,
                  damagedText(QStringLiteral("...DateKP\\Options.kpb")) +
                      QStringLiteral("\r\n\r\nНовость не сохранена: её файл записать не удалось. Всё набранное осталось "
                                     "в редакторе.\r\n\r\nЕсли программа продолжит работу, она запишет изменение в "
                                     "этот файл, как только его удастся записать (не позже выхода).\r\n\r\nЗакрыть "
                                     "программу без сохранения новости?"));
        EXPECT_EQ(w.fake().boxes[1].style, rt::vbYesNo + rt::vbExclamation + rt::vbDefaultButton2);
        EXPECT_EQ(w.pf.readBytes(NewsFile), before);
        EXPECT_TRUE(log.all().contains(QStringLiteral("the news being edited could not be saved"))) << log.all().toStdString();
        EXPECT_EQ(log.all().contains(QStringLiteral("the end is called off by the user")), answer == rt::vbNo)
            << log.all().toStdString();
    }
}

// The category list fails within the news' own save (a switch of the mode): the news file was
// written just before, and is not saved a second time; the log says it was saved, once.
TEST(FaultEnds, TheCategoryListFailingWithinTheNewsSaveTellsThatSave)
{
    Typing w;
    w.f.Combo2.setText(QStringLiteral("Видео"));   // a category the list does not hold yet
    w.fake().failingWrites = {w.pf.path(QStringLiteral("MyNews/NewsCategory.kph"))};
    testing_support::LogCapture log;
    EXPECT_THROW(app::PictCom_MouseDown(w.f, 0), platform::ProgramEnded);   // НОВОСТИ saves
    EXPECT_EQ(w.fake().exitStatus(), 1);
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().lastBox().text, damagedText(QStringLiteral("...\\MyNews\\NewsCategory.kph")));
    EXPECT_TRUE(w.saved());
    EXPECT_EQ(log.all().count(QStringLiteral("the news being edited is saved: 0001.txt")), 1) << log.all().toStdString();
}

// Another program changed the news file while the title was typed: the end asks, as a save
// does, before the typed text goes over that edit; "Да" writes it, "Нет" (Escape) leaves the
// other program's text, and the log says so. The question offers no "Отмена" that would keep
// the text in an editor about to close, and does not say that the program closes (a write that
// failed would ask whether to, and "Нет" there goes on). The program ends either way, with a
// failure.
TEST(FaultEnds, AnotherProgramsEditIsNotWrittenOverUnasked)
{
    for (const int answer : {rt::vbYes, rt::vbNo}) {
        SCOPED_TRACE(answer);
        Typing w;
        news::NewsFields fields;
        fields.title = QStringLiteral("Правка другой программы");
        fields.category = QStringLiteral("Видео");
        const QByteArray outside = testing_support::cp1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
        {
            QFile file(w.pf.path(NewsFile));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(outside), outside.size());
        }
        w.fake().failingWrites = {w.pf.path(QStringLiteral("DateKP/Options.kpb"))};
        w.fake().answers = {answer};
        testing_support::LogCapture log;
        EXPECT_THROW(app::ComSaveOptions(w.f), platform::ProgramEnded);
        EXPECT_EQ(w.fake().exitStatus(), 1);
        ASSERT_EQ(w.fake().boxes.size(), 2) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(w.fake().boxes[0].text.contains(QStringLiteral("изменила другая программа")));
        EXPECT_FALSE(w.fake().boxes[0].text.contains(QStringLiteral("закрывается")));
        EXPECT_FALSE(w.fake().boxes[0].text.contains(QStringLiteral("в редакторе.")));
        EXPECT_EQ(w.fake().boxes[0].style & 7, rt::vbYesNo);
        EXPECT_EQ(w.fake().boxes[1].text, damagedText(QStringLiteral("...DateKP\\Options.kpb")));
        if (answer == rt::vbYes) {
            EXPECT_TRUE(w.saved());
            EXPECT_TRUE(log.all().contains(QStringLiteral("the news being edited is saved"))) << log.all().toStdString();
        } else {
            EXPECT_EQ(w.pf.readBytes(NewsFile), outside);
            EXPECT_TRUE(log.all().contains(QStringLiteral("not saved - another program changed its file")))
                << log.all().toStdString();
        }
    }
}

// The session ends while that question is open: the news is saved as the session's end saves
// it, and the status still says that the program ended for a file it could not write.
TEST(FaultEnds, TheSessionEndingWhileTheEndAsksEndsWithAFailure)
{
    Typing w;
    QFile file(w.pf.path(NewsFile));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_GT(file.write("\r\n"), 0);
    file.close();
    w.fake().failingWrites = {w.pf.path(QStringLiteral("DateKP/Options.kpb"))};
    Form1& f = w.f;
    w.fake().duringBox = [&f](const platform::RecordedBox& box) {
        if (box.text.contains(QStringLiteral("изменила другая программа"))) app::EndWithSession(f);
    };
    EXPECT_THROW(app::ComSaveOptions(w.f), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 1);
    EXPECT_TRUE(w.saved());
}

// Before the start-up has ended nothing was typed and not all that a save writes was read: a
// file that cannot be written then saves no news.
TEST(FaultEnds, DuringTheStartUpNoNewsIsSaved)
{
    Window w;
    app_test::addNews(w.pf, 1, QStringLiteral("Первая"), QStringLiteral("Игры"));
    const QByteArray news = w.pf.readBytes(NewsFile);
    w.pf.writeText(QStringLiteral("NewBaza.kpb"), QStringLiteral("novyi.ru, 0, -, 1, 1, 0, 0\r\n+++\r\n"));
    w.fake().failingWrites = {w.pf.path(QStringLiteral("DateKP/Baza.kpb"))};
    testing_support::LogCapture log;
    EXPECT_THROW(w.start(), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 1);
    EXPECT_EQ(w.fake().lastBox().text, damagedText(QStringLiteral("...\\DateKP\\Baza.kpb")));
    EXPECT_EQ(w.pf.readBytes(NewsFile), news);
    EXPECT_TRUE(log.all().contains(QStringLiteral("the start-up has not ended - no news to save"))) << log.all().toStdString();
}
