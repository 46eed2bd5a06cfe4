// Files written together as one transaction, and the journal that mends them when such a write
// did not end (platform/FilesTogether.h).
#include "platform/FilesTogether.h"

#include "platform/Platform.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// XXH3 inline, from its header alone.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace platform {

using namespace writer;

namespace {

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

// Whether st is of a regular file of the user's own: the only kind a mend acts on.
bool ownRegular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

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

// Reads fd to its end, handing each part to take, and closes it: false with errno set when a
// read fails, EFBIG when the file holds more than limit bytes (no more than limit + 1 read).
template <class Take>
bool readClosing(int fd, qint64 limit, Take take)
{
    char buffer[65536];
    qint64 got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size_t(std::min<qint64>(qint64(sizeof buffer), limit + 1 - got)));
        if (n < 0 && errno == EINTR) continue;
        int why = n < 0 ? errno : 0;
        if (n > 0 && (got += n) > limit) why = EFBIG;
        if (why != 0 || n == 0) {
            ::close(fd);
            errno = why;
            return why == 0;
        }
        take(QByteArrayView(buffer, n));
    }
}

// The digests a journal records of a file: SHA-1 (format 2), or XXH3 of 128 bits (format 3),
// which tells a changed or damaged file as surely and costs a write that notes the old and the
// new files a fraction of what the old files' SHA-1 alone did.
enum class DigestKind { Sha1, Xxh128 };
constexpr DigestKind FileDigest = DigestKind::Xxh128;

// The digest of bytes handed in parts, in hex (the XXH3 one as xxhsum -H2 shows it).
class Digester {
public:
    explicit Digester(DigestKind kind) : kind_(kind)
    {
        XXH3_INITSTATE(&state_);
        XXH3_128bits_reset(&state_);
    }
    void addData(QByteArrayView part)
    {
        if (kind_ == DigestKind::Sha1) sha1_.addData(part);
        else XXH3_128bits_update(&state_, part.data(), size_t(part.size()));
    }
    QByteArray hex()
    {
        if (kind_ == DigestKind::Sha1) return sha1_.result().toHex();
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state_));
        return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest).toHex();
    }
    static qsizetype hexLength(DigestKind kind) { return kind == DigestKind::Sha1 ? 40 : 32; }

private:
    DigestKind kind_;
    QCryptographicHash sha1_{QCryptographicHash::Sha1};
    XXH3_state_t state_;
};

// What a file holds, as a journal records it: its size and the digest of its bytes (hex), of
// the kind given; size -1 where it is not known.
struct Contents {
    qint64 size = -1;
    QByteArray digest;
    DigestKind kind = FileDigest;
    bool known() const { return size >= 0; }
    bool operator==(const Contents&) const = default;
};

Contents contentsOfBytes(const QByteArray& bytes)
{
    Digester digester(FileDigest);
    digester.addData(bytes);
    return {bytes.size(), digester.hex(), FileDigest};
}

// The contents of the regular file at name, its digest of the kind given; false with errno set when
// it cannot be read whole, EFBIG when it is larger than any file the program reads
// (Platform::MaxReadBytes: nothing read then).
bool contentsOf(const QByteArray& name, Contents& out, DigestKind kind = FileDigest)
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

// Whether the regular file at name (of the user's own, where own) holds just what is recorded:
// its size is compared first, so that a file of another size is never read.
bool holds(const QByteArray& name, const Contents& recorded, bool own = false)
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

// Syncs the folder; the system's reason (logged) when it could not be synced, "" when it was.
QString syncFolderWhy(const QByteArray& name)
{
    FolderSync folder(name);
    const QString reason = folder.isOpen() ? folder.sync() : rt::systemErrorText(errno);
    if (!reason.isEmpty())
        qCWarning(rt::lcFiles).noquote() << "cannot sync the folder" << QFile::decodeName(name) << "-" << reason;
    return reason;
}

bool syncFolder(const QByteArray& name) { return syncFolderWhy(name).isEmpty(); }

// One file of a write together (writeFilesTogether).
struct TogetherFile {
    QString path;
    QByteArray finalName, temporary, kept; // full names; kept: the old file, put aside
    QByteArray name;                       // the target's name in the folder
    Contents old, fresh;                   // what the kept file and the new one hold
    bool existed = false;
    bool renamed = false;
};

// A copy of bytes beside the files in folder, synced, under a writer's name (its full name in
// name). The system's reason when it cannot be made (nothing left then), "" when it is.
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

// Keeps the file at name under a name of its own beside it, so that it can be put back: a
// second link to it, or, where the file system has none, a copy of its bytes, synced, since the
// journal may name it after a kill or a power cut; what it holds goes to file.old. A file of
// another user's is copied too: a mend acts only on files of the user's own. The system's reason
// when it cannot be kept, "" when it is.
QString keepAside(TogetherFile& file, const QByteArray& folder)
{
    struct stat st {};
    const bool own = ::lstat(file.finalName.constData(), &st) == 0 && ownRegular(st);
    if (own && madeBeside(folder, file.kept, [&](const QByteArray& name) {
            return ::link(file.finalName.constData(), name.constData()) == 0;
        })) {
        if (contentsOf(file.kept, file.old)) return QString();
        return rt::systemErrorText(errno);
    }
    file.kept.clear();
    QByteArray old;
    try {
        old = readFileBytes(file.path, -1);
    } catch (const rt::RuntimeError&) {
        return rt::systemErrorText(EIO);
    }
    const QString reason = copyBeside(folder, old, file.kept);
    if (reason.isEmpty()) file.old = contentsOfBytes(old);
    return reason;
}

// ---- The journal of a write together ------------------------------------------------------
// A write together names, in a journal in the folder of its files, every new file and every old
// file it kept aside, with what each holds, before its first rename; the journal's removal, once
// every rename is made and synced, is the write's commit. A journal found later (the program
// killed, a put-back refused, a power cut) makes the files all old again, or, where an old one
// is lost, all new; never apart.
//
// The journal names each file by its name in the journal's own folder, so that a folder copied
// or moved mends where it is; a mend acts only on the names its caller allows and on the
// writer's temporaries, and on nothing at all before it has checked every entry.

