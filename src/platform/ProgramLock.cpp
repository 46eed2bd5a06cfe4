#include "platform/ProgramLock.h"

#include "runtime/Log.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char Request[] = "show\n";
constexpr char Answer[] = "ok\n";

// An exclusive lock on fd, without waiting: 1 taken, 0 held by another process, -1 when the
// file system offers none for it.
int tryLock(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
    return errno == EWOULDBLOCK ? 0 : -1;
}

QString nameFor(dev_t dev, ino_t ino)
{
    return QStringLiteral("KiporaKR-%1-%2-%3")
        .arg(QString::number(::geteuid()), QString::number(quint64(dev), 16), QString::number(quint64(ino), 16));
}

} // namespace

ProgramLock::ProgramLock(const QString& folder, const QString& unknownWhy) : folder_(folder)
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
    const QByteArray path = QFile::encodeName(folder);
    int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int got = fd >= 0 ? tryLock(fd) : -1;
    int why = got < 0 ? errno : 0;
    if (got < 0) {
        // Some network file systems lock files only: a hidden file of the folder stands in.
        if (fd >= 0) ::close(fd);
        const QByteArray file = path + "/.KiporaKR.lock";
        fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        got = fd >= 0 ? tryLock(fd) : -1;
        if (got < 0) why = errno;
    }
    if (got == 1) {
        fd_ = fd;
        held_ = true;
        return;
    }
    if (fd >= 0) ::close(fd);
    if (got == 0) return;   // another copy runs on this folder
    qCWarning(rt::lcFiles).noquote() << "the program folder cannot be locked, a second copy would not be noticed:"
                                     << folder << "-" << rt::systemErrorText(why);
    held_ = true;
}

bool ProgramLock::alsoHold(const QString& folder)
{
    if (!held_) return false;
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int why = errno;
        if (fd >= 0) ::close(fd);
        // Nothing there yet: nothing of the data to guard (the start says what is missing).
        if (why != ENOENT && why != ENOTDIR)
            qCWarning(rt::lcFiles).noquote() << "a folder of the data cannot be opened, a second copy working on it"
                                             << "would not be noticed:" << folder << "-" << rt::systemErrorText(why);
        return true;
    }
    // A lock of the same folder by another descriptor would refuse this copy itself.
    struct stat own {};
    const bool isProgramFolder = fd_ >= 0 && ::stat(QFile::encodeName(folder_).constData(), &own) == 0 &&
                                 own.st_dev == st.st_dev && own.st_ino == st.st_ino;
    bool already = isProgramFolder;
    for (const Also& a : also_) already |= a.dev == st.st_dev && a.ino == st.st_ino;
    if (already) {
        ::close(fd);
        return true;
    }
    const int got = tryLock(fd);
    if (got == 1) {
        also_.push_back({folder, fd, st.st_dev, st.st_ino});
        return true;
    }
    const int why = errno;
    ::close(fd);
    if (got == 0) {
        // Another copy works on this data, from a program folder of its own.
        qCInfo(rt::lcFiles).noquote() << "another copy of the program works on the data in" << folder;
        held_ = false;
        refusedOn_ = folder;
        return false;
    }
    // No lock file stands in here: the folder may be a synchronised one, where a file of the
    // program's would be carried along to other machines.
    qCWarning(rt::lcFiles).noquote() << "a folder of the data cannot be locked, a second copy working on it"
                                     << "would not be noticed:" << folder << "-" << rt::systemErrorText(why);
    return true;
}

ProgramLock::~ProgramLock()
{
    stopListening();
    if (fd_ >= 0) ::close(fd_);
    for (const Also& a : also_) ::close(a.fd);
}

void ProgramLock::stopListening()
{
    for (QLocalServer* server : servers_) delete server;
    servers_.clear();
    show_ = nullptr;
}

QString ProgramLock::serverName(const QString& folder)
{
    struct stat st {};
    const QByteArray path = QFile::encodeName(folder);
    const QString who = QString::number(::geteuid());
    if (::stat(path.constData(), &st) != 0)
        return QStringLiteral("KiporaKR-%1-%2").arg(who, QString::fromLatin1(path.toHex()).left(64));
    return nameFor(st.st_dev, st.st_ino);
}

void ProgramLock::listen(std::function<void()> show)
{
    show_ = std::move(show);
    if (!servers_.empty() || !QDir::isAbsolutePath(folder_)) return;
    // A name for each folder held: a later copy asks on the folder it was refused on.
    QStringList names{serverName(folder_)};
    for (const Also& a : also_) names.append(nameFor(a.dev, a.ino));
    for (const QString& name : names) {
        auto* server = new QLocalServer(this);
        servers_.push_back(server);
        // A name in the abstract namespace goes with the process: no socket file is left behind.
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
        connect(server, &QLocalServer::newConnection, this, [this, server] { serve(server); });
        if (!server->listen(name))
            qCWarning(rt::lcFiles).noquote()
                << "a second start cannot bring this window forward:" << server->errorString();
    }
}

void ProgramLock::serve(QLocalServer* server)
{
    while (QLocalSocket* s = server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // The socket's name is public: only a copy run by the same user is heard.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid()) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s = QPointer<QLocalSocket>(s)] {
            if (!s) return;
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > qint64(sizeof Request)) s->abort();
                return;
            }
            const bool asked = s->readLine(sizeof Request + 1) == Request;
            if (asked) {
                s->write(Answer);
                s->flush();
            }
            s->disconnectFromServer();
            if (asked && show_) show_();
        });
    }
}

bool ProgramLock::askHolderToShow(int timeoutMs) const
{
    QLocalSocket s;
    s.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    s.connectToServer(serverName(refusedOn_.isEmpty() ? folder_ : refusedOn_));
    if (!s.waitForConnected(timeoutMs)) return false;
    s.write(Request);
    if (!s.waitForBytesWritten(timeoutMs)) return false;
    QByteArray answer;
    while (!answer.contains('\n') && s.waitForReadyRead(timeoutMs)) answer += s.readAll();
    return answer == Answer;
}

} // namespace platform
