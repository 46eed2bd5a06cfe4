#pragma once
// The steps the whole writes of platform/ share (Platform.cpp, WriteTogether.cpp,
// MendTogether.cpp): the writer's temporary names, reading a file whole, writing and syncing, the
// folder sync. Not for callers outside platform/.
#include "runtime/Log.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform::writer {

// The name of a writer's temporary file: this beginning, then TemporaryLength letters of
// TemporaryLetters.
inline constexpr char TemporaryStart[] = ".kp-";
inline constexpr int TemporaryLength = 8;
inline constexpr char TemporaryLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// At most maxBytes (all when negative) from the start of the file: error 53 when path is no
// regular file, 75 when it cannot be opened or read, 7 when all is asked of a file larger
// than Platform::MaxReadBytes (read no further than the cap).
QByteArray readFileBytes(const QString& path, qint64 maxBytes);

// A name of the writer's own in folder (".kp-" and eight letters, drawn at random) that nothing
// has yet, given to a file by make (which opens, links or renames, and fails with EEXIST where
// the name is taken); name: the full name. False with errno set when it cannot be given.
bool madeBeside(const QByteArray& folder, QByteArray& name, const std::function<bool(const QByteArray&)>& make);

// A new file of its own beside a target in folder, under a short hidden name (madeBeside); made
// with mode, less the umask. Returns the open descriptor and its name in name; -1 with errno set
// when it cannot be made.
int openTemporaryBeside(const QByteArray& folder, mode_t mode, QByteArray& name);

// Writes bytes to fd and syncs it to the disk. The system's reason on failure, "" when all went
// through.
QString writeAndSync(int fd, const QByteArray& bytes);

// Closes fd; the system's reason when the close reports a failed write, else reason as given.
QString closeChecked(int fd, QString reason);

// Logs that path cannot be written, for reason, and raises run-time error 75 naming it.
[[noreturn]] void failWrite(const QString& path, const QString& reason);

// The folder a write gives a name in, opened before the write begins, so that a folder that
// cannot be synced fails the write while nothing has changed yet; synced once the name is
// given, so that the rename or link survives a power cut. Closed however the write ends.
class FolderSync {
public:
    explicit FolderSync(const QByteArray& folder)
        : fd_(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    FolderSync(const FolderSync&) = delete;
    FolderSync& operator=(const FolderSync&) = delete;
    ~FolderSync()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }
    // The system's reason when the folder's names did not reach the disk, "" when they did. A
    // file system that cannot sync a folder at all (EINVAL) keeps nothing back to be synced.
    QString sync()
    {
        QString reason;
        if (::fsync(fd_) != 0 && errno != EINVAL) reason = rt::systemErrorText(errno);
        const int fd = fd_;
        fd_ = -1;
        return closeChecked(fd, reason);
    }

private:
    int fd_;
};

} // namespace platform::writer
