#include "platform/Platform.h"

#include "platform/FolderJournal.h"
#include "platform/TogetherJournal.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>
#include <stdio.h>
#include <unistd.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace platform {

using namespace writer;

namespace {

// The code page's one table, kept by the runtime (Chr and Asc read it too).
const QString& windows1251Table() { return rt::cp1251::chars(); }
const QHash<char16_t, char>& windows1251Bytes() { return rt::cp1251::bytes(); }

} // namespace

QString fromWindows1251(const QByteArray& bytes)
{
    const QString& table = windows1251Table();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) *out++ = table[uchar(b)];
    return text;
}

namespace {

// Whether Windows-1251 holds the character: the 256 characters its bytes decode to.
bool inWindows1251(char32_t c)
{
    return c < 0x80 || (c <= 0xFFFF && windows1251Bytes().contains(char16_t(c)));
}

// Calls visit(codePoint, position, length) for every character of text: length is 2 for a
// pair of surrogates, else 1.
template <class Visit>
void forEachCharacter(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text[i + 1]), i, 2);
            ++i;
        } else {
            visit(char32_t(c.unicode()), i, 1);
        }
    }
}

// text in Windows-1251 followed by tail, made in one piece.
QByteArray windows1251With(QStringView text, QByteArrayView tail)
{
    // One byte a character: a character the code page cannot hold (one outside the basic
    // plane is two code units) becomes "?".
    const QHash<char16_t, char>& bytes = windows1251Bytes();
    QByteArray out;
    out.reserve(text.size() + tail.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            out.append(char(c));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        const auto held = bytes.constFind(c);
        out.append(held != bytes.cend() && !QChar::isSurrogate(c) ? *held : '?');
    }
    out.append(tail);
    return out;
}

} // namespace

QByteArray toWindows1251(const QString& text) { return windows1251With(text, {}); }

qint64 windows1251Size(QStringView text)
{
    // One byte a character, a pair of surrogates being one character.
    qint64 size = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --size;
            ++i;
        }
    return size;
}

QStringList charactersOutsideWindows1251(const QString& text)
{
    QStringList out;
    // The text of a character is made only for one the code page does not hold: a news is
    // looked through whole at every save.
    forEachCharacter(text, [&](char32_t u, qsizetype at, qsizetype length) {
        if (inWindows1251(u)) return;
        const QString c = text.mid(at, length);
        if (!out.contains(c)) out.append(c);
    });
    return out;
}

namespace {

class NoNetwork : public HttpClient {
public:
    QString openUrl(const QString&, Wait) override { return QString(); }
    bool stillExecuting() const override { return false; }
    void cancel() override {}
};

} // namespace

HttpClient& Platform::http()
{
    static NoNetwork none;
    return none;
}

namespace writer {

// At most maxBytes (all when negative) from the start of the file: error 53 when path is no
// regular file, 75 when it cannot be opened or read, 7 when all is asked of a file larger
// than Platform::MaxReadBytes (read no further than the cap).
QByteArray readFileBytes(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    auto isRegular = [&name] {
        struct stat st {};
        return ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode);
    };
    // Not blocking: a pipe or device by that name is refused below, not waited on.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int why = errno;
        // A missing file is often what the caller looks for; an unreadable one is a fault.
        if (!isRegular()) {
            qCDebug(rt::lcFiles).noquote() << "no file to read:" << path;
            rt::raise(rt::ErrFileNotFound, path);
        }
        qCWarning(rt::lcFiles).noquote() << "cannot read" << path << "-" << rt::systemErrorText(why);
        rt::raise(rt::ErrPathAccess, path);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        qCDebug(rt::lcFiles).noquote() << "not a regular file:" << path;
        rt::raise(rt::ErrFileNotFound, path);
    }
    const bool whole = maxBytes < 0;
    auto tooLarge = [&](qint64 size) {
        ::close(fd);
        qCWarning(rt::lcFiles).noquote() << "not read:" << path << "holds" << size << "bytes, more than the"
                                         << Platform::MaxReadBytes << "a file read whole may have";
        rt::raise(rt::ErrOutOfMemory, path);
    };
    if (whole && qint64(st.st_size) > Platform::MaxReadBytes) tooLarge(qint64(st.st_size));
    // One byte past the cap tells a whole read that the file grew beyond it meanwhile.
    const qint64 limit = whole ? Platform::MaxReadBytes + 1 : maxBytes;
    QByteArray bytes(std::min<qint64>(limit, qint64(st.st_size)), Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= limit) break;
            // The file grew since its size was taken: read on to its end (or the limit).
            bytes.resize(got + std::min<qint64>(65536, limit - got));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int why = errno;
            qCWarning(rt::lcFiles).noquote() << "cannot read" << path << "-" << rt::systemErrorText(why);
            ::close(fd);
            rt::raise(rt::ErrPathAccess, path);
        }
        if (n == 0) break;
        got += n;
    }
    if (whole && got > Platform::MaxReadBytes) tooLarge(got);
    ::close(fd);
    bytes.truncate(got);
    return bytes;
}

} // namespace writer

