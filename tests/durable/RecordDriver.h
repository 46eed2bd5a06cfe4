#pragma once
// Runs the program of the tests kipora_record_change (tests/durable/driver) on a program folder,
// as the crash and journal tests of the site record do: it starts as KiporaKR starts and makes
// one change of the record, or only starts ("start"), with tests/preload/calls_in_folder.cpp
// preloaded, which kills it with SIGKILL at the killAt-th call it makes on watched (DateKP unless
// given; 0: never), or fails that call and every later one with EIO (failFrom; 0: none).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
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

// No run of the program makes this many calls on DateKP.
constexpr int MostCalls = 2000;

inline Ended changeRecord(const QString& folder, const char* action, int killAt, const QString& watched = QString(),
                          int failFrom = 0)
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
    if (failFrom > 0) env.push_back("KIPORA_CALLS_FAIL_FROM=" + QByteArray::number(failFrom));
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
    // A user other than root cannot read /proc/<pid>/io of a process that has ended: what it
    // printed of its own at its end tells the same.
    for (const QByteArray& line : ended.printed.split('\n'))
        if (ended.readChars < 0 && line.startsWith("rchar: ")) ended.readChars = line.mid(7).toLongLong();
    QFile::remove(QString::fromLocal8Bit(printedTo));
    return ended;
}

// Runs the change action on the program folder, killed at a call of its own (DateKP as it was
// before put back for each try), until a kill falls between the renames of the site record: its
// journal left and some file of the record already new. The call it was killed at, DateKP left as
// that kill left it; 0 when no kill did so. recordIn: the folder the record's files lie in where
// their links lead elsewhere (its calls counted, and put back for each try, in place of DateKP's),
// record their names there.
// A change makes the same calls at every run, and from its first rename on every kill leaves a
// file of the record new (or the change ended): the first such call is found by halving, a dozen
// runs where a try at each call in turn takes one run per call before it, each a whole start of
// the program (which a loaded machine or a sanitizer makes slow).
inline int killBetweenRenames(const QString& programFolder, const char* action, const QString& recordIn = QString(),
                              const QStringList& record = {QStringLiteral("Baza.kpb"), QStringLiteral("BlackBaza.kpb"),
                                                           QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")})
{
    const QString dateKP = recordIn.isEmpty() ? programFolder + QStringLiteral("/DateKP") : recordIn;
    QMap<QString, QByteArray> before;
    const auto files = [&] { return QDir(dateKP).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    const auto bytes = [&](const QString& name) {
        QFile file(dateKP + u'/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const QString& name : files()) before.insert(name, bytes(name));
    const auto putBack = [&] {
        for (const QString& name : files()) QFile::remove(dateKP + u'/' + name);
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile file(dateKP + u'/' + it.key());
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size()) return false;
        }
        return true;
    };
    const auto recordChanged = [&] {
        for (const QString& name : record)
            if (bytes(name) != before.value(name)) return true;
        return false;
    };
    // Whether a kill at the call came after the first rename: the change ended, or the record changed.
    const auto pastFirstRename = [&](int killAt, Ended* ended) {
        if (!putBack()) return false;
        *ended = changeRecord(programFolder, action, killAt, recordIn);
        return ended->exited || recordChanged();
    };
    Ended ended;
    // A kill at high is past the first rename, or none is.
    int low = 1, high = MostCalls;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (pastFirstRename(middle, &ended)) high = middle;
        else low = middle + 1;
    }
    if (!pastFirstRename(low, &ended) || ended.exited) return 0;
    return QFile::exists(dateKP + QStringLiteral("/.kp-journal")) ? low : 0;
}

} // namespace durable_test
