// The real program on a disk whose folder syncs fail from its start to its end (a stand-in for
// fsync preloaded into it, tests/preload), on a real X display, with openbox and without: every
// write it makes is in place but not made durable. It starts all the same, tells so in one box of
// the run, makes a new news and lists it, and its exit button ends it with the status that says
// the news was not made durable.
#include "SessionTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

using session_test::Install;
using session_test::Long;
using session_test::Running;
using session_test::spots;
using session_test::xTool;
using wm_test::waitFor;

namespace {

const QString Caption = QStringLiteral("Kipora KR v 2.7.1");

// The file whose being there makes every folder sync of the program fail.
class SyncFailsFlag {
public:
    SyncFailsFlag()
    {
        if (!folder_.isValid() || !QFile(flag()).open(QIODevice::WriteOnly))
            wm_test::stopTest("the file that makes the folder syncs fail could not be made");
    }
    QString flag() const { return folder_.filePath(QStringLiteral("folder-sync-fails")); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KIPORA_FOLDER_SYNC_PRELOAD));
        env.insert(QStringLiteral("KIPORA_FOLDER_SYNC_FAILS_WHILE"), flag());
        return env;
    }

private:
    QTemporaryDir folder_;
};

// KiporaKR on a program folder of its own (the data package beside it), started with every
// folder sync failing.
class Program : private SyncFailsFlag, public Install, public Running {
public:
    explicit Program(const QString& display)
        : Running(static_cast<const Install&>(*this), display, environment()), display_(display)
    {
    }
    // The program's box: a window under its caption narrower than the main window.
    QString box()
    {
        QString found;
        waitFor([&] {
            for (const QString& w : windows())
                if (w != main && wm_test::widthOf(display_, w) < 600
                    && xTool(display_, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).trimmed() == Caption)
                    found = w;
            return !found.isEmpty();
        }, Long);
        return found;
    }
    QByteArray file(const QString& name) const { return pf.exists(name) ? pf.readBytes(name) : QByteArray(); }

private:
    QString display_;
};

const QString ToldOnce = QStringLiteral("the user is told that the disk did not confirm a write");

class FolderSyncFailing : public ::testing::TestWithParam<bool> {};

// From its start to its exit every write is in place but not made durable: the options file at
// the start, the new news, its category file, the news saved at the exit. The program starts and
// runs on, shows one box for them all (answered with Enter), names each file in its log, lists
// the new news at once, and the exit button's "Да" ends it with the failure status the end of
// the session gives.
TEST_P(FolderSyncFailing, TheProgramStartsRunsOnTellsOnceAndItsExitSaysNotDurable)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    Program program(x->display());

    // The start-up rewrites the options file: its box shows before the window.
    const QString told = program.box();
    ASSERT_FALSE(told.isEmpty()) << "no box at the start\n" << program.log().toStdString();
    ASSERT_TRUE(program.answer(told));
    ASSERT_TRUE(program.started()) << program.log().toStdString();

    // A new news: made, listed and open, with no box.
    program.click(spots().newNews);
    ASSERT_TRUE(waitFor([&] { return !program.file(QStringLiteral("MyNews/0001.txt")).isEmpty(); }, Long))
        << program.log().toStdString();
    program.click(spots().title);
    program.type(QStringLiteral("Unsynced title"));

    // Выход: the save, then its question, answered "Да" (Enter: its first button).
    program.click(spots().exit);
    const QString question = program.box();
    ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.answer(question));
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode() << "\n"
                                     << program.log().toStdString();

    EXPECT_TRUE(program.file(QStringLiteral("MyNews/0001.txt")).contains("\r\nUnsynced title\r\n"));
    const QString log = program.log();
    EXPECT_EQ(log.count(ToldOnce), 1) << log.toStdString();
    for (const char* file : {"DateKP/Options.kpb", "MyNews/0001.txt", "MyNews/NewsCategory.kph"})
        EXPECT_TRUE(log.contains(QStringLiteral("written, but not made durable: ") + program.pf.path(QString::fromUtf8(file))))
            << file << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Произошла ошибка"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("повреждён"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, FolderSyncFailing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "openbox" : "bare");
                         });


// The folder syncs fail once a title is typed, and the session ends (SIGTERM): the end saves the
// news, and the box of the write the disk did not confirm, logged since nobody can answer it,
// says that the program closes, not that it goes on with the text in the editor; the status says
// the news was not made durable.
TEST(FolderSyncFailingAtTheEnd, TheBoxSaysTheProgramCloses)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    Install install;
    QTemporaryDir flagFolder;
    ASSERT_TRUE(flagFolder.isValid());
    const QString flag = flagFolder.filePath(QStringLiteral("folder-sync-fails"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KIPORA_FOLDER_SYNC_PRELOAD));
    env.insert(QStringLiteral("KIPORA_FOLDER_SYNC_FAILS_WHILE"), flag);
    Running program(install, x->display(), env);
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title at the end"), QStringLiteral("Short at the end")));
    ASSERT_TRUE(session_test::typedTextArrived(program, QStringLiteral("Short at the end")));
    ASSERT_TRUE(QFile(flag).open(QIODevice::WriteOnly));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode() << "\n"
                                     << program.log().toStdString();
    EXPECT_TRUE(session_test::holds(install.news(), "Short at the end")) << install.news().left(300).toStdString();
    const QString log = program.log();
    const qsizetype box = log.indexOf(QStringLiteral("not shown, the session ends: Kipora KR v 2.7.1 - Файл записан, но "
                                                     "система не подтвердила"));
    ASSERT_GE(box, 0) << log.toStdString();
    const QString said = log.mid(box, log.indexOf(QStringLiteral("(на терминале, из которого она запущена)"), box) - box);
    EXPECT_TRUE(said.contains(QStringLiteral("Программа закрывается."))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("продолжает работу"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("набранное"))) << said.toStdString();
}
} // namespace