QString Platform::readText(const QString& path) { return fromWindows1251(readFileBytes(path, -1)); }

QString Platform::readTextDigested(const QString& path, quint64& digest)
{
    const QByteArray bytes = readFileBytes(path, -1);
    digest = digestOf(bytes);
    return fromWindows1251(bytes);
}

quint64 Platform::fileDigest(const QString& path) { return digestOf(readFileBytes(path, -1)); }

QStringList Platform::readLines(const QString& path) { return rt::ReadLines(readText(path)); }

QString Platform::readTextHead(const QString& path, qint64 maxBytes)
{
    return fromWindows1251(readFileBytes(path, std::max<qint64>(maxBytes, 0)));
}

QStringList Platform::readFirstLines(const QString& path, int count)
{
    // One byte is one character, so a head cut anywhere decodes as the file's start. Its
    // first count lines are whole once count line ends lie in it, or when it is the whole file;
    // a short head is tried first, then the longest one read.
    constexpr qint64 ShortHead = 4096;
    QString text;
    for (const qint64 head : {ShortHead, FirstLinesMaxBytes}) {
        text = readTextHead(path, head);
        // Only the lines asked for are split: the text is cut after the count-th line end.
        qsizetype ends = 0, cut = -1;
        for (qsizetype i = 0; i < text.size() && ends < count; ++i) {
            if (text[i] != u'\r') continue;
            ++ends;
            cut = i + 1 < text.size() && text[i + 1] == u'\n' ? i + 2 : i + 1;
        }
        if (ends >= count && count > 0) {
            text.truncate(cut);
            break;
        }
        if (text.size() < head) break;   // the whole file
    }
    QStringList lines = rt::ReadLines(text);
    if (lines.size() > count) lines.resize(count);
    return lines;
}

void Platform::writeText(const QString& path, const QString& text) { writeRaw(path, text + rt::CrLf); }

void Platform::writeRaw(const QString& path, const QString& text)
{
    writeFileWhole(path, toWindows1251(text));
}

bool Platform::writeNewText(const QString& path, const QString& text, FileStamp* made)
{
    return writeNewRaw(path, text + rt::CrLf, made);
}

bool Platform::writeNewRaw(const QString& path, const QString& text, FileStamp* made)
{
    return writeFileNew(path, toWindows1251(text), made);
}


bool isWriterTemporaryName(const char* name)
{
    const size_t start = sizeof TemporaryStart - 1;
    if (std::strncmp(name, TemporaryStart, start) != 0 || std::strlen(name) != start + TemporaryLength) return false;
    for (const char* c = name + start; *c; ++c)
        if (!std::strchr(TemporaryLetters, *c)) return false;
    return true;
}

