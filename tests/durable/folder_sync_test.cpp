// Writes whose folder cannot be synced once the new file has its name, with the real writer on
// real files: this test program runs with a stand-in for fsync preloaded (tests/preload) that
// fails a folder's sync while a file of the test is there, as a failing disk does.
#include "app/AppTestSupport.h"
#include "installer/InstallerFixture.h"
#include "StandInFlag.h"

#include "app/Form3.h"
#include "app/Modes.h"
#include "app/Options.h"
#include "app/Shell.h"
#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "sitebase/Form5.h"
#include "web/Form6.h"
#include "web/Probe.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "platform/QtPlatform.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "view/ViewTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testing_support::ProgramFolder;

constexpr char FolderSyncVariable[] = "KIPORA_FOLDER_SYNC_FAILS_WHILE";
constexpr char FolderSyncStem[] = "kipora-folder-sync-fails";
// While on, every folder sync of this process fails with EIO.
using FolderSyncFails = durable_test::StandInFlag<FolderSyncVariable, FolderSyncStem>;

// Every test here needs the stand-in: ctest preloads it; run by hand without it, they skip.
class FolderSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        FolderSyncFails fails;
        QDir here(QDir::tempPath());
        const int fd = ::open(QFile::encodeName(here.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const int synced = ::fsync(fd);
        const int why = errno;
        ::close(fd);
        if (synced == 0) {
            if (!qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("folder_sync_fails")))
                GTEST_SKIP() << "the stand-in for fsync is not preloaded (ctest preloads it)";
            FAIL() << "the preloaded stand-in for fsync let a folder's sync through";
        }
        ASSERT_EQ(why, EIO);
    }
    void TearDown() override { platform::writeHolds() = {}; }
};

QStringList writerTemporariesIn(const QString& folder)
{
    QStringList left;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (platform::isWriterTemporaryName(QFile::encodeName(name).constData())) left.append(name);
    return left;
}

} // namespace

// A whole write whose folder cannot be synced after the rename: the file holds the new bytes,
// no temporary file is left, and the error says written but not made durable, with the stamp
// and digest of what the file holds now.
TEST_F(FolderSync, AWholeWriteLeavesTheNewFileAndSaysItIsNotDurable)
{
    ProgramFolder pf(false);
    const QString path = pf.path(QStringLiteral("news.txt"));
    auto& p = pf.platform();
    platform::writeFileWhole(path, "old\r\n");
    testing_support::LogCapture log;
    FolderSyncFails fails;
    try {
        platform::writeFileWhole(path, "new\r\n");
        FAIL() << "the write said nothing of the folder's sync";
    } catch (const platform::NotDurable& e) {
        EXPECT_EQ(e.number(), rt::ErrPathAccess);
    }
    EXPECT_EQ(pf.readBytes(QStringLiteral("news.txt")), QByteArray("new\r\n"));
    EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") + path)) << log.all().toStdString();
    try {
        p.replaceText(path, QStringLiteral("newer"), p.fileStamp(path));
        FAIL() << "the write said nothing of the folder's sync";
    } catch (const platform::NotDurable& e) {
        // The stamp replaceText gives: the new file's, taken before its rename moved its
        // change time.
        const platform::Platform::FileStamp now = p.fileStamp(path);
        EXPECT_TRUE(e.done.written);
        EXPECT_EQ(e.done.stamp.fileId, now.fileId);
        EXPECT_EQ(e.done.stamp.modifiedNs, now.modifiedNs);
        EXPECT_EQ(e.done.stamp.size, now.size);
        EXPECT_EQ(e.done.digest, p.fileDigest(path));
    }
    EXPECT_EQ(pf.readBytes(QStringLiteral("news.txt")), QByteArray("newer\r\n"));
    EXPECT_EQ(writerTemporariesIn(pf.path()), QStringList());
}

