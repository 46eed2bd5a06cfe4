#include "platform/Platform.h"

#include "runtime/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <unistd.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace platform {

QString fromWindows1251(const QByteArray& bytes)
{
    auto decode = QStringDecoder("windows-1251");
    return decode(bytes);
}

namespace {

// Gives the new copy (still unnamed, before it replaces the target) the source's permissions,
// so a program stays executable; its owner may always write it, so a later copy or save can
// replace it.
bool keepPermissions(QFile& source, QSaveFile& copy)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::fstat(source.handle(), &st) != 0) return false;
    return ::fchmod(copy.handle(), (st.st_mode & 0777) | S_IWUSR) == 0;
#else
    Q_UNUSED(source);
    Q_UNUSED(copy);
    return true;
#endif
}

// Whether Windows-1251 holds the character: the 256 characters its bytes decode to.
bool inWindows1251(char32_t c)
{
    static const QSet<char32_t> held = [] {
        QSet<char32_t> set;
        QByteArray all(256, 0);
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        for (const char32_t u : fromWindows1251(all).toUcs4())
            if (u != 0xFFFD) set.insert(u);
        return set;
    }();
    return c < 0x80 || held.contains(c);
}

// Calls visit(codePoint, text of that character) for every character of text.
template <class Visit>
void forEachCharacter(const QString& text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text[i + 1]), text.mid(i, 2));
            ++i;
        } else {
            visit(char32_t(c.unicode()), QString(c));
        }
    }
}

} // namespace

QByteArray toWindows1251(const QString& text)
{
    QString held;
    held.reserve(text.size());
    forEachCharacter(text, [&](char32_t u, const QString& c) { held += inWindows1251(u) ? c : QStringLiteral("?"); });
    auto encode = QStringEncoder("windows-1251");
    return encode(held);
}

QStringList charactersOutsideWindows1251(const QString& text)
{
    QStringList out;
    forEachCharacter(text, [&](char32_t u, const QString& c) {
        if (!inWindows1251(u) && !out.contains(c)) out.append(c);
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

QString Platform::readText(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile()) rt::raise(rt::ErrFileNotFound, path);
    if (!f.open(QIODevice::ReadOnly)) rt::raise(rt::ErrPathAccess, path);
    return fromWindows1251(f.readAll());
}

QStringList Platform::readLines(const QString& path) { return rt::ReadLines(readText(path)); }

QString Platform::readTextHead(const QString& path, qint64 maxBytes)
{
    QFile f(path);
    if (!QFileInfo(path).isFile()) rt::raise(rt::ErrFileNotFound, path);
    if (!f.open(QIODevice::ReadOnly)) rt::raise(rt::ErrPathAccess, path);
    return fromWindows1251(f.read(maxBytes));
}

QStringList Platform::readFirstLines(const QString& path, int count)
{
    // One byte is one character, so a head cut anywhere decodes as the file's start. Its
    // first count lines are whole once count line ends lie in it, or when it is the whole file.
    constexpr qint64 HeadBytes = 4096;
    const QString head = readTextHead(path, HeadBytes);
    const QString text = head.size() < HeadBytes || head.count(u'\r') >= count ? head : readText(path);
    QStringList lines = rt::ReadLines(text);
    if (lines.size() > count) lines.resize(count);
    return lines;
}

void Platform::writeText(const QString& path, const QString& text) { writeRaw(path, text + rt::CrLf); }

void Platform::writeRaw(const QString& path, const QString& text)
{
    writeFileWhole(path, toWindows1251(text));
}

namespace {

// Writes bytes to path whole or not at all; with permissionsFrom, the new file takes that
// open file's permissions before it replaces the target.
void writeWhole(const QString& path, const QByteArray& bytes, QFile* permissionsFrom)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) rt::raise(rt::ErrPathAccess, path);
    // A short file only fills the device's buffer: the disk's refusal shows first in the
    // flush, and on some file systems only in the sync. Every step is checked before the
    // rename, since committing after a failed flush would put an empty file in place.
    const bool written = f.write(bytes) == bytes.size() && f.flush() && ::fsync(f.handle()) == 0 &&
                         f.error() == QFileDevice::NoError &&
                         (!permissionsFrom || keepPermissions(*permissionsFrom, f));
    if (!written) {
        f.cancelWriting();   // the temporary file goes with f
        rt::raise(rt::ErrPathAccess, path);
    }
    if (!f.commit()) rt::raise(rt::ErrPathAccess, path);
}

} // namespace

void writeFileWhole(const QString& path, const QByteArray& bytes) { writeWhole(path, bytes, nullptr); }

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

QStringList Platform::listFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
    QStringList out;
    // The directory's own entries: a regular file needs no further look, a link or an entry of
    // unknown type is looked at through the link.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            regular = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular) continue;
        const QString name = QFile::decodeName(e->d_name);
        if (wildcardMatch(mask, name, cs)) out.append(name);
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return out;
}

QStringList Platform::listFolders(const QString& folder)
{
    QStringList out = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return out;
}

void Platform::copyFile(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile()) rt::raise(rt::ErrFileNotFound, from);
    QFile src(from);
    if (!src.open(QIODevice::ReadOnly)) rt::raise(rt::ErrPathAccess, from);
    const QByteArray bytes = src.readAll();
    if (src.error() != QFileDevice::NoError) rt::raise(rt::ErrPathAccess, from);
    writeWhole(to, bytes, &src);
}

void Platform::removeFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) rt::raise(rt::ErrFileNotFound, path);
    if (!QFile::remove(path)) rt::raise(rt::ErrPermissionDenied, path);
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
    return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

void Platform::endProgram()
{
    ended_ = true;
    onProgramEnded();
    throw ProgramEnded();
}

} // namespace platform