namespace writer {

// A short hidden name (".kp-" and eight letters), so that a target of any name length the folder
// allows can be written beside; make gives it to a file, and a name already taken (EEXIST) is
// drawn again, up to a hundred times. False with errno set when no name could be given.
bool madeBeside(const QByteArray& folder, QByteArray& name, const std::function<bool(const QByteArray&)>& make)
{
    constexpr int letters = int(sizeof TemporaryLetters) - 1;
    for (int tries = 0; tries < 100; ++tries) {
        name = folder + '/' + TemporaryStart;
        for (int i = 0; i < TemporaryLength; ++i)
            name += TemporaryLetters[QRandomGenerator::global()->bounded(letters)];
        if (make(name)) return true;
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

// A new file of its own under such a name, made with mode, less the umask: its open descriptor,
// -1 with errno set when it cannot be made.
int openTemporaryBeside(const QByteArray& folder, mode_t mode, QByteArray& name)
{
    int fd = -1;
    madeBeside(folder, name, [&](const QByteArray& made) {
        fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return fd >= 0;
    });
    return fd;
}

// Writes bytes to fd and syncs it to the disk: a short file only fills the device's buffer,
// so the disk's refusal may show first in the sync. The system's reason on failure, "" when
// all went through.
QString writeAndSync(int fd, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return rt::systemErrorText(n < 0 ? errno : ENOSPC);
        at += n;
    }
    if (::fsync(fd) != 0) return rt::systemErrorText(errno);
    return QString();
}

// Closes fd; the system's reason when the close reports a failed write, else reason as given.
QString closeChecked(int fd, QString reason)
{
    if (::close(fd) != 0 && reason.isEmpty()) reason = rt::systemErrorText(errno);
    return reason;
}

// Gives the new copy (still unnamed, before it replaces the target) the source's permissions,
// so a program stays executable; its owner may always write it, so a later copy or save can
// replace it.
bool keepPermissions(QFile& source, int copy)
{
    struct stat st;
    if (::fstat(source.handle(), &st) != 0) return false;
    return ::fchmod(copy, (st.st_mode & 0777) | S_IWUSR) == 0;
}

void failWrite(const QString& path, const QString& reason)
{
    qCWarning(rt::lcFiles).noquote() << "cannot write" << path << "-" << reason;
    rt::raise(rt::ErrPathAccess, path);
}

} // namespace writer

namespace {

// The stamp of the file at name now; the empty stamp when there is none to look at.
Platform::FileStamp stampAt(const QByteArray& name)
{
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 ? detail::stampOf(st) : Platform::FileStamp{};
}

// Whether the file at path holds the bytes whose digest is digest (none: false). Read only when
// a stamp says the file may have changed.
bool holdsBytes(const QString& path, std::optional<quint64> digest)
{
    if (!digest) return false;
    try {
        return Platform::digestOf(readFileBytes(path, -1)) == *digest;
    } catch (const rt::RuntimeError&) {
        return false;
    }
}

// Writes bytes to path whole or not at all; with permissionsFrom, the new file takes that
// open file's permissions before it replaces the target. A file that is there keeps its
// permissions; a symbolic link keeps leading to the file, which is written. The box says only
// "75": the path and the system's reason go to the log. With expected, the target's stamp is
// looked at just before the rename: when it is not expected, and the target does not hold the
// bytes whose digest is expectedBytes either, nothing is written (false). The new file's own
// stamp, just before its rename, goes to written. A folder that cannot be synced after the
// rename raises NotDurable, with that stamp.
bool writeWhole(const QString& path, const QByteArray& bytes, QFile* permissionsFrom,
                const std::optional<Platform::FileStamp>& expected = std::nullopt,
                Platform::FileStamp* written = nullptr, std::optional<quint64> expectedBytes = std::nullopt)
{
    const LinkEnd end = whereLinksLead(path);
    if (end.error) failWrite(path, rt::systemErrorText(end.error));
    const QString& finalPath = end.path;
    const QFileInfo target(finalPath);
    const QByteArray finalName = QFile::encodeName(finalPath);
    struct stat existing {};
    const bool exists = ::stat(finalName.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) failWrite(path, rt::systemErrorText(EISDIR));
    if (exists && ::access(finalName.constData(), W_OK) != 0) failWrite(path, rt::systemErrorText(errno));

    const QByteArray folderName = QFile::encodeName(target.absolutePath());
    FolderSync folder(folderName);
    if (!folder.isOpen()) failWrite(path, rt::systemErrorText(errno));
    // Until it has the target's permissions the new file is its owner's alone.
    QByteArray temporary;
    const int fd = openTemporaryBeside(folderName, exists || permissionsFrom ? 0600 : 0666, temporary);
    if (fd < 0) failWrite(path, rt::systemErrorText(errno));
    // Every step is checked before the rename, since renaming after a failed write would put
    // a short file in place.
    QString reason = writeAndSync(fd, bytes);
    if (reason.isEmpty() && permissionsFrom && !keepPermissions(*permissionsFrom, fd))
        reason = QStringLiteral("permissions not kept: ") + rt::systemErrorText(errno);
    else if (reason.isEmpty() && !permissionsFrom && exists && ::fchmod(fd, existing.st_mode & 0777) != 0)
        reason = QStringLiteral("permissions not kept: ") + rt::systemErrorText(errno);
    // The file written, as it is before anything else can reach it under the target's name.
    struct stat own {};
    if (reason.isEmpty() && written) {
        if (::fstat(fd, &own) == 0) *written = detail::stampOf(own);
        else reason = rt::systemErrorText(errno);
    }
    reason = closeChecked(fd, reason);
    const WriteHolds& holds = writeHolds();
    if (reason.isEmpty() && holds.afterSync) holds.afterSync(path);
    // Another program may have written the target while this file was written and synced. A
    // stamp that moved over the same bytes (a file system that tells a name's stamp late) is
    // no change: the bytes are read only then.
    if (reason.isEmpty() && expected && stampAt(finalName) != *expected && !holdsBytes(finalPath, expectedBytes)) {
        ::unlink(temporary.constData());
        qCInfo(rt::lcFiles).noquote() << "not written:" << path << "- it changed while the new file was written";
        return false;
    }
    if (reason.isEmpty() && ::rename(temporary.constData(), finalName.constData()) != 0)
        reason = rt::systemErrorText(errno);
    if (!reason.isEmpty()) {
        ::unlink(temporary.constData());
        failWrite(path, reason);
    }
    // Renamed, the file holds the new bytes; until its folder is synced the old file may still
    // come back after a power cut, so the write is not done before. A sync that fails leaves
    // the new file in place: the caller learns that it is there.
    if (holds.beforeFolderSync) holds.beforeFolderSync(path);
    reason = folder.sync();
    if (!reason.isEmpty()) {
        qCWarning(rt::lcFiles).noquote() << "written, but not made durable:" << path
                                         << "- its folder could not be synced:" << reason;
        throw NotDurable(path, {true, written ? *written : Platform::FileStamp{}, 0});
    }
    if (holds.afterRename) holds.afterRename(path);
    return true;
}

} // namespace

void Platform::writeTextsTogether(const QVector<QPair<QString, QString>>& files, const QStringList& targets)
{
    QVector<QPair<QString, QByteArray>> bytes;
    bytes.reserve(files.size());
    for (const auto& file : files) bytes.append({file.first, windows1251With(file.second, "\r\n")});
    writeFilesTogether(bytes, targets);
}

WriteHolds& writeHolds()
{
    static WriteHolds holds;
    return holds;
}

MendHolds& mendHolds()
{
    static MendHolds holds;
    return holds;
}

void writeFileWhole(const QString& path, const QByteArray& bytes) { writeWhole(path, bytes, nullptr); }

quint64 Platform::digestOf(const QByteArray& bytes)
{
    // Any fixed seed: the digests are compared within one run of the program.
    return quint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0x4b5044));
}

