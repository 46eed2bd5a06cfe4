#include "platform/ProgramLock.h"

#include "runtime/Log.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr char Request[] = "show\n";
constexpr char Answer[] = "ok\n";
// The most the holder reads of a request, and the asking copy of an answer.
constexpr qint64 Bounded = 64;

using Clock = std::chrono::steady_clock;

// The live locks, let go of also at an exit that leaves main without unwinding it.
std::vector<ProgramLock*>& liveLocks()
{
    static std::vector<ProgramLock*> all;
    return all;
}

QString hex(quint64 n) { return QString::number(n, 16); }

QString baseName(dev_t dev, ino_t ino)
{
    return QStringLiteral("KiporaKR-%1-%2").arg(hex(quint64(dev)), hex(quint64(ino)));
}

QByteArray lockName(dev_t dev, ino_t ino) { return QFile::encodeName(baseName(dev, ino) + QStringLiteral(".lock")); }
QByteArray socketName(dev_t dev, ino_t ino) { return QFile::encodeName(baseName(dev, ino) + QStringLiteral(".sock")); }

// The folder open at fd is the user's alone: a folder of the effective user that no group or
// other may enter. Else why not.
QString notOwnAlone(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return rt::systemErrorText(errno);
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("is no folder");
    if (st.st_uid != ::geteuid()) return QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid);
    if ((st.st_mode & 077) != 0) return QStringLiteral("others may enter it (mode %1)").arg(st.st_mode & 07777, 0, 8);
    return {};
}

// Opens path as a folder of the user's alone (a link is refused): its descriptor, or -1 and why.
int openOwnFolder(const QString& path, QString* why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = path + QStringLiteral(": ") +
               (errno == ENOTDIR || errno == ELOOP ? QStringLiteral("is no folder") : rt::systemErrorText(errno));
        return -1;
    }
    if (const QString no = notOwnAlone(fd); !no.isEmpty()) {
        ::close(fd);
        *why = path + QStringLiteral(": ") + no;
        return -1;
    }
    return fd;
}

// The folders a lock may be kept in, in the order they are tried: the session's run-time
// folder, the system's run-time folder of the user (a start from outside the session finds the
// same one), else folders of the user's own in /tmp, made where missing.
QStringList lockFolderCandidates()
{
    QStringList all;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) all.append(QDir::cleanPath(runtime));
    const QString system = QStringLiteral("/run/user/%1").arg(::geteuid());
    if (!all.contains(system)) all.append(system);
    // Another user may have taken a name first: the next one serves, the same for every copy.
    for (int n = 1; n <= 10; ++n)
        all.append(QStringLiteral("/tmp/KiporaKR-%1%2").arg(::geteuid()).arg(n == 1 ? QString() : QStringLiteral("-%1").arg(n)));
    return all;
}

bool inTmp(const QString& folder) { return folder.startsWith(QStringLiteral("/tmp/KiporaKR-")); }

// Opens the lock folder: its descriptor and path, or -1 and why none can be had.
int openLockFolder(QString* path, QString* why)
{
    QStringList whys;
    for (const QString& candidate : lockFolderCandidates()) {
        if (inTmp(candidate)) ::mkdir(QFile::encodeName(candidate).constData(), 0700);
        QString no;
        const int fd = openOwnFolder(candidate, &no);
        if (fd >= 0) {
            *path = candidate;
            // A cleaner of /tmp leaves alone a folder that is locked.
            if (inTmp(candidate)) ::flock(fd, LOCK_SH | LOCK_NB);
            return fd;
        }
        whys.append(no);
    }
    *why = whys.join(QStringLiteral("; "));
    return -1;
}

// Result of taking one lock.
enum class Taken { Yes, Refused, Failed };

// Takes the lock named for dev and ino in dir without waiting: its descriptor in *fd.
Taken takeLock(int dir, dev_t dev, ino_t ino, int* fd, int* why)
{
    const QByteArray name = lockName(dev, ino);
    for (int tries = 0; tries < 100; ++tries) {
        const int f = ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f < 0) {
            *why = errno;
            return Taken::Failed;
        }
        struct stat st {};
        if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            *why = EPERM;
            ::close(f);
            return Taken::Failed;
        }
        if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
            *why = errno;
            ::close(f);
            return *why == EWOULDBLOCK ? Taken::Refused : Taken::Failed;
        }
        // A holder going removes its file before it lets go: a lock of a file no longer there
        // guards nothing, and the name is tried again.
        struct stat now {};
        if (::fstatat(dir, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino) {
            *fd = f;
            return Taken::Yes;
        }
        ::close(f);
    }
    *why = EAGAIN;
    return Taken::Failed;
}

