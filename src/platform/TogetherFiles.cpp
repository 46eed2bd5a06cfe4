// Single files as the write together and its mend look at them (platform/TogetherFiles.h):
// nothing here renames or removes a file of the user's, and nothing reads past a size it was
// given.
#include "platform/TogetherFiles.h"

#include "platform/Platform.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QFile>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>

namespace platform {

using namespace writer;

namespace together {

QByteArray sha1Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// A name as the log shows it: quoted, a backslash, a quote and every control character escaped,
// so that a name read from a journal cannot write a line of its own.
QString quoted(const QByteArray& name)
{
    QByteArray shown = "\"";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') shown += QByteArray("\\") + c;
        else if (u < 0x20 || u == 0x7f) shown += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else shown += c;
    }
    return QString::fromUtf8(shown + '"');
}

QString quotedIn(const QByteArray& folder, const QByteArray& name) { return quoted(folder + '/' + name); }

// The regular file at name opened to read (no link followed, never waiting on a pipe), its
// status in st; -1 with errno set when it cannot be opened or is no regular file (EINVAL).
int openRegular(const QByteArray& name, struct stat& st)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return -1;
    const bool looked = ::fstat(fd, &st) == 0;
    if (looked && S_ISREG(st.st_mode)) return fd;
    const int why = looked ? (S_ISDIR(st.st_mode) ? EISDIR : EINVAL) : errno;
    ::close(fd);
    errno = why;
    return -1;
}

// The name of the user uid, as the system knows it; its number where it knows none.
QString userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

Contents contentsOfBytes(const QByteArray& bytes)
{
    Digester digester(FileDigest);
    digester.addData(bytes);
    return {bytes.size(), digester.hex(), FileDigest};
}

bool contentsOf(const QByteArray& name, Contents& out, DigestKind kind)
{
    struct stat st {};
    const int fd = openRegular(name, st);
    if (fd < 0) return false;
    if (qint64(st.st_size) > Platform::MaxReadBytes) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    Digester digester(kind);
    qint64 size = 0;
    if (!readClosing(fd, Platform::MaxReadBytes, [&](QByteArrayView part) {
            digester.addData(part);
            size += part.size();
        }))
        return false;
    out = {size, digester.hex(), kind};
    return true;
}

bool holds(const QByteArray& name, const Contents& recorded, bool own)
{
    if (!recorded.known()) return false;
    struct stat st {};
    const int fd = openRegular(name, st);
    if (fd < 0) return false;
    if (qint64(st.st_size) != recorded.size || (own && st.st_uid != ::geteuid())) {
        ::close(fd);
        return false;
    }
    Digester digester(recorded.kind);
    return readClosing(fd, recorded.size, [&](QByteArrayView part) { digester.addData(part); }) &&
           digester.hex() == recorded.digest;
}

bool present(const QByteArray& name)
{
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0;
}

// Whether name is a regular file of the user's own (no link followed). In a folder others may
// change but not take the user's files from (the sticky bit), such a file stays the user's: a
// name checked so is safe to act on.
bool ownFile(const QByteArray& name)
{
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && ownRegular(st);
}

// Whether a and b are names of one file.
bool sameFile(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {
    }, sb{};
    return ::lstat(a.constData(), &sa) == 0 && ::lstat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

QString syncFolderWhy(const QByteArray& name)
{
    FolderSync folder(name);
    const QString reason = folder.isOpen() ? folder.sync() : rt::systemErrorText(errno);
    if (!reason.isEmpty())
        qCWarning(rt::lcFiles).noquote() << "cannot sync the folder" << QFile::decodeName(name) << "-" << reason;
    return reason;
}
QString copyBeside(const QByteArray& folder, const QByteArray& bytes, QByteArray& name)
{
    const int fd = openTemporaryBeside(folder, 0600, name);
    if (fd < 0) return rt::systemErrorText(errno);
    const QString reason = closeChecked(fd, writeAndSync(fd, bytes));
    if (!reason.isEmpty()) {
        ::unlink(name.constData());
        name.clear();
    }
    return reason;
}

} // namespace together

bool othersMayChange(const QString& folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    if (st.st_mode & S_IWOTH) return true;
    if (!(st.st_mode & S_IWGRP)) return false;
    const QString user = together::userName(::geteuid());
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return true;
    if (QString::fromLocal8Bit(found->gr_name) != user) return true;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (QString::fromLocal8Bit(*member) != user) return true;
    return false;
}

bool othersMayLink(const QString& folder)
{
    if (!othersMayChange(folder)) return false;
    QFile setting(QStringLiteral("/proc/sys/fs/protected_hardlinks"));
    return !setting.open(QIODevice::ReadOnly) || setting.readAll().trimmed() != "1";
}

bool othersFilesRemovable(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(name.constData(), W_OK | X_OK) == 0 &&
           (!(st.st_mode & S_ISVTX) || st.st_uid == ::geteuid());
}

} // namespace platform
