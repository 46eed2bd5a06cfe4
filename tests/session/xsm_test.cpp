// The real program under the X session manager xsm: checkpoints save the news and end nothing,
// the shutdown ends it, a manager that goes leaves it running, a refused second copy joins no
// session, and a restored session starts the program on its own folder.
#include "SessionTestSupport.h"
#include "Xsm.h"

#include "platform/ProgramLock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

using namespace session_test;

namespace {

// A session of xsm on the test's display and the program started in it, on a folder of its own,
// once join() is asked for.
struct InSession {
    InSession(wm_test::XSession& x, bool windowManager)
        : xsm(display(x), home.path(), windowManager), program(Running::NotYet{}, install, display(x))
    {
    }
    // xsm's window shows, the session's address has come, and the program started with it has
    // joined the session; else the step that failed, and why.
    ::testing::AssertionResult join()
    {
        if (!xsmInstalled())
            return ::testing::AssertionFailure() << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
        if (!xsm.shows())
            return ::testing::AssertionFailure() << "xsm's window did not show within " << Long << " ms; it printed:\n"
                                                 << xsm.log().toStdString();
        QProcessEnvironment env;
        if (::testing::AssertionResult address = xsm.clientEnvironment(&env); !address) return address;
        program.start(env);
        return joined(program);
    }
    Install install;
    testing_support::TestFolder home;
    Xsm xsm;
    Running program;
};

// The session's program has joined it.
#define ASSERT_JOINED(s) ASSERT_TRUE((s).join())

struct CheckpointCase {
    const char* saveType;
    bool windowManager;
};

void PrintTo(const CheckpointCase& c, std::ostream* os)
{
    *os << c.saveType << (c.windowManager ? " under openbox" : "");
}

class UnderXsm : public ::testing::TestWithParam<CheckpointCase> {};

// A checkpoint of any save type saves the news being typed and leaves the program as it was:
// it takes what is typed next. Only the shutdown of the session ends it, with the news saved.
TEST_P(UnderXsm, ACheckpointSavesTheNewsAndOnlyTheShutdownEndsTheProgram)
{
    WM_SESSION(x);
    const bool wm = GetParam().windowManager;
    if (wm) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    ASSERT_TRUE(xsmInstalled()) << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
    spots();
    Install install;
    testing_support::TestFolder home;
    Xsm xsm(display(*x), home.path(), wm);
    ASSERT_TRUE(xsm.shows()) << xsm.log().toStdString();
    QProcessEnvironment session;
    ASSERT_TRUE(xsm.clientEnvironment(&session));
    Running program(install, display(*x), session);
    ASSERT_TRUE(joined(program));
    const QString type = QString::fromLatin1(GetParam().saveType);
    const QString title = QStringLiteral("Title ") + type, shortNews = QStringLiteral("Short ") + type;
    ASSERT_TRUE(program.typeNews(install, title, shortNews));
    ASSERT_TRUE(typedTextArrived(program, shortNews));
    ASSERT_FALSE(holds(install.news(), title.toLatin1().constData()));

    ASSERT_TRUE(xsm.checkpoint(type));
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), title.toLatin1().constData()); }, Long))
        << install.news().left(300).toStdString() << program.log().toStdString();
    program.focus(wm);
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral(" next"));
    ASSERT_TRUE(typedTextArrived(program, shortNews + QStringLiteral(" next"))) << program.log().toStdString();
    EXPECT_EQ(program.process.state(), QProcess::Running);

    ASSERT_TRUE(xsm.shutdown());
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, title.toLatin1().constData())) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, (shortNews + QStringLiteral(" next")).toLatin1().constData()))
        << news.left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the session manager ends the session - the program ends")))
        << program.log().toStdString();
    ASSERT_TRUE(xsm.ends());
}