// A folder to hold and its identity.
struct Wanted {
    QString folder;
    dev_t dev;
    ino_t ino;
};

} // namespace

ProgramLock::ProgramLock(const QString& folder, const QStringList& also, const QString& unknownWhy) : folder_(folder)
{
    // No folder found (or a relative one): nothing stands for it, least of all the root or the
    // current folder, which other program folders would share.
    if (!QDir::isAbsolutePath(folder)) {
        const QString why = !folder.isEmpty()            ? QStringLiteral("\"%1\" is no absolute path").arg(folder)
                            : !unknownWhy.isEmpty()      ? unknownWhy
                                                         : QStringLiteral("no folder was found");
        qCWarning(rt::lcFiles).noquote() << "the program folder is not known, a second copy would not be noticed:"
                                         << why;
        held_ = true;
        return;
    }
    // Every folder by its identity, once, in the order every copy takes them.
    std::vector<Wanted> wanted;
    bool programFolderThere = false;
    QStringList all{folder};
    all.append(also);
    for (const QString& f : all) {
        struct stat st {};
        if (::stat(QFile::encodeName(f).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            const int why = errno;
            // Nothing there yet: nothing of the data to guard (the start says what is missing).
            if (why != ENOENT && why != ENOTDIR && why != 0)
                qCWarning(rt::lcFiles).noquote() << "a folder of the data cannot be looked at, a second copy working"
                                                 << "on it would not be noticed:" << f << "-" << rt::systemErrorText(why);
            continue;
        }
        if (f == folder) programFolderThere = true;
        const bool twice = std::any_of(wanted.begin(), wanted.end(),
                                       [&](const Wanted& w) { return w.dev == st.st_dev && w.ino == st.st_ino; });
        if (!twice) wanted.push_back({f, st.st_dev, st.st_ino});
    }
    std::sort(wanted.begin(), wanted.end(),
              [](const Wanted& a, const Wanted& b) { return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino; });

    held_ = true;
    QString why;
    dir_ = openLockFolder(&dirPath_, &why);
    if (dir_ < 0) {
        qCWarning(rt::lcFiles).noquote() << "no folder of the user's own to keep the program's lock in, a second copy"
                                         << "would not be noticed:" << why;
        return;
    }
    liveLocks().push_back(this);
    static const bool atExit = (std::atexit(letGoAtExit), true);
    (void)atExit;
    struct stat own {};
    const bool ownThere = programFolderThere && ::stat(QFile::encodeName(folder).constData(), &own) == 0;
    for (const Wanted& w : wanted) {
        int fd = -1, error = 0;
        Taken taken = takeLock(dir_, w.dev, w.ino, &fd, &error);
        // A folder of the user's in /tmp is removed by the last copy to go, maybe just now:
        // made again.
        for (int again = 0; taken == Taken::Failed && error == ENOENT && inTmp(dirPath_) && again < 10; ++again) {
            ::close(dir_);
            dir_ = openLockFolder(&dirPath_, &why);
            if (dir_ < 0) break;
            taken = takeLock(dir_, w.dev, w.ino, &fd, &error);
        }
        if (taken == Taken::Yes) {
            locks_.push_back({w.dev, w.ino, fd});
            if (ownThere && w.dev == own.st_dev && w.ino == own.st_ino) sole_ = true;
        } else if (taken == Taken::Refused) {
            // Another copy works on this data: this one holds nothing, so that the other is
            // never refused on what this one took on its way.
            if (ownThere && w.dev == own.st_dev && w.ino == own.st_ino)
                qCInfo(rt::lcFiles).noquote() << "another copy of the program runs from" << w.folder;
            else
                qCInfo(rt::lcFiles).noquote() << "another copy of the program works on the data in" << w.folder;
            letGo();
            held_ = false;
            sole_ = false;
            refusedOn_ = w.folder;
            return;
        } else {
            qCWarning(rt::lcFiles).noquote() << "a folder of the data cannot be locked, a second copy working on it"
                                             << "would not be noticed:" << w.folder << "-" << rt::systemErrorText(error);
        }
    }
}

ProgramLock::~ProgramLock()
{
    stopListening();
    letGo();
    auto& live = liveLocks();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (dir_ >= 0) ::close(dir_);
    // A folder of the user's own made in /tmp goes once no lock is kept there.
    if (inTmp(dirPath_)) ::rmdir(QFile::encodeName(dirPath_).constData());
}

void ProgramLock::letGo()
{
    for (const Held& h : locks_) {
        // The socket first: a later copy finds either the holder or nothing.
        ::unlinkat(dir_, socketName(h.dev, h.ino).constData(), 0);
        ::unlinkat(dir_, lockName(h.dev, h.ino).constData(), 0);
        ::close(h.fd);
    }
    locks_.clear();
}

void ProgramLock::letGoAtExit()
{
    for (ProgramLock* lock : liveLocks()) lock->letGo();
}

void ProgramLock::stopListening()
{
    for (QLocalServer* server : servers_) delete server;
    servers_.clear();
    show_ = nullptr;
}

QString ProgramLock::lockFolder(QString* why)
{
    QString path, no;
    const int fd = openLockFolder(&path, &no);
    if (fd < 0) {
        if (why) *why = no;
        return {};
    }
    ::close(fd);
    return path;
}

QString ProgramLock::channelOf(const QString& folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return {};
    const QString dir = lockFolder();
    if (dir.isEmpty()) return {};
    return dir + u'/' + QFile::decodeName(socketName(st.st_dev, st.st_ino));
}

QString ProgramLock::lockFileOf(const QString& folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return {};
    const QString dir = lockFolder();
    if (dir.isEmpty()) return {};
    return dir + u'/' + QFile::decodeName(lockName(st.st_dev, st.st_ino));
}

void ProgramLock::listen(std::function<void()> show)
{
    show_ = std::move(show);
    if (!servers_.empty() || dir_ < 0) return;
    // A socket for each folder held: a later copy asks on the folder it was refused on.
    for (const Held& h : locks_) {
        const QString path = dirPath_ + u'/' + QFile::decodeName(socketName(h.dev, h.ino));
        auto* server = new QLocalServer(this);
        servers_.push_back(server);
        connect(server, &QLocalServer::newConnection, this, [this, server] { serve(server); });
        // A socket left by a holder that was killed: this copy holds the lock now.
        QLocalServer::removeServer(path);
        if (!server->listen(path))
            qCWarning(rt::lcFiles).noquote()
                << "a second start cannot bring this window forward:" << path << "-" << server->errorString();
    }
}

void ProgramLock::serve(QLocalServer* server)
{
    while (QLocalSocket* s = server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // Only a copy run by the same user is heard (the folder of the socket is the user's
        // alone; the peer is checked all the same).
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid()) {
            qCWarning(rt::lcFiles).noquote() << "a process of another user (uid" << peer.uid
                                             << ") asked this window to come forward: not heard";
            s->abort();
            s->deleteLater();
            continue;
        }
        s->setReadBufferSize(Bounded);
        // A connection that does not ask goes after a while.
        QTimer::singleShot(IdleMs, s, [s] {
            s->abort();
            s->deleteLater();
        });
        connect(s, &QLocalSocket::readyRead, this, [this, s = QPointer<QLocalSocket>(s)] {
            if (!s) return;
            if (!s->canReadLine()) {
                if (s->bytesAvailable() >= Bounded) {
                    s->abort();
                    s->deleteLater();
                }
                return;
            }
            const bool asked = s->readLine(Bounded) == Request;
            // Forward first, then the answer: the box of the copy that asked shows after it.
            if (asked && show_) show_();
            if (asked) {
                s->write(Answer);
                s->flush();
            }
            s->disconnectFromServer();
        });
    }
}