// A new file whose folder cannot be synced once it has its name is made all the same, only not
// durable: the name stays with whatever the file holds, the writer's own bytes or another
// program's text written through the name meanwhile; nothing is taken back.
TEST_F(FolderSync, ANewFileKeepsItsNameOnceMadeAndSaysItIsNotDurable)
{
    struct Case {
        const char* name;
        const char* other;   // what another program does through the new name; none: nothing
        QByteArray left;     // the file left under the name
    };
    const Case cases[] = {
        {"nobody", nullptr, "made\r\n"},
        {"the same bytes written again", "printf 'made\\r\\n' > new.txt", "made\r\n"},
        {"written in place, as long", "printf 'edit\\r\\n' 1<> new.txt", "edit\r\n"},
        {"written in place, shorter", "printf 'ed' > new.txt", "ed"},
        {"added to", "printf 'more' >> new.txt", "made\r\nmore"},
        {"another file renamed onto the name", "printf 'theirs' > t && mv t new.txt", "theirs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder pf(false);
        const QString path = pf.path(QStringLiteral("new.txt"));
        if (c.other) {
            platform::writeHolds().beforeFolderSync = [&pf, &c, path](const QString& written) {
                if (written == path) testing_support::runShellIn(pf.path(), QString::fromLatin1(c.other));
            };
        }
        testing_support::LogCapture log;
        FolderSyncFails fails;
        platform::Platform::FileStamp made;
        try {
            platform::writeFileNew(path, "made\r\n", &made);
            ADD_FAILURE() << "the write said nothing of the folder's sync";
        } catch (const platform::NotDurable& e) {
            EXPECT_EQ(e.detail(), path);
            EXPECT_TRUE(e.done.written);
            EXPECT_EQ(e.done.stamp, made);
        }
        platform::writeHolds() = {};
        EXPECT_NE(made, platform::Platform::FileStamp{});
        ASSERT_TRUE(pf.exists(QStringLiteral("new.txt")));
        EXPECT_EQ(pf.readBytes(QStringLiteral("new.txt")), c.left);
        EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") + path)) << log.all().toStdString();
        EXPECT_EQ(writerTemporariesIn(pf.path()), QStringList());
    }
}

namespace {

const QString NewsFile = QStringLiteral("MyNews/0002.txt");

// What the one box of a run that tells of a write the disk did not confirm says after the
// power-cut sentence, for the moment it shows.
const QString AtStartUp = QStringLiteral("Программа продолжает запуск.");
const QString WhileRunning = QStringLiteral("Программа продолжает работу, всё набранное осталось в редакторе: когда диск "
                                            "будет в порядке, сохраните работу ещё раз.");
const QString AtAnEnd = QStringLiteral("Программа закрывается. Когда диск будет в порядке, запустите её и проверьте, что в "
                                       "файле всё сохранилось.");

// That box, naming its file.
QString notDurableBox(const QString& path, const QString& moment = WhileRunning)
{
    return QStringLiteral("Файл записан, но система не подтвердила, что запись сохранена на диске: папку с файлом "
                          "синхронизировать не удалось.\r\n\r\n") +
           path + QStringLiteral("\r\n\r\nПри сбое питания файл может вернуться к прежнему виду. ") + moment +
           QStringLiteral("\r\n\r\nО других таких записях программа больше не сообщает окном: их файлы названы в её "
                          "сообщениях (на терминале, из которого она запущена).");
}

// Three news, the second open in the editor.
struct Editing : app_test::Window {
    explicit Editing(bool started = true)
    {
        for (int n = 1; n <= 3; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        if (!started) return;
        start();
        open();
    }
    void open()
    {
        f.List6.setListIndex(1);
        app::PictCom_MouseDown(f, 1);
        fake().boxes.clear();
    }
    void type(const QString& text) { f.Text2.setText(f.Text2.text() + text); }
    // Another page of the editor: its save keeps the news in the editor.
    void save() { (f.Option4.value() ? f.Option3 : f.Option4).setValue(true); }
    QString file() const { return pf.readText(NewsFile); }
    QString notDurable() const { return notDurableBox(pf.path(NewsFile)); }
};

} // namespace

// Saves whose folder sync fails: the first says written but not made durable, in the one box of
// the run; the next save takes the file as the program's own write (no question about another
// program), so no text typed in between is lost, and shows no box again; once the disk syncs
// again, saves go quietly.
TEST_F(FolderSync, ANewsSavedButNotDurableIsToldOnceAndTheNextSaveAsksNothing)
{
    Editing w;
    FolderSyncFails fails;
    const QStringList typed = {QStringLiteral(" и моё"), QStringLiteral(" и ещё"), QStringLiteral(" и третье")};
    for (int i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(i);
        const bool failing = i < 2;
        if (!failing) fails.off();
        w.fake().boxes.clear();
        testing_support::LogCapture log;
        w.type(typed[i]);
        w.save();
        if (i == 0) {
            ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.fake().boxes[0].text, w.notDurable());
            EXPECT_EQ(w.fake().boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
            EXPECT_EQ(w.fake().boxes[0].title, w.f.caption());
        } else {
            EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        }
        EXPECT_EQ(log.all().contains(QStringLiteral("written, but not made durable: ") + w.pf.path(NewsFile)), failing)
            << log.all().toStdString();
        EXPECT_TRUE(w.file().contains(QStringLiteral("Новость 2") + typed.mid(0, i + 1).join(QString())))
            << w.file().toStdString();
    }
}

// At the end of the session: the news is in its file, the log says written but not made
// durable (not "could not be saved"), and the status is a failure; a checkpoint says the same.
TEST_F(FolderSync, TheEndOfTheSessionTellsTheNewsIsWrittenButNotDurable)
{
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "end" : "checkpoint");
        Editing w;
        w.type(QStringLiteral(" и моё"));
        testing_support::LogCapture log;
        FolderSyncFails fails;
        if (atEnd) {
            EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), 1);
        } else {
            EXPECT_EQ(app::SaveForSession(w.f), news::NewsSaved::WrittenNotDurable);
        }
        EXPECT_TRUE(log.all().contains(
            QStringLiteral("the news being edited is written, but not made durable - its folder could not be synced: 0002.txt")))
            << log.all().toStdString();
        EXPECT_FALSE(log.all().contains(QStringLiteral("could not be saved"))) << log.all().toStdString();
        EXPECT_TRUE(w.file().contains(QStringLiteral("Новость 2 и моё")));
    }
}

