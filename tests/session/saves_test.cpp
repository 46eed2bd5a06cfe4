// What the real program writes: a news past the size a news file may hold stays as it was, a
// save killed half-way leaves nothing after the next start, every name given is synced, a disk
// that cannot sync folders is told, and a save that fails keeps the program and the text.
#include "SessionTestSupport.h"

#include "platform/Platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace session_test;

namespace {

// A news one byte under the size a news file may have, two letters typed into it, "НОВОСТИ"
// clicked: the user is told at once, the window stays in the editor, and the file stays as it
// was, through the end of the session too.
TEST(NewsSizeBound, TypedPastTheBoundTheNewsIsToldAndItsFileStaysReadable)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    const QByteArray news = newsBelowTheBound("Short");
    ASSERT_EQ(news.size(), platform::Platform::MaxReadBytes - 1);
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), news);

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.click(spots().editorTab);
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral("ab"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Shortab")));
    program.click(spots().newsTab);
    ASSERT_TRUE(program.showsWindows(2));   // the box
    const QString box = program.windows().last();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    EXPECT_EQ(install.news(), news);
    // Still in the editor with the letters typed: they reach the clipboard from the box.
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Shortab")));

    // The end of the session cannot keep the letters either: the status says so.
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_EQ(install.news(), news);
    EXPECT_TRUE(program.log().contains(QStringLiteral("Новость не сохранена")));
}

// The temporary files of the writers in the program's data folders.
QStringList leftovers(const Install& install)
{
    QStringList found;
    for (const char* folder : {"DateKP", "MyNews", "Pict"}) {
        const QDir dir(install.pf.path(QString::fromLatin1(folder)));
        for (const QString& name : dir.entryList({QStringLiteral(".kp-????????")}, QDir::AllEntries | QDir::Hidden))
            found.append(QString::fromLatin1(folder) + u'/' + name);
    }
    return found;
}

// A writer's temporary file made in a folder from now on, as the system tells it: a look costs
// this test no processor time until it comes, so that a program waited for has it all.
class TemporaryMade {
public:
    explicit TemporaryMade(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(fd_ < 0 ? -1 : ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE))
    {}
    ~TemporaryMade()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watches() const { return watch_ >= 0; }
    // Whether one was made, waiting up to ms for it.
    bool within(int ms)
    {
        pollfd one{fd_, POLLIN, 0};
        if (::poll(&one, 1, ms) <= 0) return false;
        alignas(inotify_event) char events[4096];
        bool made = false;
        for (ssize_t n; (n = ::read(fd_, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                const QByteArray name(event->len ? event->name : "");
                made |= name.startsWith(".kp-") && name.size() == 12;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return made;
    }

private:
    int fd_;
    int watch_;
};

// The program killed (SIGKILL) while it saves a large news leaves the temporary file of that
// save; the next start removes it, and only it. Each start removes what the kill before it left,
// so the leftovers never pile up: the program is started and killed again only until a kill has
// caught a save.
TEST(LeftoverTemporaries, KillsDuringSavesLeaveNoneAfterTheNextStart)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install install;
    // A news of 4 MB: its save takes long enough to be caught in the middle.
    QByteArray news = "\r\n++++++++++\r\nLarge news\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\nShort\r\n"
                      "++++++++++\r\n";
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    while (news.size() < (4 << 20)) news += line;
    news += "end\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n-"
            "\r\n++++++++++\r\n\r\n";
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), news);
    // Names like the writers' that are not theirs stay.
    install.pf.writeText(QStringLiteral("MyNews/.kp-short"), QStringLiteral("x"));
    ASSERT_TRUE(QDir(install.pf.path(QStringLiteral("DateKP"))).mkdir(QStringLiteral(".kp-AFolder1")));

    const QString myNews = install.pf.path(QStringLiteral("MyNews"));
    auto temporariesInMyNews = [&] {
        return QDir(myNews).entryList({QStringLiteral(".kp-????????")}, QDir::Files | QDir::Hidden).size();
    };
    int kills = 0;
    QStringList left = leftovers(install);
    const qsizetype planted = left.size();   // the folder named like a temporary
    for (int round = 0; round < 8 && left.size() == planted; ++round) {
        Running program(install, display(*x));
        ASSERT_TRUE(program.started()) << program.log().toStdString();
        // The end of the session saves the news: killed as soon as a save's temporary file is there.
        const qsizetype before = temporariesInMyNews();
        // The test sleeps until the save's temporary file is made and kills at once: woken after
        // its sleep, it has the processor before the program that ran meanwhile. (A program at a
        // low priority would crawl to its save on a busy machine, behind every other test's
        // processes that share its scheduling group; a look that never slept would keep it from
        // the processor too.)
        TemporaryMade made(myNews);
        ASSERT_TRUE(made.watches()) << "no watch on " << myNews.toStdString();
        program.signal(SIGTERM);
        QElapsedTimer waited;
        waited.start();
        while (!made.within(50) && temporariesInMyNews() <= before && running(program) &&
               waited.elapsed() < wm_test::withinTheTest(Long)) {}
        program.signal(SIGKILL);
        ASSERT_TRUE(finished(program.process));
        kills += program.process.exitStatus() == QProcess::CrashExit;
        left = leftovers(install);
    }
    ASSERT_GT(left.size(), planted) << kills << " kills, left: " << left.join(u' ').toStdString();

