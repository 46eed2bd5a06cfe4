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

ProgramLock::~ProgramLock()
{
    stopListening();
    if (fd_ >= 0) ::close(fd_);
}

void ProgramLock::stopListening()
{
    delete server_;
    server_ = nullptr;
    show_ = nullptr;
}

QString ProgramLock::serverName(const QString& folder)
{
    struct stat st {};
    const QByteArray path = QFile::encodeName(folder);
    const QString who = QString::number(::geteuid());
    if (::stat(path.constData(), &st) != 0)
        return QStringLiteral("KiporaKR-%1-%2").arg(who, QString::fromLatin1(path.toHex()).left(64));
    return QStringLiteral("KiporaKR-%1-%2-%3")
        .arg(who, QString::number(quint64(st.st_dev), 16), QString::number(quint64(st.st_ino), 16));
}

void ProgramLock::listen(std::function<void()> show)
{
    show_ = std::move(show);
    if (server_ || !QDir::isAbsolutePath(folder_)) return;
    server_ = new QLocalServer(this);
    // A name in the abstract namespace goes with the process: no socket file is left behind.
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { serve(); });
    if (!server_->listen(serverName(folder_)))
        qCWarning(rt::lcFiles).noquote() << "a second start cannot bring this window forward:"
                                         << server_->errorString();
}

void ProgramLock::serve()
{
    while (QLocalSocket* s = server_->nextPendingConnection()) {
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
    s.connectToServer(serverName(folder_));
    if (!s.waitForConnected(timeoutMs)) return false;
    s.write(Request);
    if (!s.waitForBytesWritten(timeoutMs)) return false;
    QByteArray answer;
    while (!answer.contains('\n') && s.waitForReadyRead(timeoutMs)) answer += s.readAll();
    return answer == Answer;
}

} // namespace platform