// Every way out after a save that wrote the news but could not make it durable ends as the end
// of the session does: with a failure status; so does every way out after a save that could not
// write the news at all (left with "Да" to the question whether to close without it). With the
// disk in order each ends with success.
TEST_F(FolderSync, EveryWayOutAfterASaveNotMadeDurableEndsWithAFailure)
{
    enum class Disk { FolderSyncFails, InOrder, WriteFails };
    struct Way {
        const char* name;
        std::function<void(Form1&)> leave;
    };
    const Way ways[] = {
        {"Выход, answered Да", [](Form1& f) { f.Command1.press(); }},
        {"the title bar's close", [](Form1& f) { f.userClosed(); }},
        {"the end of the session", [](Form1& f) { app::EndWithSession(f); }},
    };
    for (const Way& way : ways) {
        for (const Disk disk : {Disk::FolderSyncFails, Disk::InOrder, Disk::WriteFails}) {
            SCOPED_TRACE(std::string(way.name) + (disk == Disk::FolderSyncFails ? ", folder sync failing"
                                                  : disk == Disk::InOrder       ? ", disk in order"
                                                                                : ", the news file not writable"));
            Editing w;
            w.type(QStringLiteral(" и моё"));
            FolderSyncFails fails;
            if (disk != Disk::FolderSyncFails) fails.off();
            if (disk == Disk::WriteFails) w.fake().failingWrites.insert(w.pf.path(NewsFile));
            // The save's box (not durable, or error 19), then the question: "Вы точно хотите
            // выйти?", or whether to close without the news.
            w.fake().answers = {rt::vbOK, rt::vbYes};
            if (disk == Disk::InOrder) w.fake().answers = {rt::vbYes};
            EXPECT_THROW(way.leave(w.f), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), disk == Disk::InOrder ? 0 : 1) << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.file().contains(QStringLiteral("Новость 2 и моё")), disk != Disk::WriteFails);
        }
    }
}