INSTANTIATE_TEST_SUITE_P(SaveTypes, UnderXsm,
                         ::testing::Values(CheckpointCase{"Both", false}, CheckpointCase{"Global", false},
                                           CheckpointCase{"Local", false}, CheckpointCase{"Both", true},
                                           CheckpointCase{"Local", true}),
                         [](const ::testing::TestParamInfo<CheckpointCase>& info) {
                             const char* desktop = info.param.windowManager ? "_openbox" : "_bare";
                             return std::string(info.param.saveType) + desktop;
                         });

// The processor time the process has used so far, in seconds.
double cpuSeconds(const Running& program)
{
    const long long ticks = processUse(program).ticks;
    return ticks < 0 ? -1 : double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

struct GoneCase {
    bool windowManager;
    bool dialog;   // the settings dialog open when the session manager goes
};

void PrintTo(const GoneCase& c, std::ostream* os)
{
    *os << (c.dialog ? "dialog open" : "editor") << (c.windowManager ? " under openbox" : "");
}

class ManagerGone : public ::testing::TestWithParam<GoneCase> {};

// The session manager is killed (or crashes) while a news is being typed: the program goes on
// without it, at rest, takes what is typed next, and a later end saves the news as always.
TEST_P(ManagerGone, TheProgramGoesOnAndALaterEndSavesTheNews)
{
    WM_SESSION(x);
    const bool wm = GetParam().windowManager, dialog = GetParam().dialog;
    if (wm) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    InSession s(*x, wm);
    ASSERT_JOINED(s);
    Install& install = s.install;
    Xsm& xsm = s.xsm;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title gone"), QStringLiteral("Short gone")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
    if (dialog) {
        program.click(spots().settings);
        ASSERT_TRUE(program.showsWindows(2));
    }

    ASSERT_TRUE(xsm.kill());
    ASSERT_TRUE(program.logs(QStringLiteral("the session manager has gone - the program goes on without it")))
        << program.log().toStdString();
    // At rest: the broken connection does not wake it again and again.
    const double cpu = cpuSeconds(program);
    ::sleep(2);
    EXPECT_LT(cpuSeconds(program) - cpu, 1.0);
    ASSERT_TRUE(running(program)) << program.log().toStdString();
    QString shortNews = QStringLiteral("Short gone");
    if (!dialog) {
        program.focus(wm);
        program.click(spots().shortNews);
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
        program.type(QStringLiteral(" next"));
        shortNews += QStringLiteral(" next");
        ASSERT_TRUE(typedTextArrived(program, shortNews)) << program.log().toStdString();
    }

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, "Title gone")) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, shortNews.toLatin1().constData())) << news.left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(UnderXsm, ManagerGone,
                         ::testing::Values(GoneCase{false, false}, GoneCase{false, true}, GoneCase{true, false},
                                           GoneCase{true, true}),
                         [](const ::testing::TestParamInfo<GoneCase>& info) {
                             return std::string(info.param.dialog ? "Dialog" : "Editor") +
                                    (info.param.windowManager ? "_openbox" : "_bare");
                         });

// A checkpoint that cannot write the news: the session manager gets its answer at once, and
// then the user is told, by the box a save that fails shows; the program goes on.
TEST(UnderXsm, ACheckpointThatCannotSaveTellsTheUserOnceAnswered)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Install& install = s.install;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title told"), QStringLiteral("Short told")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short told")));
    {
        Unwritable unwritable(install.pf.path(QStringLiteral("MyNews")));
        if (!unwritable.holds()) GTEST_SKIP() << "the news folder cannot be made unwritable here";
        ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
        ASSERT_TRUE(program.logs(QStringLiteral("not shown, the session is saved"))) << program.log().toStdString();
        ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();
        const QString box = program.windows().last();
        // The box of a save that failed: "Произошла ошибка № 19", titled as such boxes are.
        EXPECT_TRUE(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box})
                        .startsWith(QStringLiteral("Kipora KR v 2.7.1 - ")));
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
        EXPECT_FALSE(holds(install.news(), "Title told"));
    }
    EXPECT_EQ(program.process.state(), QProcess::Running);
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Title told")) << install.news().left(300).toStdString();
}