bool ProgramLock::askHolderToShow(int timeoutMs) const
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&deadline] {
        return int(std::max<qint64>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    const QString folder = refusedOn_.isEmpty() ? folder_ : refusedOn_;
    struct stat st {};
    if (dirPath_.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    const QByteArray path = QFile::encodeName(dirPath_ + u'/' + QFile::decodeName(socketName(st.st_dev, st.st_ino)));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{s};
    // A full backlog (EAGAIN) is waited out until the deadline.
    while (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EAGAIN || left() == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The other end must be a copy of this user's.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(s, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        qCWarning(rt::lcFiles).noquote() << "the socket of the running copy is held by another user (uid" << peer.uid
                                         << "): not asked";
        return false;
    }
    const auto wait = [&](short event) {
        pollfd p{s, event, 0};
        int n;
        while ((n = ::poll(&p, 1, left())) < 0 && errno == EINTR) {
        }
        return n > 0;
    };
    qint64 sent = 0;
    while (sent < qint64(sizeof Request - 1)) {
        if (!wait(POLLOUT)) return false;
        const ssize_t n = ::send(s, Request + sent, sizeof Request - 1 - size_t(sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) sent += n;
    }
    QByteArray answer;
    char buffer[Bounded];
    while (!answer.contains('\n') && answer.size() < Bounded) {
        if (!wait(POLLIN)) return false;
        const ssize_t n = ::recv(s, buffer, size_t(Bounded - answer.size()), 0);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        answer.append(buffer, n);
    }
    return answer == Answer;
}

} // namespace platform