Platform::Replacement Platform::replaceText(const QString& path, const QString& text,
                                            const std::optional<FileStamp>& expected,
                                            std::optional<quint64> expectedBytes)
{
    // The line end goes on the bytes: a long text is not copied to end it.
    const QByteArray bytes = windows1251With(text, "\r\n");
    Replacement done;
    try {
        done.written = writeWhole(path, bytes, nullptr, expected, &done.stamp, expectedBytes);
    } catch (NotDurable& notDurable) {
        notDurable.done.digest = digestOf(bytes);
        throw;
    }
    if (done.written) done.digest = digestOf(bytes);
    return done;
}

LinkEnd whereLinksLead(const QString& path)
{
    LinkEnd end;
    QByteArray at = QFile::encodeName(path);
    // The system follows at most 40 links in one name (MAXSYMLINKS): a chain longer is a loop.
    constexpr int MostLinks = 40;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(at.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (links == MostLinks) {
            end.error = ELOOP;
            return end;
        }
        QByteArray target(qMax<qsizetype>(st.st_size, 255) + 1, '\0');
        const ssize_t n = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            end.error = n < 0 ? errno : ENAMETOOLONG;
            return end;
        }
        target.truncate(n);
        if (target.isEmpty()) {
            end.error = ENOENT;
            return end;
        }
        end.linked = true;
        if (target.startsWith('/')) {
            at = target;
        } else {
            const qsizetype slash = at.lastIndexOf('/');
            at = (slash < 0 ? QByteArray(".") : at.left(slash)) + '/' + target;
        }
    }
    if (!end.linked) {
        end.path = path;
        return end;
    }
    // The folder as the system resolves it: a link or ".." in the chain's own folder part leads
    // where the system takes it, never where the text of the path would.
    const qsizetype slash = at.lastIndexOf('/');
    const QByteArray name = at.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..") {
        end.error = EISDIR;
        return end;
    }
    const QByteArray folderPart = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : at.left(slash);
    char* folder = ::realpath(folderPart.constData(), nullptr);
    if (!folder) {
        end.error = errno;
        return end;
    }
    const QByteArray resolved(folder);
    ::free(folder);
    end.path = QFile::decodeName(resolved == "/" ? resolved + name : resolved + '/' + name);
    return end;
}