// A new news or a copy whose folder cannot be synced once its file has its name is made: no
// error, the news is listed at once and open in the editor, and the box of the run tells that
// the disk did not confirm it. Another program that wrote into the new file meanwhile keeps its
// text: the editor takes it, nothing written over it.
TEST_F(FolderSync, ANewNewsOrCopyIsMadeListedAndKeepsWhatAnotherProgramWroteIntoIt)
{
    struct Command {
        const char* name;
        int button;   // of the news list's toolbar
    };
    for (const Command command : {Command{"Новая новость", 0}, Command{"Копия новости", 1}}) {
        for (const bool written : {false, true}) {
            SCOPED_TRACE(std::string(command.name) + (written ? ", written into by another program" : ""));
            Editing w;
            w.f.Option8.setValue(true);   // the news list, where the toolbar is
            w.fake().boxes.clear();
            const QString made = w.pf.path(QStringLiteral("MyNews/0004.txt"));
            news::NewsFields theirs;
            theirs.title = QStringLiteral("Чужая новость");
            theirs.category = QStringLiteral("Музыка");
            const QString other = news::BuildNewsRecord(theirs) + QStringLiteral("\r\n");
            if (written) {
                platform::writeHolds().beforeFolderSync = [&w, made, other](const QString& path) {
                    if (path != made) return;
                    QFile file(path);   // written in place, through the new name
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    file.write(platform::toWindows1251(other));
                };
            }
            testing_support::LogCapture log;
            FolderSyncFails fails;
            news::PictCom1_MouseDown(w.f, command.button);
            platform::writeHolds() = {};
            EXPECT_FALSE(w.fake().programEnded());
            ASSERT_GE(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.fake().boxes[0].text, notDurableBox(made));
            for (const auto& box : w.fake().boxes) EXPECT_FALSE(box.text.contains(QStringLiteral("ошибка")));
            EXPECT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
            EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") + made)) << log.all().toStdString();
            ASSERT_TRUE(w.pf.exists(QStringLiteral("MyNews/0004.txt")));
            EXPECT_EQ(w.f.CurrentNewsFile, QStringLiteral("0004.txt"));
            EXPECT_EQ(w.f.File1.items().indexOf(QStringLiteral("0004.txt")), 3) << w.f.File1.items().join(u' ').toStdString();
            ASSERT_EQ(w.f.List6.listCount(), 4);
            if (written) {
                EXPECT_EQ(w.pf.readText(QStringLiteral("MyNews/0004.txt")), other);
                EXPECT_TRUE(w.f.List6.list(3).endsWith(QStringLiteral(" - Чужая новость"))) << w.f.List6.list(3).toStdString();
                EXPECT_EQ(w.f.Text1.text(), QStringLiteral("Чужая новость"));
            } else {
                EXPECT_TRUE(w.f.List6.list(3).endsWith(command.button == 0 ? QStringLiteral(" - ")
                                                                           : QStringLiteral(" - Новость 2")))
                    << w.f.List6.list(3).toStdString();
            }
            EXPECT_EQ(writerTemporariesIn(w.pf.path(QStringLiteral("MyNews"))), QStringList());
        }
    }
}

// A save that changes the news' category writes the category file too, in the same folder:
// written but not made durable, that file is sound, and the program goes on (it ends only for a
// category file it cannot write).
TEST_F(FolderSync, TheCategoryFileWrittenButNotDurableEndsNothing)
{
    Editing w;
    FolderSyncFails fails;
    testing_support::LogCapture log;
    w.f.Combo2.setListIndex(2);   // Видео
    w.save();
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[0].text, w.notDurable());
    EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") +
                                   w.pf.path(QStringLiteral("MyNews/NewsCategory.kph"))))
        << log.all().toStdString();
    EXPECT_EQ(w.pf.readText(QStringLiteral("MyNews/NewsCategory.kph")).split(QStringLiteral("\r\n")).value(1),
              QStringLiteral("Видео"));
}