    Running next(install, display(*x));
    ASSERT_TRUE(next.started()) << next.log().toStdString();
    EXPECT_EQ(leftovers(install), QStringList{QStringLiteral("DateKP/.kp-AFolder1")});
    EXPECT_TRUE(install.pf.exists(QStringLiteral("MyNews/.kp-short")));
    next.signal(SIGTERM);
    ASSERT_TRUE(next.endsWith(0)) << next.process.exitStatus() << " " << next.process.exitCode();
    EXPECT_EQ(install.news(), news);
}

// The program's renames and links in the program folder, each with the syncs of that folder that
// follow it, from a trace of strace -f -y: a name given and its folder's sync after it.
struct NameGiven {
    QString call, target, folder;
    bool folderSyncedAfter = false;
};

QList<NameGiven> namesGivenIn(const QString& trace, const QString& programFolder)
{
    static const QRegularExpression named(QString::fromLatin1(R"re(^\d+ +(rename|renameat2?|link|linkat)\(.*, "([^"]+)"[,) ])re"));
    static const QRegularExpression synced(QString::fromLatin1(R"(^\d+ +f(?:data)?sync\(\d+<([^>]+)>)"));
    const QString root = QFileInfo(programFolder).canonicalFilePath();
    QList<NameGiven> given;
    for (const QString& line : trace.split(u'\n')) {
        if (const auto m = named.match(line); m.hasMatch() && !line.contains(QStringLiteral(" = -1 "))) {
            const QFileInfo target(m.captured(2));
            const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
            if (folder.startsWith(root)) given.append({m.captured(1), target.fileName(), folder});
        } else if (const auto m = synced.match(line); m.hasMatch()) {
            for (NameGiven& g : given)
                if (g.folder == m.captured(1)) g.folderSyncedAfter = true;
        }
    }
    return given;
}

// A news made and typed, saved at SIGTERM, under strace: the link that names the new news file
// and the rename of the save onto it are each followed by a sync of the news folder, and every
// other name the program gives in its folder by a sync of its own folder; so what was reported
// saved survives a power cut.
TEST(SessionEnd, EveryNameGivenIsFollowedByASyncOfItsFolder)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    Install install;
    // A sanitizer's leak check at the program's exit cannot run under a tracer (it would fail the
    // program's end): the traced program leaves it out.
    QProcessEnvironment untraced;
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    untraced.insert(QStringLiteral("ASAN_OPTIONS"),
                    (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("detect_leaks=0"));
    Running program(install, display(*x), untraced);
    ASSERT_TRUE(program.started()) << program.log().toStdString();

    QTemporaryDir traceFolder;
    ASSERT_TRUE(traceFolder.isValid());
    const QString trace = traceFolder.filePath(QStringLiteral("trace"));
    QProcess strace;
    strace.start(QStringLiteral("strace"),
                 {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), trace, QStringLiteral("-e"),
                  QStringLiteral("trace=rename,renameat,renameat2,link,linkat,fsync,fdatasync"), QStringLiteral("-p"),
                  program.pid()});
    ASSERT_TRUE(strace.waitForStarted(Long)) << "strace cannot be started: " << strace.errorString().toStdString();
    QString said;
    auto stracePrinted = [&] {
        strace.waitForReadyRead(0);
        said += QString::fromLocal8Bit(strace.readAllStandardError());
        return said;
    };
    ASSERT_TRUE(waitFor([&] { return stracePrinted().contains(QStringLiteral(" attached")) || strace.state() == QProcess::NotRunning; }, Long))
        << said.toStdString();
    if (said.contains(QStringLiteral("Operation not permitted")))
        GTEST_SKIP() << "this system lets no process trace the program: " << said.toStdString();
    ASSERT_EQ(strace.state(), QProcess::Running) << said.toStdString();

    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title synced"), QStringLiteral("Short news synced")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short news synced")));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    ASSERT_TRUE(holds(install.news(), "Title synced"));
    ASSERT_TRUE(strace.waitForFinished(Long)) << stracePrinted().toStdString();

    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly));
    const QList<NameGiven> given = namesGivenIn(QString::fromLocal8Bit(traced.readAll()), install.folder());
    const QString news = QStringLiteral("0001.txt");
    const auto onNews = [&](const QString& call) {
        return std::find_if(given.cbegin(), given.cend(),
                            [&](const NameGiven& g) { return g.target == news && g.call.startsWith(call); });
    };
    const auto made = onNews(QStringLiteral("link"));
    ASSERT_NE(made, given.cend()) << "no link named the new news";
    const auto saved = std::find_if(made, given.cend(), [&](const NameGiven& g) {
        return g.target == news && g.call.startsWith(QStringLiteral("rename"));
    });
    ASSERT_NE(saved, given.cend()) << "no rename onto the news after its link";
    for (const NameGiven& g : given)
        EXPECT_TRUE(g.folderSyncedAfter) << g.call.toStdString() << " onto " << g.target.toStdString() << " in "
                                         << g.folder.toStdString() << " is followed by no sync of that folder";
}