bool writeFileNew(const QString& path, const QByteArray& bytes, Platform::FileStamp* made)
{
    const QFileInfo target(path);
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray folderName = QFile::encodeName(target.absolutePath());
    FolderSync folder(folderName);
    if (!folder.isOpen()) failWrite(path, rt::systemErrorText(errno));
    // The bytes go to a hidden file of their own beside the target, flushed and synced; the
    // target's name is then given to that file by a link, which fails when anything holds the
    // name (a link leading nowhere too), so nothing is ever opened or replaced under it. A new
    // file gets the rights any file made here gets.
    QByteArray temporary;
    const int fd = openTemporaryBeside(folderName, 0666, temporary);
    if (fd < 0) failWrite(path, rt::systemErrorText(errno));
    QString reason = writeAndSync(fd, bytes);
    // The file made, as it is before anything else can reach it under the target's name (the
    // link and the temporary name's removal move only its change time).
    struct stat own {};
    if (reason.isEmpty() && ::fstat(fd, &own) != 0) reason = rt::systemErrorText(errno);
    reason = closeChecked(fd, reason);
    bool named = false;
    if (reason.isEmpty()) {
        if (::link(temporary.constData(), finalName.constData()) == 0) {
            ::unlink(temporary.constData());
            named = true;
        } else if (errno == EEXIST) {
            ::unlink(temporary.constData());
            return false;
        } else {
            const int linkError = errno;
            // A file system without links: the file is renamed, never over another.
            if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, finalName.constData(), RENAME_NOREPLACE) == 0)
                named = true;
            else if (errno == EEXIST) {
                ::unlink(temporary.constData());
                return false;
            } else {
                reason = rt::systemErrorText(errno == EINVAL || errno == ENOSYS ? linkError : errno);
            }
        }
    }
    if (!named) {
        ::unlink(temporary.constData());
        failWrite(path, reason);
    }
    const WriteHolds& holds = writeHolds();
    if (holds.beforeFolderSync) holds.beforeFolderSync(path);
    // Once linked, the name is the file's: another program may open it and write into it at
    // any moment, so nothing takes the name back. A folder that cannot be synced leaves the file
    // made, only not durable: the caller learns that it is there.
    if (made) *made = detail::stampOf(own);
    reason = folder.sync();
    if (!reason.isEmpty()) {
        qCWarning(rt::lcFiles).noquote() << "written, but not made durable:" << path
                                         << "- its folder could not be synced:" << reason;
        throw NotDurable(path, {true, detail::stampOf(own), Platform::digestOf(bytes)});
    }
    if (holds.afterRename) holds.afterRename(path);
    return true;
}

bool Platform::exists(const QString& path) { return QFileInfo::exists(path); }
bool Platform::isFolder(const QString& path) { return QFileInfo(path).isDir(); }

bool Platform::isNormalFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && !fi.fileName().startsWith(u'.');
}

bool Platform::isExecutable(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

bool wildcardMatch(const QString& mask, const QString& name, Qt::CaseSensitivity cs)
{
    auto same = [cs](QChar a, QChar b) {
        return a == b || (cs == Qt::CaseInsensitive && a.toCaseFolded() == b.toCaseFolded());
    };
    // Iterative matcher with back-tracking on the last "*".
    qsizetype m = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || same(mask[m], name[n]))) { ++m; ++n; }
        else if (m < mask.size() && mask[m] == u'*') { star = m++; mark = n; }
        else if (star >= 0) { m = star + 1; n = ++mark; }
        else return false;
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    return m == mask.size();
}