// The start-up rewrites the options file: with the folder sync failing from the start the
// program starts all the same, tells once (of the start-up, nothing being typed yet), and the
// file is written.
TEST_F(FolderSync, TheProgramStartsWhenTheOptionsFileIsWrittenButNotDurable)
{
    Editing w(false);
    w.fake().fakeToday = QDate(2027, 3, 4);
    testing_support::LogCapture log;
    FolderSyncFails fails;
    w.start();
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    // Nothing is typed yet: the box speaks of the start-up only.
    EXPECT_EQ(w.fake().boxes[0].text, notDurableBox(w.pf.path(QStringLiteral("DateKP/Options.kpb")), AtStartUp));
    EXPECT_EQ(rt::ReadLines(w.pf.readText(QStringLiteral("DateKP/Options.kpb"))).value(0), QStringLiteral("03-04-2027"));
    EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") +
                                   w.pf.path(QStringLiteral("DateKP/Options.kpb"))))
        << log.all().toStdString();
    EXPECT_EQ(w.f.List6.listCount(), 3);
    w.open();   // the news opens in the editor: its save tells nothing more
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
}

// The box of a write the disk did not confirm says what is true when it shows: where the
// program goes on (a save, the exit button's save before its question), that all that was typed
// is in the editor; at an end (the title bar's close, the session's end, an end for a file that
// cannot be written, each after its save has written the news), that the program closes.
TEST_F(FolderSync, TheNotDurableBoxSaysWhatHappensAtItsMoment)
{
    struct Moment {
        const char* name;
        std::function<void(Editing&)> act;
        const QString& said;
        int status;   // -1: the program goes on
    };
    const Moment moments[] = {
        {"a save", [](Editing& w) { w.save(); }, WhileRunning, -1},
        {"Выход, before its question (Нет)",
         [](Editing& w) {
             w.fake().answers = {rt::vbOK, rt::vbNo};
             w.f.Command1.press();
         },
         WhileRunning, -1},
        {"the title bar's close", [](Editing& w) { w.f.userClosed(); }, AtAnEnd, 1},
        {"the end of the session", [](Editing& w) { app::EndWithSession(w.f); }, AtAnEnd, 1},
        {"an end for the options file",
         [](Editing& w) {
             w.fake().failingWrites.insert(w.pf.path(QStringLiteral("DateKP/Options.kpb")));
             app::ComSaveOptions(w.f);
         },
         AtAnEnd, 1},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Editing w;
        w.type(QStringLiteral(" и моё"));
        FolderSyncFails fails;
        if (m.status < 0) {
            m.act(w);
            EXPECT_FALSE(w.fake().programEnded());
        } else {
            EXPECT_THROW(m.act(w), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), m.status);
        }
        ASSERT_FALSE(w.fake().boxes.isEmpty());
        EXPECT_EQ(w.fake().boxes[0].text, notDurableBox(w.pf.path(NewsFile), m.said)) << app_test::boxesShown(w.fake());
        EXPECT_TRUE(w.file().contains(QStringLiteral("Новость 2 и моё")));
    }
}