// The disk stops syncing folders once the news is made (a stand-in for fsync preloaded into the
// program fails every folder's sync while a file of the test is there). Each save by the exit
// button writes all that was typed; the first tells so (the one box of the run, then the exit
// question answered "Нет"), and the next save takes the file as the program's own write: it asks
// nothing about another program, whose "Отмена" would keep the file as it was, and tells nothing
// again. At SIGTERM the log says written but not made durable, and the status is a failure.
TEST(SessionEnd, SavesWhoseFolderCannotBeSyncedKeepEveryTypedTextAndTellIt)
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
    Running program(install, display(*x), env);
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title unsynced"), QStringLiteral("Short one")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short one")));
    ASSERT_TRUE(QFile(flag).open(QIODevice::WriteOnly));

    // Each save writes all that was typed: the first one's box shows once the news is in its file.
    QByteArray typed = "Short one";
    for (const char* more : {" two", " three"}) {
        SCOPED_TRACE(more);
        typed += more;
        program.click(spots().shortNews);
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
        program.type(QString::fromLatin1(more));
        program.click(spots().exit);
        if (typed.endsWith(" two")) {
            const QString told = program.box();
            ASSERT_FALSE(told.isEmpty()) << "no box after the exit button\n" << program.log().toStdString();
            EXPECT_TRUE(holds(install.news(), typed.constData())) << install.news().toStdString();
            ASSERT_TRUE(program.answer(told));
        }
        // Then the exit button's own question, answered "Нет" (Escape): the program goes on.
        const QString question = program.box();
        ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(holds(install.news(), typed.constData())) << install.news().toStdString();
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return !program.windows().contains(question); }, Long));
    }
    EXPECT_TRUE(program.windows().contains(program.main));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(program.log().contains(
        QStringLiteral("the news being edited is written, but not made durable - its folder could not be synced: 0001.txt")))
        << program.log().toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("could not be saved"))) << program.log().toStdString();
    EXPECT_EQ(program.log().count(QStringLiteral("the user is told that the disk did not confirm a write")), 1)
        << program.log().toStdString();
    EXPECT_TRUE(holds(install.news(), typed.constData())) << install.news().toStdString();
}

} // namespace

class WayOutAfterAFailedSave : public ::testing::TestWithParam<bool> {};

// The news folder made unwritable after typing, then Выход or the title bar's close: the save
// fails, the program says that the news is not saved and asks, and Enter (going back, the
// default) keeps the program and every letter. Once the folder is writable, SIGTERM saves it.
TEST_P(WayOutAfterAFailedSave, EnterKeepsTheProgramAndTheText)
{
    const bool byExit = GetParam();
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title kept"), QStringLiteral("Short kept")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short kept")));
    const QByteArray before = install.news();
    {
        Unwritable unwritable(install.pf.path(QStringLiteral("MyNews")));
        if (!unwritable.holds()) GTEST_SKIP() << "the news folder cannot be made unwritable here";
        if (byExit) program.click(spots().exit);
        else x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), program.main});
        // "Произошла ошибка № 19", then the question: Enter answers each.
        const QString error = answerBox(program, {program.main}, QStringLiteral("Return"));
        ASSERT_FALSE(error.isEmpty()) << program.log().toStdString();
        const QString question = answerBox(program, {program.main, error}, QStringLiteral("Return"));
        ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
        ASSERT_TRUE(running(program)) << program.log().toStdString();
        EXPECT_EQ(install.news(), before);
        program.click(spots().shortNews);
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short kept")));
    }
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short kept")) << install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, WayOutAfterAFailedSave, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Exit" : "TitleBarClose";
                         });