// A second copy on the same folder is refused before it joins the session: a session saved
// while its box shows holds the running copy alone, so a restored session starts nothing for
// the refused one.
TEST(UnderXsm, ARefusedSecondCopyDoesNotJoinTheSession)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Running& first = s.program;
    QProcessEnvironment environment;
    ASSERT_TRUE(s.xsm.clientEnvironment(&environment));
    Running second(s.install, display(*x), environment);
    ASSERT_TRUE(second.showsWindows(1));   // its message box

    ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
    const QString saved = s.home.path() + QStringLiteral("/.XSM-") + QString::fromLatin1(Xsm::SessionName);
    QByteArray session;
    ASSERT_TRUE(waitFor([&] {
        QFile file(saved);
        session = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return session.contains("RestartCommand\n");
    }, Long)) << saved.toStdString();
    EXPECT_EQ(session.count("RestartCommand\n"), 1) << session.toStdString();   // the running copy's

    const QString box = second.windows().first();
    second.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    second.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(second.endsWith(1)) << second.process.exitStatus() << " " << second.process.exitCode();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// The session saved at its shutdown starts the program again, as the program file on its own
// folder, wherever xsm itself runs.
TEST(UnderXsm, TheRestoredSessionStartsTheProgramOnItsOwnFolder)
{
    WM_SESSION(x);
    x->stopWindowManager();
    ASSERT_TRUE(xsmInstalled()) << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
    spots();
    Install install;
    testing_support::TestFolder home;
    {
        Xsm xsm(display(*x), home.path(), false);
        ASSERT_TRUE(xsm.shows()) << xsm.log().toStdString();
        QProcessEnvironment session;
        ASSERT_TRUE(xsm.clientEnvironment(&session));
        Running program(install, display(*x), session);
        ASSERT_TRUE(joined(program));
        ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title restored"), QStringLiteral("Short restored")));
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short restored")));
        ASSERT_TRUE(xsm.shutdown());
        ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
        ASSERT_TRUE(xsm.ends());
    }
    ASSERT_TRUE(holds(install.news(), "Title restored"));

    Xsm restored(display(*x), home.path(), false, QString::fromLatin1(Xsm::SessionName));
    ASSERT_TRUE(restored.shows()) << restored.log().toStdString();
    const QString program = QFileInfo(install.folder() + QStringLiteral("/KiporaKR")).canonicalFilePath();
    pid_t pid = 0;
    const bool started = waitFor([&] {
        const QStringList ids = xTool(display(*x), QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QStringLiteral("^Kipora KR v")})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            const pid_t p = pid_t(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), id})
                                      .trimmed()
                                      .toInt());
            if (p > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(p)).canonicalFilePath() == program) pid = p;
        }
        return pid > 0;
    }, Long);
    // Whatever happens below, the restored program does not outlive the test.
    struct KillAtEnd {
        pid_t& pid;
        ~KillAtEnd()
        {
            if (pid > 0) ::kill(pid, SIGKILL);
        }
    } killAtEnd{pid};
    ASSERT_TRUE(started) << restored.log().toStdString();
    // It runs on the folder it was installed in: it holds that folder's lock.
    EXPECT_FALSE(platform::ProgramLock(install.folder()).held());

    ASSERT_TRUE(restored.shutdown());
    ASSERT_TRUE(restored.ends()) << restored.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return platform::ProgramLock(install.folder()).held(); }, Long));
    pid = 0;
    EXPECT_TRUE(holds(install.news(), "Title restored")) << install.news().left(300).toStdString();
}