namespace {

// One action of the user's that writes a file of the program's data, and that file.
struct Writer {
    const char* name;
    const char* file;   // below the program folder
    std::function<void(Editing&)> act;
};

const QString Site = QStringLiteral("relizy-portal.online");

void selectSite(Editing& w)
{
    w.f.Option2.setValue(true);   // ШАБЛОНЫ
    w.f.List7.setText(Site);
}

const Writer Writers[] = {
    {"Настройки, OK", "DateKP/Options.kpb",
     [](Editing& w) {
         w.fake().modalScript().push_back([](forms::Form& d) { static_cast<Form3&>(d).Command14.press(); });
         w.f.Command4.press();
     }},
    {"the site-information page, OK", "DateKP/Stat.kpb",
     [](Editing& w) {
         selectSite(w);
         w.fake().modalScript().push_back([](forms::Form& d) { static_cast<Form3&>(d).Command12.press(); });
         w.f.Command40.press();
     }},
    {"the site-information page, Закрыть", "MyNews/0002_Stat.kpb",
     [](Editing& w) {
         selectSite(w);
         w.fake().modalScript().push_back([](forms::Form& d) { d.unload(); });
         w.f.Command40.press();
     }},
    {"adding a site", "DateKP/Baza.kpb",
     [](Editing& w) {
         w.fake().modalScript().push_back([](forms::Form& form) {
             auto& d = static_cast<Form5&>(form);
             d.Text1.setText(QStringLiteral("newsite.ru"));
             d.Pict5Com[1].MouseDown(1, 0, 0, 0);
         });
         w.f.Command27.press();
     }},
    {"В ЧС", "DateKP/BlackBaza.kpb",
     [](Editing& w) {
         selectSite(w);
         w.f.Command21.press();
     }},
    {"the category scan", "MyNews/NewsCategory.kph",
     [](Editing& w) {
         Form6& d = w.f.form6();
         d.ComGenCategory.press();
         for (int ticks = 0; d.loaded() && ticks < 1000; ++ticks) d.Timer3.tick();
     }},
    {"В БЛОКНОТЕ", "DateKP/News.txt",
     [](Editing& w) {
         selectSite(w);
         w.f.Command17.press();
         EXPECT_EQ(w.fake().opened.value(w.fake().opened.size() - 1), w.pf.path(QStringLiteral("DateKP/News.txt")));
     }},
    {"the launchers", "DateKP/Programs.kpb", [](Editing& w) { w.f.ComSavePROG.press(); }},
    {"↗", "MyNews/0002_Stat.kpb",
     [](Editing& w) {
         selectSite(w);
         w.fake().net.pages[QStringLiteral("http://") + Site] = QStringLiteral("<html>/engine/</html>");
         web::ProbeSite(w.f);
     }},
};

} // namespace

// Every writer of the program's data whose folder cannot be synced after the write: the file is
// written, the program goes on as after any write (no "damaged file" box, no numbered error, no
// end), the log names the file, and the user is told once in the run: the same write again shows
// nothing more.
TEST_F(FolderSync, EveryWriterGoesOnAndTheUserIsToldOnce)
{
    for (const Writer& writer : Writers) {
        SCOPED_TRACE(writer.name);
        Editing w;
        const QString path = w.pf.path(QString::fromUtf8(writer.file));
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time);
            w.fake().boxes.clear();
            testing_support::LogCapture log;
            FolderSyncFails fails;
            writer.act(w);
            EXPECT_FALSE(w.fake().programEnded());
            for (const auto& box : w.fake().boxes) {
                EXPECT_FALSE(box.text.contains(QStringLiteral("повреждён"))) << box.text.toStdString();
                EXPECT_FALSE(box.text.contains(QStringLiteral("Произошла ошибка"))) << box.text.toStdString();
            }
            const int told = int(std::count_if(w.fake().boxes.cbegin(), w.fake().boxes.cend(), [](const auto& box) {
                return box.text.startsWith(QStringLiteral("Файл записан, но система не подтвердила"));
            }));
            EXPECT_EQ(told, time == 1 ? 1 : 0) << app_test::boxesShown(w.fake());
            EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") + path))
                << log.all().toStdString();
            EXPECT_TRUE(w.pf.exists(QString::fromUtf8(writer.file)));
            EXPECT_EQ(writerTemporariesIn(QFileInfo(path).path()), QStringList());
        }
    }
}