constexpr char JournalName[] = ".kp-journal";
// The first line, then the format: 1 (full paths, no record of the kept files' bytes), 2 (the
// kept files' sizes and SHA-1), 3 (the new files' too; each file's digest XXH3-128), 4 (as 3,
// the journal written whole under a writer's name first and only then given its own name).
constexpr char JournalFirstLine[] = "KiporaKR files written together ";
constexpr char JournalFormat[] = "4";
// The first format whose journal gets its name only once it is whole and synced: one of it cut
// short was damaged after it was written, renames may have followed it.
constexpr int JournalNamedWhole = 4;
// No journal this program writes comes near this: it names at most a few files, of names a
// folder allows.
constexpr qint64 JournalMaxBytes = 256 * 1024;

QByteArray journalPath(const QByteArray& folder) { return folder + '/' + JournalName; }

QByteArray nameIn(const QByteArray& name) { return name.mid(name.lastIndexOf('/') + 1); }

// One file a journal names, by its names in the journal's folder: its target, the new file
// beside it, the old file kept aside (empty where there was none), what that held (unknown for
// a journal of format 1) and what the new file holds (unknown before format 3).
struct JournalEntry {
    QByteArray target, temporary, kept;
    Contents old, fresh;
};

// A name of a file in the folder itself: no folder part, not "." or "..".
bool plainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

QByteArray contentsFields(const Contents& c)
{
    return c.known() ? QByteArray::number(c.size) + ' ' + c.digest : QByteArray("- -");
}

// The journal's text: a first line, a line per file (its three names, each percent-encoded, "-"
// for no old file; the old file's size and digest, "-" "-" for none; the new file's size and
// digest), and an end line with their number and the SHA-1 of all before it, so that a journal
// cut short (while an older build wrote it in place, or by damage) is told from a whole one.
QByteArray journalText(const std::vector<TogetherFile>& all)
{
    QByteArray body = QByteArray(JournalFirstLine) + JournalFormat + '\n';
    for (const TogetherFile& file : all) {
        body += file.name.toPercentEncoding() + ' ' + nameIn(file.temporary).toPercentEncoding() + ' ';
        body += (file.existed ? nameIn(file.kept).toPercentEncoding() + ' ' + contentsFields(file.old)
                              : QByteArray("- - -")) +
                ' ' + contentsFields(file.fresh) + '\n';
    }
    return body + "end " + QByteArray::number(qint64(all.size())) + ' ' + sha1Hex(body) + '\n';
}

// What a line of a journal, or a field of it, is: as the writer writes it; not so (not this
// program's); or so, but recording a size no file the program reads has (a larger one was never
// read, so never kept aside or written together): damaged.
enum class Read { Good, NotOurs, TooLarge };

// The size and digest (of the kind given) of fields[at] and fields[at + 1], as the writer writes
// them: a size in plain decimal no larger than a file the program reads, the digest's lower-case
// hex digits.
Read contentsField(const QList<QByteArray>& fields, qsizetype at, DigestKind kind, Contents& out)
{
    out.kind = kind;
    bool number = false;
    out.size = fields[at].toLongLong(&number);
    out.digest = fields[at + 1];
    static const QByteArray hex = "0123456789abcdef";
    if (!number || out.size < 0 || fields[at] != QByteArray::number(out.size) ||
        out.digest.size() != Digester::hexLength(kind) ||
        !std::all_of(out.digest.cbegin(), out.digest.cend(), [](char c) { return hex.contains(c); }))
        return Read::NotOurs;
    return out.size <= Platform::MaxReadBytes ? Read::Good : Read::TooLarge;
}

// One line of a journal of the given format as an entry.
Read entryOf(const QByteArray& line, int format, JournalEntry& entry)
{
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != (format == 1 ? 3 : format == 2 ? 5 : 7)) return Read::NotOurs;
    QByteArray names[3];
    for (int i = 0; i < 3; ++i) {
        if (i == 2 && fields[2] == "-") break;
        names[i] = QByteArray::fromPercentEncoding(fields[i]);
        // The first build named each file by its full path: its name is the last part.
        if (format == 1) names[i] = nameIn(names[i]);
        if (!plainName(names[i])) return Read::NotOurs;
    }
    entry = {names[0], names[1], names[2], {}, {}};
    if (format == 1) return Read::Good;
    // No old file: "-" "-". Format 2 records SHA-1.
    const DigestKind kind = format == 2 ? DigestKind::Sha1 : FileDigest;
    const bool noOld = names[2].isEmpty();
    const Read old = noOld ? (fields[3] == "-" && fields[4] == "-" ? Read::Good : Read::NotOurs)
                           : contentsField(fields, 3, kind, entry.old);
    const Read fresh = format == 2 ? Read::Good : contentsField(fields, 5, kind, entry.fresh);
    if (old == Read::NotOurs || fresh == Read::NotOurs) return Read::NotOurs;
    return old == Read::TooLarge || fresh == Read::TooLarge ? Read::TooLarge : Read::Good;
}

// What a journal found is: Torn, cut short (it stops before a whole end line; a build that wrote
// its journal in place, format 3 or before, left one when killed while writing it, before its
// first rename); Whole; or one this program does not act on (Foreign: another user's).
enum class JournalFound { None, Torn, Whole, Unreadable, NotAFile, OtherFormat, NotOwn, Damaged, Foreign };

struct Journal {
    int format = 0;                    // 0 for a torn one cut within its first line
    std::vector<JournalEntry> entries; // of a whole one; of a torn one, its whole lines
    QString why;                       // the system's reason (Unreadable, NotAFile)
    uid_t owner = 0;                   // Foreign: whose it is
};

// The format a first line names: 1–4, -1 for another format, 0 for no journal's first line.
int formatOf(const QByteArray& first)
{
    if (!first.startsWith(JournalFirstLine)) return 0;
    const QByteArray format = first.mid(qsizetype(sizeof JournalFirstLine) - 1);
    return format.size() == 1 && format[0] >= '1' && format[0] <= JournalFormat[0] ? format[0] - '0' : -1;
}