// The descriptors of a process and what each is ("socket:[123]", "anon_inode:[eventfd]", a path).
std::map<int, QString> descriptorsOf(const Running& program)
{
    std::map<int, QString> found;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(program.pid());
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(all))
        found[name.toInt()] = QFile::symLinkTarget(folder + u'/' + name).section(u'/', -1);
    return found;
}

// The descriptors as a line ("3 socket:[123], 4 anon_inode:[eventfd], ...").
std::string described(const std::map<int, QString>& descriptors)
{
    QStringList all;
    for (const auto& [fd, what] : descriptors) all << QStringLiteral("%1 %2").arg(fd).arg(what);
    return all.join(QStringLiteral(", ")).toStdString();
}

// The session manager goes while the program can open almost no descriptor more (its limit of
// open files reached, one left, or none). With one left an event counter stands in for the
// closed connection, where a socket pair takes two, and the log says so; with none the log says
// that the closed connection stays. Either way, with the limit back, a later end saves the news.
class ManagerGoneAtTheLimit : public ::testing::TestWithParam<int> {};

TEST_P(ManagerGoneAtTheLimit, TheStandInIsLoggedAndALaterEndSavesTheNews)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(s.install, QStringLiteral("Title limit"), QStringLiteral("Short limit")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short limit")));

    const std::map<int, QString> before = descriptorsOf(program);
    int lowestFree = 0;
    while (before.count(lowestFree)) ++lowestFree;
    const auto pid = pid_t(program.process.processId());
    struct rlimit found {};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &found), 0);
    struct rlimit limited = found;
    limited.rlim_cur = rlim_t(lowestFree + GetParam());
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limited, nullptr), 0);

    s.xsm.process.kill();
    ASSERT_TRUE(s.xsm.ends());
    ASSERT_TRUE(program.logs(QStringLiteral("the session manager has gone - the program goes on without it")))
        << program.log().toStdString();
    if (GetParam() == 1) {
        ASSERT_TRUE(program.logs(QStringLiteral("no socket stands in for the session manager's closed connection")))
            << program.log().toStdString();
        // The connection's socket becomes an event counter: the log line comes before the
        // counter is put in its place, so the descriptors are looked at until it is there.
        std::map<int, QString> after;
        auto replaced = [&] {
            after = descriptorsOf(program);
            int count = 0;
            for (const auto& [fd, what] : before) {
                const auto now = after.find(fd);
                if (what.startsWith(QStringLiteral("socket:")) && now != after.end() &&
                    now->second == QStringLiteral("anon_inode:[eventfd]"))
                    ++count;
            }
            return count;
        };
        ASSERT_TRUE(waitFor([&] { return replaced() != 0; }, Long))
            << "no socket of the program became an event counter; its descriptors: " << described(after) << "\n"
            << program.log().toStdString();
        EXPECT_EQ(replaced(), 1) << described(after);
        EXPECT_FALSE(program.log().contains(QStringLiteral("closed connection stays"))) << program.log().toStdString();
    } else {
        ASSERT_TRUE(program.logs(QStringLiteral("the session manager's closed connection stays")))
            << program.log().toStdString();
    }
    ASSERT_TRUE(running(program)) << program.log().toStdString();

    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &found, nullptr), 0);
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(s.install.news(), "Title limit")) << s.install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(UnderXsm, ManagerGoneAtTheLimit, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("OneDescriptorLeft") : std::string("NoneLeft");
                         });

// How often the process's threads have woken from a wait so far (their voluntary switches).
qint64 wakeUps(const Running& program)
{
    qint64 total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(program.pid());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) total += line.mid(24).trimmed().toLongLong();
    }
    return total;
}