// ↗ after another program removed the news being edited writes no marks file for it: there is
// no news to hold them.
// An install whose folder syncs fail: every file of the package lands whole, the install reaches
// its finish page, and one box at the end says the disk did not confirm the copy.
TEST_F(FolderSync, AnInstallWhoseCopiesAreNotDurableFinishesAndSaysSoOnce)
{
    installer_tests::InstallerRig rig;
    rig.standardPackage();
    FolderSyncFails fails;
    testing_support::LogCapture log;
    ASSERT_FALSE(installer_tests::endsProgram([&] { rig.install(rig.target()); }))
        << rig.pf.platform().lastBox().text.toStdString();
    for (const char* name : {"Pict/Fon.jpg", "DateKP/Baza.kpb", "DateKP/Options.kpb", "MyNews/NewsCategory.kph"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rig.pf.readBytes(QStringLiteral("target/") + QString::fromLatin1(name)),
                  rig.pf.readBytes(QStringLiteral("Setup/") + QString::fromLatin1(name)));
    }
    EXPECT_EQ(rig.w->vStep, 4);
    const auto& boxes = rig.pf.platform().boxes;
    ASSERT_EQ(boxes.size(), 1) << boxes.front().text.toStdString();
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Файлы программы скопированы, но система не подтвердила")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].icon(), rt::vbExclamation);
    EXPECT_GE(log.all().count(QStringLiteral("written, but not made durable: ") + rig.target()), 5) << log.all().toStdString();
}

TEST(NewsMarks, AProbeWritesNoMarksForANewsAnotherProgramRemoved)
{
    Editing w;
    selectSite(w);
    w.pf.remove(QStringLiteral("MyNews/0002_Stat.kpb"));
    w.pf.remove(NewsFile);
    w.fake().net.pages[QStringLiteral("http://") + Site] = QStringLiteral("<html>/engine/</html>");
    web::ProbeSite(w.f);
    EXPECT_FALSE(w.pf.exists(QStringLiteral("MyNews/0002_Stat.kpb")));
    EXPECT_FALSE(w.pf.exists(NewsFile));
    // With the news there, the probe keeps its marks.
    Editing there;
    selectSite(there);
    there.pf.remove(QStringLiteral("MyNews/0002_Stat.kpb"));
    there.fake().net.pages[QStringLiteral("http://") + Site] = QStringLiteral("<html>/engine/</html>");
    web::ProbeSite(there.f);
    EXPECT_TRUE(there.pf.exists(QStringLiteral("MyNews/0002_Stat.kpb")));
}

// ↗ through the real HTTP client against a server of the test's own on 127.0.0.1, with the
// folder sync failing: the site's marks and its recognised engine are written, the program goes
// on, and the user is told once.
TEST_F(FolderSync, TheProbeThroughTheRealClientWritesMarksAndStatsAndGoesOn)
{
    view_test::app();
    testing_support::LoopbackServer server;
    server.page(QStringLiteral("/"), "<html><link href=\"/engine/classes/style.css\"></html>");
    platform::QtHttpClient client;
    const QString site = QStringLiteral("127.0.0.1:%1").arg(server.port());
    Editing w(false);
    w.fake().liveNet = &client;
    w.pf.writeText(QStringLiteral("DateKP/Baza.kpb"),
                   site + QStringLiteral(", 0, ВИД1 (Стандарт), 1, 1, 0, 0\r\n+++\r\n"));
    // Made anew for this base at the start, a line per site.
    w.pf.remove(QStringLiteral("DateKP/Stat.kpb"));
    w.pf.remove(QStringLiteral("DateKP/NoFO.kpb"));
    w.start();
    w.open();
    w.f.Option2.setValue(true);   // ШАБЛОНЫ
    w.f.List7.setText(site);
    ASSERT_EQ(w.f.Text6.caption(), site);
    w.fake().boxes.clear();
    testing_support::LogCapture log;
    FolderSyncFails fails;
    web::ProbeSite(w.f);
    EXPECT_GE(server.requests(QStringLiteral("/")), 1);
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(w.fake().boxes[0].text.startsWith(QStringLiteral("Файл записан, но система не подтвердила")));
    for (const char* file : {"MyNews/0002_Stat.kpb", "DateKP/Stat.kpb"})
        EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") + w.pf.path(QString::fromUtf8(file))))
            << file << "\n" << log.all().toStdString();
    EXPECT_TRUE(w.pf.readText(QStringLiteral("MyNews/0002_Stat.kpb")).contains(site + QStringLiteral(", ")));
    EXPECT_TRUE(w.pf.readText(QStringLiteral("DateKP/Stat.kpb")).contains(site + QStringLiteral(", 1, ")))
        << w.pf.readText(QStringLiteral("DateKP/Stat.kpb")).toStdString();
}
