#include "platform/Platform.h"

#include "platform/FolderJournal.h"

#include "runtime/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <thread>
#include <vector>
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

namespace {

using detail::byName;
using detail::stampOf;

// Looks at every entry (by name, relative to the open folder: no walk of the whole path) and
// keeps its stat in st; ok[i] tells whether entry i is a regular file. A large folder is looked
// at by several threads at once: each look waits on the kernel, not on the others.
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
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(look, t, threads);
    look(0, threads);
    for (std::thread& t : pool) t.join();
}

// The normal files of a folder matching mask, in the directory's own order, each with its
// stamp when stamps is given. A regular file needs no further look for the names alone; a link
// or an entry of unknown type is looked at through the link.
QStringList scanFolder(const QString& folder, const QString& mask, Qt::CaseSensitivity cs,
                       QList<Platform::FileStamp>* stamps, QSet<QByteArray>* volatileNames)
{
    QStringList out;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return out;
    QStringList looked;
    std::vector<QByteArray> entries;
    std::vector<char> linked;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const bool look = stamps || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
        if (!look && e->d_type != DT_REG) continue;
        const QString name = QFile::decodeName(e->d_name);
        if (!wildcardMatch(mask, name, cs)) continue;
        if (look) {
            looked.append(name);
            entries.emplace_back(e->d_name);
            linked.push_back(e->d_type == DT_LNK || e->d_type == DT_UNKNOWN);
        } else {
            out.append(name);
        }
    }
    std::vector<struct stat> st;
    std::vector<char> ok;
    lookAtEntries(::dirfd(dir), entries, st, ok);
    ::closedir(dir);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!ok[i]) continue;
        out.append(looked[qsizetype(i)]);
        if (stamps) stamps->append(stampOf(st[i]));
        // A change through a link or another name of the file is not told to this folder.
        if (volatileNames && (linked[i] || st[i].st_nlink > 1)) volatileNames->insert(entries[i]);
    }
    return out;
}

} // namespace

Platform::Platform() : journal_(std::make_unique<FolderJournal>()) {}

Platform::~Platform() = default;

QStringList Platform::listFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
    // The folder the journal keeps for this mask needs no look of its own.
    if (auto held = journal_->listing(folder, mask, cs)) return held->names;
    QStringList out = scanFolder(folder, mask, cs, nullptr, nullptr);
    std::sort(out.begin(), out.end(), byName);
    return out;
}

Platform::StampedNames Platform::listStampedFiles(const QString& folder, const QString& mask, Qt::CaseSensitivity cs)
{
    if (auto held = journal_->listing(folder, mask, cs)) return *held;
    const bool kept = journal_->begin(folder, mask, cs);
    QList<FileStamp> stamps;
    QSet<QByteArray> volatileNames;
    const QStringList names = scanFolder(folder, mask, cs, &stamps, &volatileNames);
    QList<qsizetype> order(names.size());
    for (qsizetype i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return byName(names[a], names[b]); });
    StampedNames out;
    out.names.reserve(names.size());
    out.stamps.reserve(names.size());
    for (const qsizetype i : order) {
        out.names.append(names[i]);
        out.stamps.append(stamps[i]);
    }
    if (kept) journal_->keep(out, volatileNames);
    return out;
}

QStringList Platform::listFolders(const QString& folder)
{
    QStringList out = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(out.begin(), out.end(), byName);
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
    return stampOf(st);
}

QDateTime Platform::modifiedTime(const FileStamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.modifiedNs / 1000000);
}

void Platform::endProgram()
{
    ended_ = true;
    onProgramEnded();
    throw ProgramEnded();
}

} // namespace platform