// The journal's text, read no further than JournalMaxBytes: only of a journal of the user's own
// (as the file opened says; owner: whose it is where it is another user's).
JournalFound journalBytes(const QByteArray& folder, QByteArray& text, QString& why, uid_t& owner)
{
    struct stat st {};
    const int fd = openRegular(journalPath(folder), st);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return JournalFound::None;
        why = rt::systemErrorText(error);
        // Another user's that cannot be read is theirs all the same.
        if (error == EACCES && ::lstat(journalPath(folder).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid != ::geteuid()) {
            owner = st.st_uid;
            return JournalFound::Foreign;
        }
        // A link, a folder, a pipe or a device by that name.
        return error == ELOOP || error == EISDIR || error == EINVAL || error == ENXIO ? JournalFound::NotAFile
                                                                                      : JournalFound::Unreadable;
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        owner = st.st_uid;
        return JournalFound::Foreign;
    }
    if (qint64(st.st_size) > JournalMaxBytes) {
        ::close(fd);
        return JournalFound::Damaged;
    }
    if (!readClosing(fd, JournalMaxBytes, [&](QByteArrayView part) { text.append(part); })) {
        if (errno == EFBIG) return JournalFound::Damaged;
        why = rt::systemErrorText(errno);
        return JournalFound::Unreadable;
    }
    return JournalFound::Whole;
}

// The journal in folder: its format and files in journal.
JournalFound readJournal(const QByteArray& folder, Journal& journal)
{
    QByteArray text;
    const JournalFound read = journalBytes(folder, text, journal.why, journal.owner);
    if (read != JournalFound::Whole) return read;
    // A crash may leave the blocks of a file written last as zeros.
    qsizetype used = text.size();
    while (used > 0 && text[used - 1] == '\0') --used;
    text.truncate(used);
    QList<QByteArray> lines = text.split('\n');
    const QByteArray partial = lines.takeLast(); // after the last line end: a line cut short
    const auto isEnd = [](const QByteArray& line) { return line.startsWith("end "); };
    const qsizetype endAt = std::find_if(lines.cbegin(), lines.cend(), isEnd) - lines.cbegin();
    const bool torn = endAt == lines.size();
    if (!torn) {
        // Its end line is there: it was written whole, and must check out whole.
        if (endAt != lines.size() - 1 || !partial.isEmpty()) return JournalFound::Damaged;
        const QList<QByteArray> end = lines.takeLast().split(' ');
        if (end.size() != 3 || lines.isEmpty() || end[1] != QByteArray::number(lines.size() - 1) ||
            end[2] != sha1Hex(text.left(text.size() - (end.join(' ').size() + 1))))
            return JournalFound::Damaged;
    } else if (lines.isEmpty()) {
        // Cut short within its first line: of any format up to this build's, unless it is whole
        // and names one that gets its name only when whole.
        const QByteArray first(JournalFirstLine);
        const int format = formatOf(partial);
        return format >= JournalNamedWhole || (!first.startsWith(partial) && format <= 0) ? JournalFound::Damaged
                                                                                          : JournalFound::Torn;
    }
    journal.format = formatOf(lines.takeFirst());
    if (journal.format < 0) return JournalFound::OtherFormat;
    const JournalFound notOurs = torn ? JournalFound::Damaged : JournalFound::NotOwn;
    if (journal.format == 0 || (torn && journal.format >= JournalNamedWhole)) return notOurs;
    for (const QByteArray& line : lines) {
        JournalEntry entry;
        const Read read = entryOf(line, journal.format, entry);
        if (read == Read::TooLarge) return JournalFound::Damaged;
        if (read == Read::NotOurs) return notOurs;
        journal.entries.push_back(entry);
    }
    return torn ? JournalFound::Torn : JournalFound::Whole;
}

// The first name in entries that a write together in that folder never gives: a target not
// among targets, a new or kept file not named as the writer names its temporaries, a name given
// twice. "" when there is none.
QByteArray notOwnName(const std::vector<JournalEntry>& entries, const QStringList& targets)
{
    QSet<QByteArray> allowed, seen;
    for (const QString& target : targets) allowed.insert(QFile::encodeName(target));
    const auto again = [&seen](const QByteArray& name) {
        if (seen.contains(name)) return true;
        seen.insert(name);
        return false;
    };
    for (const JournalEntry& entry : entries) {
        if (!allowed.contains(entry.target)) return entry.target;
        if (!isWriterTemporaryName(entry.temporary.constData())) return entry.temporary;
        if (!entry.kept.isEmpty() && !isWriterTemporaryName(entry.kept.constData())) return entry.kept;
        for (const QByteArray* name : {&entry.target, &entry.temporary, &entry.kept})
            if (!name->isEmpty() && again(*name)) return *name;
    }
    return QByteArray();
}

// The full names of an entry's files in folder.
struct EntryFiles {
    QByteArray target, temporary, kept;
    EntryFiles(const QByteArray& folder, const JournalEntry& entry)
        : target(folder + '/' + entry.target), temporary(folder + '/' + entry.temporary),
          kept(entry.kept.isEmpty() ? QByteArray() : folder + '/' + entry.kept)
    {}
};

// Of a journal cut short, which a build writing its journal in place left when killed before its
// first rename: whether it is proved that no rename was made, since damage may cut a journal too.
// Each target its whole lines name that had an old file is still that file (the one kept aside,
// or its bytes), and one that had none is not there. Every other target (allowed, in folder)
// that is a regular file, as a new file renamed over it would be, has a twin among the writer's
// temporaries that no line names as a new file: the same file, or one of its size and bytes,
// each twin standing for one target. One renamed over is the new file, whose only name is the
// target's.
bool noRenameMade(const QByteArray& folder, const std::vector<JournalEntry>& entries, const QStringList& targets,
                  QString& why)
{
    QSet<QByteArray> proved, taken;
    for (const JournalEntry& entry : entries) {
        const EntryFiles files(folder, entry);
        taken.insert(entry.temporary);
        proved.insert(entry.target);
        if (entry.kept.isEmpty()) {
            if (!present(files.target)) continue;
            why = QStringLiteral("%1 had no file, and one is there").arg(quotedIn(folder, entry.target));
            return false;
        }
        taken.insert(entry.kept);
        Contents kept = entry.old;
        if (sameFile(files.target, files.kept) ||
            ((kept.known() || contentsOf(files.kept, kept)) && holds(files.target, kept)))
            continue;
        why = QStringLiteral("%1 is no longer the file kept aside as %2")
                  .arg(quotedIn(folder, entry.target), quoted(entry.kept));
        return false;
    }
    // The targets to prove, each with its status, and the twins that may stand for them.
    struct Looked {
        QByteArray name;
        struct stat st {};
    };
    std::vector<Looked> open, twins;
    for (const QString& target : targets) {
        Looked one{QFile::encodeName(target)};
        if (!proved.contains(one.name) && ::lstat((folder + '/' + one.name).constData(), &one.st) == 0 &&
            S_ISREG(one.st.st_mode))
            open.push_back(one);
    }
    if (open.empty()) return true;
    {
        DIR* dir = ::opendir(folder.constData());
        if (!dir) {
            why = QStringLiteral("its folder cannot be read: ") + rt::systemErrorText(errno);
            return false;
        }
        while (const dirent* e = ::readdir(dir)) {
            Looked one{QByteArray(e->d_name)};
            // Only a file of the user's own stands for a record file: another user's proves nothing.
            if (isWriterTemporaryName(e->d_name) && !taken.contains(one.name) &&
                ::lstat((folder + '/' + one.name).constData(), &one.st) == 0 && ownRegular(one.st))
                twins.push_back(one);
        }
        ::closedir(dir);
    }
    // The same file first, so that a twin by its bytes alone never takes another target's own.
    const auto twinned = [&](const Looked& target, auto same) {
        const auto twin =
            std::find_if(twins.begin(), twins.end(), [&](const Looked& one) { return same(target, one); });
        if (twin == twins.end()) return false;
        twins.erase(twin);
        return true;
    };
    std::vector<Looked> byBytes;
    for (const Looked& target : open)
        if (!twinned(target, [](const Looked& a, const Looked& b) {
                return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
            }))
            byBytes.push_back(target);
    for (const Looked& target : byBytes) {
        Contents contents;
        if (contentsOf(folder + '/' + target.name, contents) && twinned(target, [&](const Looked& a, const Looked& b) {
                return a.st.st_size == b.st.st_size && holds(folder + '/' + b.name, contents);
            }))
            continue;
        why = QStringLiteral("%1 is not among the files kept aside").arg(quotedIn(folder, target.name));
        return false;
    }
    return true;
}

// The first of the writer's files the entries name (a new file or a kept one) that is there but
// is no regular file of the user's own, looked at without following a link; "" when there is
// none. Its status in st.
QByteArray foreignFile(const QByteArray& folder, const std::vector<JournalEntry>& entries, struct stat& st)
{
    for (const JournalEntry& entry : entries)
        for (const QByteArray* name : {&entry.temporary, &entry.kept})
            if (!name->isEmpty() && ::lstat((folder + '/' + *name).constData(), &st) == 0 && !ownRegular(st))
                return *name;
    return QByteArray();
}

// Whether the old files can all be put back, each target getting what it held before the
// write: each kept file holds what was kept (of format 1, which does not record it: is there),
// or is gone with its target holding it already (a put-back cut short); and nothing is replaced
// or removed that is neither the old file nor the write's new one. The first target for which
// it cannot in lost, why in kind and why.
bool oldWhole(const QByteArray& folder, const Journal& journal, QByteArray& lost, MendLost& kind, QString& why)
{
    for (const JournalEntry& entry : journal.entries) {
        const EntryFiles files(folder, entry);
        const bool targetThere = present(files.target), temporaryThere = present(files.temporary);
        bool whole;
        kind = MendLost::Kept;
        if (!entry.kept.isEmpty()) {
            if (present(files.kept)) {
                struct stat st {};
                const int fd = journal.format == 1 ? openRegular(files.kept, st) : -1;
                if (fd >= 0) ::close(fd);
                whole = journal.format == 1 ? fd >= 0 && st.st_uid == ::geteuid() : holds(files.kept, entry.old, true);
                if (!whole) why = QStringLiteral("its old file kept aside as %1 has changed").arg(quoted(entry.kept));
                // The target is the kept file (never renamed over), the new file or the old.
                else if (journal.format >= 3 && targetThere && !sameFile(files.target, files.kept) &&
                         !holds(files.target, entry.fresh) && !holds(files.target, entry.old)) {
                    whole = false;
                    kind = MendLost::Target;
                    why = QStringLiteral("it holds neither its old file nor the new one");
                }
            } else {
                whole = journal.format >= 2 && holds(files.target, entry.old);
                if (!whole) why = QStringLiteral("its old file kept aside as %1 is gone").arg(quoted(entry.kept));
            }
        } else {
            // There was no file: a target there is the new one, unless the new file never got
            // its name (then the target is nobody's to take away).
            whole = !targetThere || temporaryThere || journal.format < 3 || holds(files.target, entry.fresh);
            if (!whole) {
                kind = MendLost::Target;
                why = QStringLiteral("it had no file, and the one there is not the new one");
            }
        }
        if (!whole) {
            lost = entry.target;
            return false;
        }
    }
    return true;
}

// Whether the write can be completed instead: each new file holds what the journal records,
// under its own name still (its target then the kept file, the old one or none) or already
// under its target's. Only a journal of format 3 records what the new files hold. filesWhole:
// whether every new file is whole, whatever the targets hold.
bool newWhole(const QByteArray& folder, const Journal& journal, bool& filesWhole)
{
    filesWhole = false;
    if (journal.format < 3) return false;
    bool targetsOurs = true;
    for (const JournalEntry& entry : journal.entries) {
        const EntryFiles files(folder, entry);
        if (present(files.temporary)) {
            if (!holds(files.temporary, entry.fresh, true)) return false;
            if (targetsOurs && present(files.target) &&
                !(!files.kept.isEmpty() && sameFile(files.target, files.kept)) && !holds(files.target, entry.old) &&
                !holds(files.target, entry.fresh))
                targetsOurs = false;
        } else if (!holds(files.target, entry.fresh)) {
            return false;
        }
    }
    filesWhole = true;
    return targetsOurs;
}

// Keeps the regular file of the user's own at from also under a plain name beside its target:
// the target's name and suffix, then suffix and "-2", "-3"…, the first that is free or already
// holds it (the same file, or the same bytes). A second link to the very file opened and looked
// at (never to a link or a pipe put by its name meanwhile), or a synced copy of it where the
// system makes no such link. Its name in saved; false (logged; the system's reason in why) when
// it cannot be kept.
bool keepUnderPlainName(const QByteArray& folder, const QByteArray& from, const QByteArray& target,
                        const QByteArray& suffix, QByteArray& saved, QString& why)
{
    struct stat st {};
    const int fd = openRegular(from, st);
    int error = fd < 0 ? errno : !ownRegular(st) ? EPERM : 0;
    // Its bytes and what they hold, read once where they are needed (a copy, or a name holding a
    // file of its size).
    QByteArray bytes;
    Contents contents;
    bool read = false;
    const auto readBytes = [&] {
        if (read) return true;
        if (qint64(st.st_size) > Platform::MaxReadBytes) {
            errno = EFBIG;
            return false;
        }
        const int again = ::lseek(fd, 0, SEEK_SET) == 0 ? ::dup(fd) : -1;
        read =
            again >= 0 && readClosing(again, Platform::MaxReadBytes, [&](QByteArrayView part) { bytes.append(part); });
        if (read) contents = contentsOfBytes(bytes);
        return read;
    };
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(fd);
    bool kept = false;
    for (int n = 1; error == 0 && !kept && n <= 100; ++n) {
        saved = target + suffix + (n == 1 ? QByteArray() : '-' + QByteArray::number(n));
        const QByteArray name = folder + '/' + saved;
        struct stat there {};
        if (::lstat(name.constData(), &there) == 0) {
            kept = (there.st_dev == st.st_dev && there.st_ino == st.st_ino) ||
                   (S_ISREG(there.st_mode) && there.st_size == st.st_size && readBytes() && holds(name, contents));
            continue;
        }
        if (::linkat(AT_FDCWD, opened.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            kept = true;
            continue;
        }
        if (errno == EEXIST) continue;
        // No such link here (no /proc, a file system without links): a copy, made whole under a
        // writer's name first.
        QByteArray copy;
        if (!readBytes()) {
            error = errno;
            break;
        }
        why = copyBeside(folder, bytes, copy);
        if (!why.isEmpty()) break;
        const bool taken = present(name);
        if (taken || ::rename(copy.constData(), name.constData()) != 0) {
            error = taken ? EEXIST : errno;
            ::unlink(copy.constData());
            break;
        }
        kept = true;
    }
    if (fd >= 0) ::close(fd);
    if (kept) return true;
    // Every name to "-100" holds another file.
    if (why.isEmpty()) why = rt::systemErrorText(error != 0 ? error : EEXIST);
    qCCritical(rt::lcFiles).noquote() << "cannot keep" << quoted(from) << "under a name of its own beside"
                                      << quotedIn(folder, target) << "-" << why;
    saved.clear();
    return false;
}

// Puts back what a journal in folder names: each target its old file (no file where there was
// none), the new files that never got their names gone. A target an entry of an old format had
// no file for is kept under a plain name before it goes (that format records nothing of the new
// file, so it is no proof that the file there is the write's). Each step looks first, so that a
// mend cut short runs again to the same end. The names of the targets it changed in changed,
// those of the files kept in saved; false when a step failed, the system's first reason in reason.
bool putBack(const QByteArray& folder, const Journal& journal, QStringList& changed, QStringList& saved,
             QString& reason)
{
    bool whole = true;
    for (const JournalEntry& entry : journal.entries) {
        const EntryFiles files(folder, entry);
        if (!files.kept.isEmpty()) {
            if (!present(files.kept)) {
                // Gone, its target holding it already.
            } else if (sameFile(files.kept, files.target)) {
                // A target never renamed over is still the kept file's other name.
                ::unlink(files.kept.constData());
            } else if (!ownFile(files.kept) || ::rename(files.kept.constData(), files.target.constData()) != 0) {
                // A kept file by a name found empty when it was looked at, given since by someone
                // else, is not put back.
                const int why = ownFile(files.kept) ? errno : EPERM;
                qCCritical(rt::lcFiles).noquote()
                    << "cannot put back" << quotedIn(folder, entry.target) << "- its old file stays as"
                    << quoted(entry.kept) << "-" << rt::systemErrorText(why);
                if (whole) reason = rt::systemErrorText(why);
                whole = false;
            } else {
                changed.append(QFile::decodeName(entry.target));
            }
        } else if (present(files.target) && !present(files.temporary)) {
            // There was no file: the one there is the new one.
            QByteArray name;
            QString why;
            if (journal.format < 3) {
                if (!keepUnderPlainName(folder, files.target, entry.target, ".old", name, why)) {
                    if (whole) reason = why;
                    whole = false;
                    continue;
                }
                qCWarning(rt::lcFiles).noquote()
                    << "kept" << quotedIn(folder, entry.target) << "as" << quoted(name) << "before taking it away";
                saved.append(QFile::decodeName(name));
            }
            if (::unlink(files.target.constData()) != 0) {
                const int error = errno;
                qCCritical(rt::lcFiles).noquote() << "cannot take away the new file" << quotedIn(folder, entry.target)
                                                  << "-" << rt::systemErrorText(error);
                if (whole) reason = rt::systemErrorText(error);
                whole = false;
            } else {
                changed.append(QFile::decodeName(entry.target));
            }
        }
        if (ownFile(files.temporary)) ::unlink(files.temporary.constData());
    }
    return whole;
}

// Completes what a journal in folder names: each new file that has not its target's name yet
// gets it, then, on the disk, the kept files go. A kept file that no longer holds what was kept
// (a site file edited by hand after the write was cut, while it was still the target's other
// name) is kept under a plain name first, its name in saved. The system's reason when a step
// failed, "" when all went.
QString complete(const QByteArray& folder, const std::vector<JournalEntry>& entries, QStringList& saved)
{
    for (const JournalEntry& entry : entries) {
        const EntryFiles files(folder, entry);
        if (!present(files.temporary)) continue;
        // A new file by a name found empty when it was looked at, given since by someone else,
        // never gets the target's name.
        if (!ownFile(files.temporary) || ::rename(files.temporary.constData(), files.target.constData()) != 0) {
            const QString why = rt::systemErrorText(ownFile(files.temporary) ? errno : EPERM);
            qCCritical(rt::lcFiles).noquote() << "cannot give" << quotedIn(folder, entry.target) << "its new file"
                                              << quoted(entry.temporary) << "-" << why;
            return why;
        }
    }
    const QString synced = syncFolderWhy(folder);
    if (!synced.isEmpty()) return synced;
    for (const JournalEntry& entry : entries) {
        const EntryFiles files(folder, entry);
        if (files.kept.isEmpty() || !present(files.kept)) continue;
        if (!holds(files.kept, entry.old, true)) {
            QByteArray name;
            QString why;
            if (!keepUnderPlainName(folder, files.kept, entry.target, ".old", name, why)) return why;
            qCWarning(rt::lcFiles).noquote()
                << "kept" << quoted(entry.kept) << ", changed since it was kept, as" << quotedIn(folder, name);
            saved.append(QFile::decodeName(name));
        }
        ::unlink(files.kept.constData());
    }
    return QString();
}

// Where neither the old files nor the new ones are whole: every kept file and every new file
// still under a writer's name is kept also under a plain name that no sweep removes, so that
// the journal's removal loses none of them. The names in saved; those of the files that could
// not be kept (by their writer's names) in notSaved.
void keepCopies(const QByteArray& folder, const std::vector<JournalEntry>& entries, QStringList& saved,
                QStringList& notSaved)
{
    for (const JournalEntry& entry : entries) {
        const EntryFiles files(folder, entry);
        const QByteArray* ways[] = {&files.kept, &files.temporary};
        const char* suffixes[] = {".old", ".new"};
        for (int i = 0; i < 2; ++i) {
            const QByteArray& from = *ways[i];
            // The target itself is no writer's name: it stays.
            if (from.isEmpty() || !present(from) || sameFile(from, files.target)) continue;
            QByteArray name;
            QString why;
            if (keepUnderPlainName(folder, from, entry.target, suffixes[i], name, why)) {
                qCWarning(rt::lcFiles).noquote()
                    << "kept" << quoted(nameIn(from)) << "also as" << quotedIn(folder, name);
                saved.append(QFile::decodeName(name));
            } else {
                notSaved.append(QFile::decodeName(nameIn(from)));
            }
        }
    }
    syncFolder(folder);
}

Mended failed(MendFailure failure, const QString& file, const QString& reason = QString())
{
    Mended mended;
    mended.failure = failure;
    mended.file = file;
    mended.reason = reason;
    return mended;
}

// Mends what a write together left in folder (mendFilesTogether).
Mended mendTogether(const QByteArray& folder, const QStringList& targets)
{
    Journal journal;
    const QString shown = QFile::decodeName(journalPath(folder));
    const auto refuse = [&](MendFailure failure, const QString& what, const QString& reason = QString()) {
        qCCritical(rt::lcFiles).noquote() << what << quoted(journalPath(folder)) << "- nothing it may name is touched";
        return failed(failure, shown, reason);
    };
    Mended done;
    const JournalFound found = readJournal(folder, journal);
    switch (found) {
    case JournalFound::None: return {};
    case JournalFound::Unreadable:
        return refuse(MendFailure::Unreadable,
                      "cannot read the journal of a write together (" + journal.why + "):", journal.why);
    case JournalFound::NotAFile: return refuse(MendFailure::NotAFile, QStringLiteral("not a plain file:"), journal.why);
    case JournalFound::OtherFormat:
        return refuse(MendFailure::OtherFormat, QStringLiteral("a journal of a format this build does not write:"));
    case JournalFound::NotOwn: return refuse(MendFailure::NotOwn, QStringLiteral("not a journal this program writes:"));
    case JournalFound::Damaged:
        return refuse(MendFailure::Damaged, QStringLiteral("a damaged journal of a write together:"));
    case JournalFound::Foreign: {
        Mended foreign = refuse(MendFailure::Foreign, "a journal of another user's (" + userName(journal.owner) + "):");
        foreign.owner = userName(journal.owner);
        return foreign;
    }
    case JournalFound::Torn:
    case JournalFound::Whole: break;
    }
    const QByteArray notOurs = notOwnName(journal.entries, targets);
    if (!notOurs.isEmpty())
        return refuse(MendFailure::NotOwn, "not a journal this program writes (it names " + quoted(notOurs) + "):");
    struct stat st {};
    const QByteArray foreignName = foreignFile(folder, journal.entries, st);
    if (!foreignName.isEmpty()) {
        const bool others = st.st_uid != ::geteuid();
        qCCritical(rt::lcFiles).noquote()
            << quotedIn(folder, foreignName) << "that" << quoted(journalPath(folder)) << "names is"
            << (others ? "another user's (" + userName(st.st_uid) + ")" : QStringLiteral("no regular file"))
            << "- nothing it may name is touched";
        Mended foreign = failed(MendFailure::Foreign, QFile::decodeName(folder + '/' + foreignName));
        if (others) foreign.owner = userName(st.st_uid);
        return foreign;
    }
    QString why;
    if (found == JournalFound::Torn) {
        // Cut short: it goes, its files then leftovers, only where no rename was made.
        if (!noRenameMade(folder, journal.entries, targets, why))
            return refuse(MendFailure::Damaged, "a journal cut short, but " + why + ":");
        qCWarning(rt::lcFiles).noquote() << "a write together was cut short before its renames, nothing to put back:"
                                         << quoted(journalPath(folder));
        done.done = MendDone::Dropped;
    } else {
        const auto stayApart = [&](MendDone attempted, const QString& reason) {
            qCCritical(rt::lcFiles).noquote()
                << "the files of a write together stay apart, as" << quoted(journalPath(folder)) << "names them";
            Mended refused = failed(MendFailure::Refused, shown, reason);
            refused.attempted = attempted;
            return refused;
        };
        QByteArray lost;
        MendLost kind = MendLost::Kept;
        bool filesWhole = false;
        if (oldWhole(folder, journal, lost, kind, why)) {
            QString refusal;
            if (!putBack(folder, journal, done.targets, done.saved, refusal)) return stayApart(MendDone::PutBack, refusal);
            refusal = syncFolderWhy(folder);
            if (!refusal.isEmpty()) return stayApart(MendDone::PutBack, refusal);
            done.done = MendDone::PutBack;
        } else if (newWhole(folder, journal, filesWhole)) {
            qCWarning(rt::lcFiles).noquote() << "cannot put back" << quotedIn(folder, lost) << "-" << why
                                             << "- the new files are whole: the write is completed";
            const QString refused = complete(folder, journal.entries, done.saved);
            if (!refused.isEmpty()) return stayApart(MendDone::Completed, refused);
            done.done = MendDone::Completed;
            for (const JournalEntry& entry : journal.entries) done.targets.append(QFile::decodeName(entry.target));
        } else {
            qCCritical(rt::lcFiles).noquote() << "cannot put back" << quotedIn(folder, lost) << "-" << why
                                              << (filesWhole ? "- the new files are whole, but a target holds neither"
                                                             : "- nor are the new files whole;")
                                              << "the journal" << quoted(journalPath(folder)) << "stays";
            Mended neither = failed(MendFailure::Neither, QFile::decodeName(folder + '/' + lost));
            neither.lost = kind;
            neither.newWhole = filesWhole;
            keepCopies(folder, journal.entries, neither.saved, neither.notSaved);
            return neither;
        }
        for (const QString& target : done.targets)
            qCWarning(rt::lcFiles).noquote()
                << (done.done == MendDone::PutBack ? "put back as it was before a write together that did not end:"
                                                   : "completed as a write together that did not end had it:")
                << quotedIn(folder, QFile::encodeName(target));
    }
    if (::unlink(journalPath(folder).constData()) != 0) {
        const int error = errno;
        qCCritical(rt::lcFiles).noquote()
            << "cannot remove the journal" << quoted(journalPath(folder)) << "-" << rt::systemErrorText(error);
        Mended refused = failed(MendFailure::Refused, shown, rt::systemErrorText(error));
        refused.attempted = done.done;
        return refused;
    }
    syncFolder(folder);
    return done;
}

// Writes text as the journal in folder: whole and synced under a writer's name first (a write
// killed meanwhile leaves a leftover the sweep removes), then given the journal's name, never
// over another journal, so that a journal by its name is whole however the write ends. A file
// system that cannot refuse a name taken (EINVAL) gives it as a plain rename: the mend before
// the write found none there. The system's reason when it cannot, "" when it is written. made:
// whether the journal has its name (it goes again on failure).
QString writeJournal(const QByteArray& folder, const QByteArray& text, bool& made)
{
    QByteArray name;
    const int fd = openTemporaryBeside(folder, 0600, name);
    if (fd < 0) return rt::systemErrorText(errno);
    QString reason = closeChecked(fd, writeAndSync(fd, text));
    const QByteArray journal = journalPath(folder);
    if (reason.isEmpty() &&
        ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, journal.constData(), RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || ::rename(name.constData(), journal.constData()) != 0))
        reason = rt::systemErrorText(errno);
    if (!reason.isEmpty()) {
        ::unlink(name.constData());
        return reason;
    }
    made = true;
    return reason;
}

} // namespace

bool writer::sweepAllowed(const QByteArray& folder)
{
    struct stat st {};
    return ::lstat(journalPath(folder).constData(), &st) != 0 && errno == ENOENT;
}

Mended mendFilesTogether(const QString& folder, const QStringList& targets)
{
    return mendTogether(QFile::encodeName(folder), targets);
}

bool filesApart(const QString& folder) { return present(journalPath(QFile::encodeName(folder))); }

bool othersMayChange(const QString& folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    if (st.st_mode & S_IWOTH) return true;
    if (!(st.st_mode & S_IWGRP)) return false;
    const QString user = userName(::geteuid());
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return true;
    if (QString::fromLocal8Bit(found->gr_name) != user) return true;
    for (char** member = found->gr_mem; member && *member; ++member)
        if (QString::fromLocal8Bit(*member) != user) return true;
    return false;
}

void writeFilesTogether(const QVector<QPair<QString, QByteArray>>& files, const QStringList& targets)
{
    if (files.isEmpty()) return;
    const QByteArray journalFolder = QFile::encodeName(QFileInfo(files.first().first).absolutePath());
    const QByteArray journal = journalPath(journalFolder);
    // Every file is one its folder's journal may name: a target of that folder, where a link
    // leads.
    QSet<QByteArray> allowed, given;
    for (const QString& target : targets) allowed.insert(QFile::encodeName(target));
    std::vector<TogetherFile> all(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        TogetherFile& file = all[size_t(i)];
        file.path = files[i].first;
        const LinkEnd end = whereLinksLead(file.path);
        if (end.error) failWrite(file.path, rt::systemErrorText(end.error));
        const QFileInfo target(end.path);
        file.finalName = QFile::encodeName(target.absoluteFilePath());
        file.name = nameIn(file.finalName);
        if (QFile::encodeName(target.absolutePath()) != journalFolder || !allowed.contains(file.name) ||
            given.contains(file.name))
            failWrite(file.path, QStringLiteral("not a file written together in ") + QFile::decodeName(journalFolder));
        given.insert(file.name);
    }
    // An earlier write whose files were left apart is mended first: written over, they could
    // never be put back.
    if (!mendTogether(journalFolder, targets)) {
        qCWarning(rt::lcFiles).noquote() << "cannot write" << files.first().first
                                         << "- the files of an earlier write together are still apart";
        throw FilesApart(files.first().first);
    }
    bool journalMade = false;
    // However the write ends before its first rename, nothing of the writer's own stays behind.
    const auto removeOwn = [&] {
        for (TogetherFile& file : all) {
            if (!file.temporary.isEmpty() && !file.renamed) ::unlink(file.temporary.constData());
            if (!file.kept.isEmpty()) ::unlink(file.kept.constData());
        }
        if (std::exchange(journalMade, false)) ::unlink(journal.constData());
    };
    const auto fail = [&](const QString& path, const QString& reason) {
        removeOwn();
        failWrite(path, reason);
    };
    // 1. Every new file is written and synced beside its target; nothing is renamed before all
    //    of them are, so a disk that refuses one leaves every target as it was.
    for (qsizetype i = 0; i < files.size(); ++i) {
        TogetherFile& file = all[size_t(i)];
        struct stat existing {};
        file.existed = ::stat(file.finalName.constData(), &existing) == 0;
        if (file.existed && S_ISDIR(existing.st_mode)) fail(file.path, rt::systemErrorText(EISDIR));
        if (file.existed && ::access(file.finalName.constData(), W_OK) != 0)
            fail(file.path, rt::systemErrorText(errno));
        const int fd = openTemporaryBeside(journalFolder, file.existed ? 0600 : 0666, file.temporary);
        if (fd < 0) {
            const int why = errno;
            file.temporary.clear();
            fail(file.path, rt::systemErrorText(why));
        }
        // What the new file holds is known before it is written: a mend that completes the
        // write checks it.
        file.fresh = contentsOfBytes(files[i].second);
        QString reason = writeAndSync(fd, files[i].second);
        if (reason.isEmpty() && file.existed && ::fchmod(fd, existing.st_mode & 0777) != 0)
            reason = QStringLiteral("permissions not kept: ") + rt::systemErrorText(errno);
        reason = closeChecked(fd, reason);
        if (!reason.isEmpty()) fail(file.path, reason);
    }
    // 2. Each old file is kept aside, so that the renames can be undone, and what it holds is
    //    noted, so that a mend puts back only what was kept.
    for (TogetherFile& file : all) {
        if (!file.existed) continue;
        const QString reason = keepAside(file, journalFolder);
        if (!reason.isEmpty()) fail(file.path, QStringLiteral("the old file cannot be kept aside: ") + reason);
    }
    // 3. The journal, and every name made so far, reach the disk before the first rename. A
    //    folder that cannot be synced leaves a power cut's outcome open, as after the renames: the
    //    write goes on and ends not durable.
    const QString reason = writeJournal(journalFolder, journalText(all), journalMade);
    if (!reason.isEmpty()) fail(files.first().first, QStringLiteral("its journal cannot be written: ") + reason);
    bool durable = syncFolder(journalFolder);
    // 4. The renames, back to back, in the order given. One that fails puts back every target
    //    renamed before it (the old file, or no file where there was none); a put-back refused
    //    leaves the journal, which puts them back at the next write or start.
    const WriteHolds& holds = writeHolds();
    for (TogetherFile& file : all) {
        if (::rename(file.temporary.constData(), file.finalName.constData()) != 0) {
            const QString why = rt::systemErrorText(errno);
            bool apart = false;
            for (TogetherFile& done : all) {
                if (!done.renamed) continue;
                const bool back = done.existed ? ::rename(done.kept.constData(), done.finalName.constData()) == 0
                                               : ::unlink(done.finalName.constData()) == 0;
                if (!back) {
                    const int refused = errno;
                    qCCritical(rt::lcFiles).noquote()
                        << "cannot put back" << done.path << "- its old file stays as" << QFile::decodeName(done.kept)
                        << "-" << rt::systemErrorText(refused);
                    apart = true;
                    continue;
                }
                // Put back, the old file has its name again.
                done.kept.clear();
                done.renamed = false;
                done.temporary.clear();
            }
            syncFolder(journalFolder);
            if (!apart) fail(file.path, why);
            // Left as the journal names them, the files are put back at the next write together
            // here or at the next start.
            for (TogetherFile& left : all)
                if (!left.renamed && !left.temporary.isEmpty()) ::unlink(left.temporary.constData());
            qCCritical(rt::lcFiles).noquote()
                << "cannot write" << file.path << "-" << why << "- the files written with it are left apart until"
                << QFile::decodeName(journal) << "puts them back";
            throw FilesApart(file.path);
        }
        file.renamed = true;
        if (holds.beforeFolderSync) holds.beforeFolderSync(file.path);
    }
    // 5. Every rename on the disk, then the journal's removal: the commit.
    durable = syncFolder(journalFolder) && durable;
    if (::unlink(journal.constData()) != 0) {
        const int why = errno;
        qCCritical(rt::lcFiles).noquote() << "cannot remove the journal" << QFile::decodeName(journal) << "-"
                                          << rt::systemErrorText(why) << "- the files written go back at the next"
                                          << "write or start";
        throw FilesApart(files.first().first);
    }
    journalMade = false;
    durable = syncFolder(journalFolder) && durable;
    // 6. The old files go.
    for (TogetherFile& file : all)
        if (!file.kept.isEmpty()) ::unlink(file.kept.constData());
    if (!durable) {
        for (const TogetherFile& file : all)
            qCWarning(rt::lcFiles).noquote()
                << "written, but not made durable:" << file.path << "- its folder could not be synced";
        throw NotDurable(files.first().first, {true, Platform::FileStamp{}, 0});
    }
    for (const TogetherFile& file : all)
        if (holds.afterRename) holds.afterRename(file.path);
}

} // namespace platform
