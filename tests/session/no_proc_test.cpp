// The real program started where the system cannot say which file runs: in a mount namespace
// without /proc, as in a chroot or a sandbox. It finds its folder by the name it was started as
// and locks that folder; a name that finds no file locks nothing, least of all the root.
#include "support/TestSupport.h"
#include "support/Waits.h"
#include "platform/ProgramLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Long = testing_support::OutsideWaitMs;

// Waits for cond, looking every 20 ms, at most ms.
bool waitUntil(const std::function<bool()>& cond, int ms = Long)
{
    for (int waited = 0;; waited += 20) {
        if (cond()) return true;
        if (waited >= ms) return false;
        QThread::msleep(20);
    }
}

// The inodes of the files the process holds flock locks on, as the kernel lists them
// ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF").
QStringList lockedBy(pid_t pid)
{
    QStringList inodes;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return inodes;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[4].toLongLong() == pid)
            inodes << QString::fromLatin1(fields[5].split(':').value(2));
    }
    return inodes;
}

QString inodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(quint64(st.st_ino)) : QString();
}

// Why this process cannot make a mount namespace of its own ("" when it can): a child tries.
QString noMountNamespace()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(::unshare(CLONE_NEWNS) == 0 ? 0 : errno);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return QStringLiteral("cannot try a mount namespace here");
    if (WEXITSTATUS(status) == 0) return QString();
    return QStringLiteral("cannot make a mount namespace here (%1); the test needs root")
        .arg(QString::fromLocal8Bit(std::strerror(WEXITSTATUS(status))));
}

// The program in a folder of its own, started by a shell in a mount namespace where /proc is
// gone; what it prints goes to a file.
class WithoutProc {
public:
    WithoutProc()
    {
        const QString exe = pf.path(QStringLiteral("KiporaKR"));
        if (::link(KIPORA_PROGRAM, QFile::encodeName(exe).constData()) != 0)
            QFile::copy(QStringLiteral(KIPORA_PROGRAM), exe);
    }
    ~WithoutProc()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        const QString printed = log();
        if (!printed.isEmpty()) std::fprintf(stderr, "KiporaKR printed:\n%s\n", printed.toLocal8Bit().constData());
    }
    // Runs script in bash as: unshare -m bash -c 'umount -l /proc && cd <folder> && script'
    // with $1 the program's folder and $2 the other folder.
    pid_t start(const QString& script)
    {
        testing_support::ownRuntimeFolder();   // the program's Qt takes it from the environment
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("SESSION_MANAGER"));
        env.remove(QStringLiteral("DISPLAY"));
        std::vector<QByteArray> envBytes;
        for (const QString& v : env.toStringList()) envBytes.push_back(v.toLocal8Bit());
        std::vector<char*> envp;
        for (QByteArray& v : envBytes) envp.push_back(v.data());
        envp.push_back(nullptr);
        QByteArray command = "umount -l /proc || exit 97; cd \"$1\" || exit 98; " + script.toUtf8();
        QByteArray folder = QFile::encodeName(pf.path()), other = QFile::encodeName(elsewhere.path());
        char unshare[] = "unshare", mount[] = "-m", bash[] = "bash", c[] = "-c";
        char* argv[] = {unshare, mount, bash, c, command.data(), bash, folder.data(), other.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(logFile()).constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
        if (posix_spawnp(&pid_, "unshare", &actions, nullptr, argv, envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        return pid_;
    }
    // The shell ended before the program ran, with its status (-1 while it runs).
    int endedWith()
    {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) return -1;
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    QString log() const
    {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
    QString logFile() const { return elsewhere.path() + QStringLiteral("/printed.txt"); }

    testing_support::ProgramFolder pf;
    QTemporaryDir elsewhere;

private:
    pid_t pid_ = 0;
};

struct NameCase {
    const char* name;
    const char* script;
    bool found;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class WithoutProcTheProgram : public ::testing::TestWithParam<NameCase> {};

TEST_P(WithoutProcTheProgram, LocksTheFolderItsNameFindsAndNothingElse)
{
    if (const QString why = noMountNamespace(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    WithoutProc run;
    // A symbolic link to the program on PATH, in another folder (the other case's start).
    ASSERT_TRUE(QFile::link(run.pf.path(QStringLiteral("KiporaKR")), run.elsewhere.path() + QStringLiteral("/kipora")));
    const bool rootLockBefore = QFileInfo::exists(QStringLiteral("/.KiporaKR.lock"));
    // The program folder, and the folder its site record lies in, by their lock files (there
    // once the program has taken them), in the environment the program is started with.
    testing_support::ownRuntimeFolder();
    const QStringList lockFiles{platform::ProgramLock::lockFileOf(run.pf.path()),
                                platform::ProgramLock::lockFileOf(run.pf.path(QStringLiteral("DateKP")))};
    const pid_t pid = run.start(QString::fromUtf8(GetParam().script));
    ASSERT_GT(pid, 0) << "unshare cannot be started";
    QStringList held;
    const QStringList rootInodes{inodeOf(QStringLiteral("/")), inodeOf(QStringLiteral("/.KiporaKR.lock"))};
    const auto lockedSorted = [pid, &lockFiles, &held] {
        held = {inodeOf(lockFiles[0]), inodeOf(lockFiles[1])};
        held.sort();
        QStringList inodes = lockedBy(pid);
        inodes.sort();
        return inodes;
    };
    const auto holdsItsLocks = [&] {
        const QStringList inodes = lockedSorted();
        return inodes == held;
    };

    // Until the program holds its locks, says that it takes none, or ends.
    int ended = -1;
    const bool settled = waitUntil([&] {
        ended = run.endedWith();
        return ended >= 0 || holdsItsLocks() ||
               run.log().contains(QStringLiteral("the program folder is not known"));
    });
    if (ended == 97) GTEST_SKIP() << "cannot unmount /proc in a mount namespace here; the test needs root";
    ASSERT_TRUE(settled && ended < 0) << "ended with " << ended << "\n" << run.log().toStdString();
    if (GetParam().found) {
        EXPECT_TRUE(holdsItsLocks()) << lockedSorted().join(u' ').toStdString() << " / " << held.join(u' ').toStdString()
                                     << "\n" << run.log().toStdString();
    } else {
        EXPECT_TRUE(lockedBy(pid).isEmpty()) << lockedBy(pid).join(u' ').toStdString();
        EXPECT_TRUE(run.log().contains(QStringLiteral("the program folder is not known"))) << run.log().toStdString();
    }
    for (const QString& inode : rootInodes) {
        if (!inode.isEmpty()) {
            EXPECT_FALSE(lockedBy(pid).contains(inode));
        }
    }
    if (!rootLockBefore && QFileInfo::exists(QStringLiteral("/.KiporaKR.lock"))) {
        ADD_FAILURE() << "a lock was made at the root";
        QFile::remove(QStringLiteral("/.KiporaKR.lock"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartedAs, WithoutProcTheProgram,
    ::testing::Values(NameCase{"Absolute", "exec \"$1/KiporaKR\"", true},
                      NameCase{"Relative", "exec ./KiporaKR", true},
                      NameCase{"OnPath", "export PATH=\"$1:$PATH\"; cd /; exec KiporaKR", true},
                      NameCase{"ThroughALinkOnPath", "export PATH=\"$2:$PATH\"; cd /; exec kipora", true},
                      NameCase{"ThroughAnEmptyPathEntry", "export PATH=\"/nowhere::$PATH\"; exec KiporaKR", true},
                      NameCase{"ANameThatFindsNothing", "exec -a kipora-nowhere ./KiporaKR", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// A name that finds no file: the log says why the folder is not known, and the start-up stops
// before it looks for any data (under "/" or elsewhere).
TEST(WithoutProc, ANameThatFindsNothingIsLoggedWithWhyAndTheStartUpStops)
{
    if (const QString why = noMountNamespace(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    WithoutProc run;
    const pid_t pid = run.start(QStringLiteral("export PATH=/nowhere; exec -a kipora-nowhere ./KiporaKR"));
    ASSERT_GT(pid, 0) << "unshare cannot be started";
    int ended = -1;
    const bool stopped = waitUntil([&] {
        ended = run.endedWith();
        return ended >= 0 || run.log().contains(QStringLiteral("start-up stopped"));
    });
    if (ended == 97) GTEST_SKIP() << "cannot unmount /proc in a mount namespace here; the test needs root";
    ASSERT_TRUE(stopped && ended < 0) << "ended with " << ended << "\n" << run.log().toStdString();
    const QString log = run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("the program folder is not known, a second copy would not be noticed: "
                                            "/proc/self/exe cannot be read, and the name it was started as, "
                                            "\"kipora-nowhere\", names no program in the folders of PATH (/nowhere)")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("start-up stopped: the program folder is not known"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("DateKP"))) << log.toStdString();
}

} // namespace
