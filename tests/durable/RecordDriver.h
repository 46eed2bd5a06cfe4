#pragma once
// Runs the program of the tests kipora_record_change (tests/durable/driver) on a program folder,
// as the crash and journal tests of the site record do: it starts as KiporaKR starts and makes
// one change of the record, or only starts ("start"), with tests/preload/calls_in_folder.cpp
// preloaded, which kills it with SIGKILL at the killAt-th call it makes on watched (DateKP unless
// given; 0: never).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace durable_test {

// How the program of the tests ended, and what it printed.
struct Ended {
    bool exited = false;
    int status = -1;         // its exit status, or the signal that ended it
    QByteArray printed;
    qint64 readChars = -1;   // the bytes its reads returned, all told (rchar of /proc/<pid>/io)
};

inline Ended runDriver(const QString& folder, const char* action, int killAt, const QString& watched = QString())
{
    std::vector<QByteArray> env;
    QByteArray preload = KIPORA_CALLS_PRELOAD;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (entry.startsWith("LD_PRELOAD=")) preload = entry.mid(11) + ':' + preload;
        else if (!entry.startsWith("KIPORA_CALLS_")) env.push_back(entry);
    }
    env.push_back("LD_PRELOAD=" + preload);
    env.push_back("KIPORA_CALLS_FOLDER=" +
                  QFile::encodeName(watched.isEmpty() ? folder + QStringLiteral("/DateKP") : watched));
    if (killAt > 0) env.push_back("KIPORA_CALLS_KILL_AT=" + QByteArray::number(killAt));
    std::vector<char*> envp;
    for (QByteArray& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray program = KIPORA_RECORD_CHANGE, where = QFile::encodeName(folder), what = action;
    char* argv[] = {program.data(), where.data(), what.data(), nullptr};
    const QByteArray printedTo = QFile::encodeName(folder) + "/printed.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, printedTo.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Ended ended;
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ended.printed = "cannot start " + program;
        return ended;
    }
    // Ended, but not yet reaped: what it read is still to be seen.
    siginfo_t info {};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (io.open(QIODevice::ReadOnly))
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar: ")) ended.readChars = line.mid(7).toLongLong();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    ended.exited = WIFEXITED(status);
    ended.status = ended.exited ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    QFile printed(QString::fromLocal8Bit(printedTo));
    if (printed.open(QIODevice::ReadOnly)) ended.printed = printed.readAll();
    QFile::remove(QString::fromLocal8Bit(printedTo));
    return ended;
}

} // namespace durable_test