namespace detail {

bool entryName(const char* bytes, QString& name)
{
    const char* c = bytes;
    while (*c && uchar(*c) < 0x80) ++c;
    if (!*c) {
        name = QString::fromLatin1(bytes, c - bytes);
        return true;
    }
    name = QFile::decodeName(bytes);
    return QFile::encodeName(name) == bytes;
}

QString shownEntryName(const QByteArray& bytes)
{
    const QString& table = windows1251Table();
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar lead = uchar(bytes[i]);
        // The length of the UTF-8 sequence the byte begins, 0 when it begins none.
        const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        bool sequence = length > 0 && i + length <= bytes.size();
        for (int k = 1; sequence && k < length; ++k) sequence = (uchar(bytes[i + k]) & 0xC0) == 0x80;
        const QString decoded = sequence ? QString::fromUtf8(bytes.constData() + i, length) : QString();
        if (sequence && !decoded.contains(QChar(QChar::ReplacementCharacter))) {
            out += decoded;
            i += length;
        } else {
            out += table[lead];
            ++i;
        }
    }
    return out;
}

} // namespace detail

namespace {

using detail::stampOf;

// Looks at every entry (by name, relative to the open folder: no walk of the whole path) and
// keeps its stat in st; ok[i] tells whether entry i is a regular file. A large folder is looked
// at by several threads at once: each look waits on the kernel, not on the others. A thread
// that cannot be had leaves its share to this one.
void lookAtEntries(int folderFd, const std::vector<QByteArray>& entries, std::vector<struct stat>& st,
                   std::vector<char>& ok)
{
    st.assign(entries.size(), {});
    ok.assign(entries.size(), 0);
    auto look = [&](size_t from, size_t step) {
        for (size_t i = from; i < entries.size(); i += step)
            ok[i] = ::fstatat(folderFd, entries[i].constData(), &st[i], 0) == 0 && S_ISREG(st[i].st_mode);
    };
    constexpr size_t perThread = 1024;
    const size_t threads = std::min<size_t>({entries.size() / perThread, std::thread::hardware_concurrency(), 8});
    if (threads < 2) {
        look(0, 1);
        return;
    }
    std::vector<std::jthread> pool;   // joined when it goes, however this ends
    pool.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(look, t, threads);
        } catch (const std::system_error&) {
            look(t, threads);
        }
    }
    look(0, threads);
}

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Removes the entry name of the folder open as fd when it is a temporary file of a write cut
// short: a plain file of this user's (a link, a folder or another user's file that happens to
// have such a name is not one of the writers'). True when it went.
bool removeTemporary(int fd, const char* name, const QString& folder)
{
    struct stat st {};
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    const QString path = folder + u'/' + QString::fromLatin1(name);
    if (::unlinkat(fd, name, 0) != 0) {
        const int why = errno;
        qCWarning(rt::lcFiles).noquote() << "cannot remove the temporary file" << path << "-" << rt::systemErrorText(why);
        return false;
    }
    qCInfo(rt::lcFiles).noquote() << "removed" << path << QStringLiteral("(%1 bytes),").arg(qint64(st.st_size))
                                  << "left by a write that was cut short";
    return true;
}

// The normal files of a folder matching mask, in the directory's own order, each with its
// stamp when stamps is given. A regular file needs no further look for the names alone; a link
// or an entry of unknown type is looked at through the link. Files whose names are not UTF-8
// are left out (and named in leftOut when given). With sweep, the temporary files of writes cut
// short go on the way (removeLeftoverTemporaries).
QStringList scanFolder(const QString& folder, const QString& mask, Qt::CaseSensitivity cs,
                       QList<Platform::FileStamp>* stamps, QSet<QByteArray>* volatileNames,
                       QList<QByteArray>* leftOut, bool sweep = false)
{
    QStringList out;
    const std::unique_ptr<DIR, FolderCloser> dir(::opendir(QFile::encodeName(folder).constData()));
    if (!dir) return out;
    QStringList looked;
    std::vector<QByteArray> entries;
    std::vector<char> linked, usable;
    // While a journal of a write together is there, no temporary goes before its mend.
    if (sweep) sweep = together::sweepAllowed(QFile::encodeName(folder));
    while (const dirent* e = ::readdir(dir.get())) {
        if (e->d_name[0] == '.') {
            if (sweep && isWriterTemporaryName(e->d_name))
                removeTemporary(::dirfd(dir.get()), e->d_name, folder);
            continue;
        }
        const bool look = stamps || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
        if (!look && e->d_type != DT_REG) continue;
        QString name;
        const bool named = detail::entryName(e->d_name, name);
        if (!wildcardMatch(mask, name, cs)) continue;
        if (look) {
            looked.append(name);
            entries.emplace_back(e->d_name);
            linked.push_back(e->d_type == DT_LNK || e->d_type == DT_UNKNOWN);
            usable.push_back(named);
        } else if (named) {
            out.append(name);
        } else if (leftOut) {
            leftOut->append(QByteArray(e->d_name));
        }
    }
    std::vector<struct stat> st;
    std::vector<char> ok;
    lookAtEntries(::dirfd(dir.get()), entries, st, ok);
    for (size_t i = 0; i < entries.size(); ++i) {
        // A change through a link, or through another name of the file, is not told to this
        // folder: such entries are looked at again on every listing, a link leading nowhere
        // (yet) too.
        if (volatileNames && usable[i] && (linked[i] || (ok[i] && st[i].st_nlink > 1)))
            volatileNames->insert(entries[i]);
        if (!ok[i]) continue;
        if (!usable[i]) {
            if (leftOut) leftOut->append(entries[i]);
            continue;
        }
        out.append(looked[qsizetype(i)]);
        if (stamps) stamps->append(stampOf(st[i]));
    }
    return out;
}

} // namespace