// A checkpoint that cannot save while a modal window of the program is open (the settings): the
// box that tells it waits for that window to close, and meanwhile the program sleeps: a second
// with nothing happening wakes it hardly at all (a look at the window every 50 ms would wake it
// 20 times). Once the window closes the box shows.
TEST(UnderXsm, ABoxWithheldByACheckpointWaitsForTheModalWindowAsleep)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    InSession s(*x, true);
    ASSERT_JOINED(s);
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(s.install, QStringLiteral("Title asleep"), QStringLiteral("Short asleep")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short asleep")));
    program.click(spots().settings);
    ASSERT_TRUE(program.showsWindows(2));
    const QString dialog = program.windows().last();
    {
        Unwritable unwritable(s.install.pf.path(QStringLiteral("MyNews")));
        if (!unwritable.holds()) GTEST_SKIP() << "the news folder cannot be made unwritable here";
        ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
        ASSERT_TRUE(program.logs(QStringLiteral("not shown, the session is saved"))) << program.log().toStdString();
        // Once what the checkpoint's own windows set going has settled, a second goes by in which
        // it wakes fewer than 5 times (one that polls never gets there).
        qint64 woke = 0;
        ASSERT_TRUE(waitFor([&] {
            const qint64 before = wakeUps(program);
            ::sleep(1);
            woke = wakeUps(program) - before;
            return woke < 5;
        }, Long)) << woke << " wake-ups in the last second";
        EXPECT_EQ(program.windows(), (QStringList{program.main, dialog}));

        xTool(display(*x), QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), dialog});
        QString box;
        ASSERT_TRUE(waitFor([&] {
            const QStringList shown = program.windows();
            box = shown.size() == 2 && !shown.contains(dialog) ? shown.last() : QString();
            return !box.isEmpty();
        }, Long)) << program.log().toStdString();
        program.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    }
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(s.install.news(), "Title asleep")) << s.install.news().left(300).toStdString();
}

} // namespace

// A checkpoint while another program's edit of the news waits and text is typed: nothing is
// written over that edit; once the checkpoint is answered the user is asked, Enter keeps both,
// and the end of the session then writes the typing and logs what it replaced.
TEST(UnderXsm, ACheckpointWritesNothingOverAnOutsideEditAndAsksOnceAnswered)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Install& install = s.install;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title checked"), QStringLiteral("Short checked")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short checked")));
    const QByteArray outside = writeNewsInPlace(install, "Title outside");
    ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
    ASSERT_TRUE(program.logs(QStringLiteral("was changed by another program - nothing is written over it")))
        << program.log().toStdString();
    const QString box = answerBox(program, {program.main}, QStringLiteral("Return"));
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
    EXPECT_EQ(install.news(), outside);
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short checked")));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short checked")) << install.news().left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed replaces that edit"))) << program.log().toStdString();
}

// The user's own save asks about another program's edit (text typed, НОВОСТИ), and a checkpoint
// comes while that box is open: it writes nothing over the edit. Once the box is answered with
// Escape (both kept), nothing asks again: the editor takes the keyboard with the typing in it,
// and SIGTERM then writes the typing and logs what it replaced.
class CheckpointWhileAsked : public ::testing::TestWithParam<bool> {};

TEST_P(CheckpointWhileAsked, OneBoxPerConflict)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    InSession s(*x, GetParam());
    ASSERT_JOINED(s);
    Install& install = s.install;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title asked"), QStringLiteral("Short asked")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short asked")));
    const QByteArray outside = writeNewsInPlace(install, "Title outside");
    program.click(spots().newsTab);
    const QString box = newBox(program, {program.main});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
    ASSERT_TRUE(program.logs(QStringLiteral("was changed by another program - nothing is written over it")))
        << program.log().toStdString();
    EXPECT_EQ(program.windows(), (QStringList{program.main, box}));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return !program.windows().contains(box); }, Long)) << program.log().toStdString();
    // A second box, had the checkpoint's settling asked again, would hold the keyboard now.
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short asked")));
    EXPECT_EQ(program.windows(), QStringList{program.main});
    EXPECT_EQ(install.news(), outside);

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short asked")) << install.news().left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed replaces that edit"))) << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, CheckpointWhileAsked, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });
