/*
 * Mounts a sized tmpfs over a folder and keeps the folder's contents by copying them to a
 * temporary folder and back onto the mount. fill() appends to a hidden filler file until the
 * kernel refuses writes, and release() unlinks it. The destructor detaches the mount only when
 * mounting succeeded.
 */
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_support {

namespace {
const char* FillerName = "/.filler";
}

SmallDisk::SmallDisk(const QString& folder, int kilobytes, const char* type) : folder_(folder)
{
    QDir().mkpath(folder);
    // The mount hides what the folder held, so the contents are copied aside first; the copy goes
    // when the constructor returns.
    QTemporaryDir keep;
    copyTree(folder, keep.path());
    // With kilobytes 512, this gives "size=512k".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (::mount(type, QFile::encodeName(folder).constData(), type, 0, options.constData()) == 0) {
        mounted_ = true;
        copyTree(keep.path(), folder);
        return;
    }
    reason_ = QStringLiteral("cannot mount a small %1 here (%2); the test needs root")
                  .arg(QString::fromLatin1(type), QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH lets the unmount go through even while files on it are still open.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

qint64 SmallDisk::fill()
{
    const QByteArray path = QFile::encodeName(folder_) + FillerName;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // If the filler cannot be created, fill() returns 0.
    if (fd < 0) return 0;
    const QByteArray block(4096, 'x');
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        // A short write still counts; the next write fails (n -1) once no block is free.
        if (n <= 0) break;
        total += n;
    }
    // A last partial page may still take a few bytes.
    while (::write(fd, "x", 1) == 1) ++total;
    ::close(fd);
    return total;
}

// Unlinking frees the filler's blocks, since fill() has already closed it.
void SmallDisk::release() { ::unlink((QFile::encodeName(folder_) + FillerName).constData()); }

} // namespace testing_support