int removeLeftoverTemporaries(const QString& folder)
{
    const std::unique_ptr<DIR, FolderCloser> dir(::opendir(QFile::encodeName(folder).constData()));
    if (!dir) return 0;
    // The files a journal of a write together may name stay until its mend has succeeded.
    if (!together::sweepAllowed(QFile::encodeName(folder))) {
        qCWarning(rt::lcFiles).noquote() << "no leftover swept in" << folder
                                         << "- it holds the journal of a write together, not mended yet";
        return 0;
    }
    int removed = 0;
    while (const dirent* e = ::readdir(dir.get()))
        if (isWriterTemporaryName(e->d_name) && removeTemporary(::dirfd(dir.get()), e->d_name, folder))
            ++removed;
    return removed;
}

Platform::Platform() : journal_(std::make_unique<FolderJournal>()) {}

Platform::~Platform() = default;

QStringList Platform::listFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
    // The folder the journal keeps for this mask needs no look of its own.
    if (auto held = journal_->listing(folder, mask, cs, false)) {
        noteLeftOut(folder, journal_->takeLeftOut());
        return held->names;
    }
    QList<QByteArray> leftOut;
    QStringList out = scanFolder(folder, mask, cs, nullptr, nullptr, &leftOut, sweep_.remove(folder));
    noteLeftOut(folder, leftOut);
    std::sort(out.begin(), out.end(), byName);
    return out;
}

namespace {

// The names sorted by name, each with its stamp.
Platform::StampedNames sortedByName(const QStringList& names, const QList<Platform::FileStamp>& stamps)
{
    QList<qsizetype> order(names.size());
    for (qsizetype i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return byName(names[a], names[b]); });
    Platform::StampedNames out;
    out.names.reserve(names.size());
    out.stamps.reserve(names.size());
    for (const qsizetype i : order) {
        out.names.append(names[i]);
        out.stamps.append(stamps[i]);
    }
    return out;
}

} // namespace

Platform::StampedNames Platform::listStampedFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
    if (auto held = journal_->listing(folder, mask, cs, true)) {
        noteLeftOut(folder, journal_->takeLeftOut());
        return *held;
    }
    const bool kept = journal_->begin(folder, mask, cs);
    QList<FileStamp> stamps;
    QSet<QByteArray> volatileNames;
    QList<QByteArray> leftOut;
    const QStringList names = scanFolder(folder, mask, cs, &stamps, &volatileNames, &leftOut, sweep_.remove(folder));
    noteLeftOut(folder, leftOut);
    StampedNames out = sortedByName(names, stamps);
    if (kept) journal_->keep(out, volatileNames);
    return out;
}

std::optional<Platform::StampedNames> Platform::changedSinceStampedListing(const QString& folder, const QString& mask,
                                                                           Qt::CaseSensitivity cs)
{
    return journal_->changedSinceStamped(folder, mask, cs);
}

void Platform::lookAgainAt(const QString& folder, const QString& name) { journal_->lookAgainAt(folder, name); }

QStringList Platform::listFolders(const QString& folder)
{
    // Sub-folders (links to folders included) not hidden, whose names lead back to them; the
    // others are left out like such files.
    QStringList out;
    QList<QByteArray> leftOut;
    const std::unique_ptr<DIR, FolderCloser> dir(::opendir(QFile::encodeName(folder).constData()));
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir.get())) {
        if (e->d_name[0] == '.') continue;
        struct stat st {};
        const bool isFolder = e->d_type == DT_DIR ||
            ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) && ::fstatat(::dirfd(dir.get()), e->d_name, &st, 0) == 0
             && S_ISDIR(st.st_mode));
        if (!isFolder) continue;
        QString name;
        if (detail::entryName(e->d_name, name)) out.append(name);
        else leftOut.append(QByteArray(e->d_name));
    }
    noteLeftOut(folder, leftOut);
    std::sort(out.begin(), out.end(), byName);
    return out;
}

void Platform::copyFile(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile()) rt::raise(rt::ErrFileNotFound, from);
    QFile src(from);
    const QByteArray bytes = src.open(QIODevice::ReadOnly) ? src.readAll() : QByteArray();
    if (!src.isOpen() || src.error() != QFileDevice::NoError) {
        qCWarning(rt::lcFiles).noquote() << "cannot copy" << from << "-" << src.errorString();
        rt::raise(rt::ErrPathAccess, from);
    }
    writeWhole(to, bytes, &src);
}

void Platform::removeFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) rt::raise(rt::ErrFileNotFound, path);
    QFile file(path);
    if (!file.remove()) {
        qCWarning(rt::lcFiles).noquote() << "cannot remove" << path << "-" << file.errorString();
        rt::raise(rt::ErrPermissionDenied, path);
    }
}

void Platform::makeFolder(const QString& path)
{
    if (QFileInfo::exists(path) || !QDir().mkdir(path)) rt::raise(rt::ErrPathAccess, path);
}

QDateTime Platform::lastModified(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists()) rt::raise(rt::ErrFileNotFound, path);
    return fi.lastModified();
}

Platform::FileStamp Platform::fileStamp(const QString& path)
{
    // Straight from the file system: a local time would read the time zone for every file.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) rt::raise(rt::ErrFileNotFound, path);
    return stampOf(st);
}

void Platform::sweepAtNextLook(const QString& folder) { sweep_.insert(folder); }

void Platform::sweepNowIfAsked(const QString& folder)
{
    if (sweep_.remove(folder)) removeLeftoverTemporaries(folder);
}

QStringList Platform::takeNamesLeftOut() { return std::exchange(leftOut_, {}); }

void Platform::noteLeftOut(const QString& folder, const QList<QByteArray>& names)
{
    for (const QByteArray& name : names) {
        const QByteArray key = QFile::encodeName(folder) + '/' + name;
        if (leftOutSeen_.contains(key)) continue;
        leftOutSeen_.insert(key);
        const QString shownFolder = folder.endsWith(u'/') ? folder.chopped(1) : folder;
        leftOut_.append(shownFolder + u'/' + detail::shownEntryName(name));
    }
}

void tellNamesLeftOut(Platform& p, const QString& title)
{
    const QStringList paths = p.takeNamesLeftOut();
    if (paths.isEmpty()) return;
    constexpr qsizetype Shown = 10;
    QString list = paths.mid(0, Shown).join(rt::CrLf);
    if (paths.size() > Shown) list += rt::CrLf + QStringLiteral("… и ещё %1").arg(paths.size() - Shown);
    const bool one = paths.size() == 1;
    p.msgBox((one ? QStringLiteral("Этот файл не показан: его имя записано не в кодировке UTF-8 (так бывает с файлами "
                                   "из архивов, сделанных в Windows), и программа не может открыть его по имени:")
                  : QStringLiteral("Эти файлы не показаны: их имена записаны не в кодировке UTF-8 (так бывает с "
                                   "файлами из архивов, сделанных в Windows), и программа не может открыть их по "
                                   "имени:")) +
                 rt::CrLf + rt::CrLf + list + rt::CrLf + rt::CrLf +
                 (one ? QStringLiteral("Переименуйте его, чтобы программа могла с ним работать.")
                      : QStringLiteral("Переименуйте их, чтобы программа могла с ними работать.")),
             rt::vbOKOnly + rt::vbExclamation, title);
}

QDateTime Platform::modifiedTime(const FileStamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000);
}

void Platform::endProgram() { end(0); }

void Platform::failProgram() { end(1); }

void Platform::failProgram(const QString& text, int style, const QString& title)
{
    failing_ = true;
    msgBox(text, style, title);
    end(1);
}

void Platform::end(int status)
{
    // The first ending decides the status; a later one (a window closing on the way out) keeps it.
    if (!ended_) exitStatus_ = status;
    ended_ = true;
    onProgramEnded();
    throw ProgramEnded();
}

} // namespace platform
