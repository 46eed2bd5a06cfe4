// The journal's text and its reading (platform/TogetherJournal.h): what the writer writes is
// what the reader takes, line by line; anything else is told apart (another format, not this
// program's, damaged, cut short) and never acted on here. Whether a journal is there says
// whether a folder's files are apart (filesApart) and whether its leftovers may be swept.
#include "platform/TogetherJournal.h"

#include "platform/Platform.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

using namespace writer;

namespace together {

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

// The format a first line names: 1–4, -1 for another format, 0 for no journal's first line.
int formatOf(const QByteArray& first)
{
    if (!first.startsWith(JournalFirstLine)) return 0;
    const QByteArray format = first.mid(qsizetype(sizeof JournalFirstLine) - 1);
    return format.size() == 1 && format[0] >= '1' && format[0] <= JournalFormat[0] ? format[0] - '0' : -1;
}

// The journal's text, read no further than JournalMaxBytes: only of a journal of the user's own
// with one name (as the file opened says, in st; owner and links: whose it is and its names, where
// not).
JournalFound journalBytes(const QByteArray& folder, QByteArray& text, QString& why, uid_t& owner, nlink_t& links,
                          struct stat& st)
{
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
    // A journal gets one name and loses it at its write's commit: a second name (a link another
    // user kept, where the system lets users link others' files) could bring it back after the
    // write ended, and the mend would undo a write that was whole.
    if (st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        owner = st.st_uid;
        links = st.st_nlink;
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

// Whether line is an end line as the writer writes it, and nothing else: "end", a number in plain
// decimal and a SHA-1 in lower-case hex. A line of a file named "end" starts the same way, but
// has other fields.
bool isEndLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split(' ');
    static const QByteArray hex = "0123456789abcdef";
    bool number = false;
    const qint64 count = fields.size() == 3 ? fields[1].toLongLong(&number) : -1;
    return fields.size() == 3 && fields[0] == "end" && number && count >= 0 && fields[1] == QByteArray::number(count) &&
           fields[2].size() == 40 &&
           std::all_of(fields[2].cbegin(), fields[2].cend(), [](char c) { return hex.contains(c); });
}

// The journal in folder: its format and files in journal.
JournalFound readJournal(const QByteArray& folder, Journal& journal)
{
    QByteArray text;
    const JournalFound read = journalBytes(folder, text, journal.why, journal.owner, journal.links, journal.st);
    journal.stamped = read == JournalFound::Whole && journalStamped(journal.st);
    if (read != JournalFound::Whole) return read;
    // A crash may leave the blocks of a file written last as zeros.
    qsizetype used = text.size();
    while (used > 0 && text[used - 1] == '\0') --used;
    text.truncate(used);
    QList<QByteArray> lines = text.split('\n');
    const QByteArray partial = lines.takeLast(); // after the last line end: a line cut short
    // Of one refused as damaged or not this program's: the lines that read as entries of the
    // format its first line names, so that the files they name can be kept by their targets'
    // names.
    const auto refused = [&](JournalFound found) {
        const int format = lines.isEmpty() ? 0 : formatOf(lines.first());
        journal.entries.clear();
        for (qsizetype i = 1; format > 0 && i < lines.size(); ++i) {
            JournalEntry entry;
            if (!isEndLine(lines[i]) && entryOf(lines[i], format, entry) != Read::NotOurs)
                journal.entries.push_back(entry);
        }
        return found;
    };
    // The end line is the last line, whole; one anywhere before it was followed by more.
    const bool torn = !partial.isEmpty() || lines.isEmpty() || !isEndLine(lines.last());
    if (std::any_of(lines.cbegin(), lines.cend() - (torn ? 0 : 1), isEndLine)) return refused(JournalFound::Damaged);
    if (!torn) {
        // Its end line is there: it was written whole, and must check out whole.
        const QList<QByteArray> end = lines.last().split(' ');
        if (lines.size() < 2 || end[1] != QByteArray::number(lines.size() - 2) ||
            end[2] != sha1Hex(text.left(text.size() - (lines.last().size() + 1))))
            return refused(JournalFound::Damaged);
        lines.removeLast();
    } else if (lines.isEmpty()) {
        // Cut short within its first line: of any format up to this build's, unless it is whole
        // and names one that gets its name only when whole.
        const QByteArray first(JournalFirstLine);
        const int format = formatOf(partial);
        return format >= JournalNamedWhole || (!first.startsWith(partial) && format <= 0) ? JournalFound::Damaged
                                                                                          : JournalFound::Torn;
    }
    journal.format = formatOf(lines.first());
    if (journal.format < 0) return JournalFound::OtherFormat;
    const JournalFound notOurs = torn ? JournalFound::Damaged : JournalFound::NotOwn;
    if (journal.format == 0 || (torn && journal.format >= JournalNamedWhole)) return refused(notOurs);
    for (const QByteArray& line : lines.mid(1)) {
        JournalEntry entry;
        const Read read = entryOf(line, journal.format, entry);
        if (read == Read::TooLarge) return refused(JournalFound::Damaged);
        if (read == Read::NotOurs) return refused(notOurs);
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
// Writes text as the journal in folder: whole and synced under a writer's name first (a write
// killed meanwhile leaves a leftover the sweep removes), then given the journal's name, never
// over another journal, so that a journal by its name is whole however the write ends. A file
// system that cannot refuse a name taken (EINVAL) gives it as a plain rename: the mend before
// the write found none there. Once named, it is stamped (journalStamped): its change time is then
// its modification time, and any name given it or taken from it later moves the change time on.
// The system's reason when it cannot, "" when it is written. fd: the journal open to write while
// it has its name (-1 when it has none), which its removal empties where it has another name.
QString writeJournal(const QByteArray& folder, const QByteArray& text, int& fd)
{
    QByteArray name;
    fd = openTemporaryBeside(folder, 0600, name);
    if (fd < 0) return rt::systemErrorText(errno);
    QString reason = writeAndSync(fd, text);
    const QByteArray journal = journalPath(folder);
    if (reason.isEmpty() &&
        ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, journal.constData(), RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || ::rename(name.constData(), journal.constData()) != 0))
        reason = rt::systemErrorText(errno);
    if (!reason.isEmpty()) {
        ::unlink(name.constData());
        closeChecked(std::exchange(fd, -1), reason);
        return reason;
    }
    // Both times set to one moment; the look after it asks the file system for a finer time at
    // the next change, so that a name given within the same tick still moves the change time.
    struct stat st {};
    if (::futimens(fd, nullptr) != 0 || ::fstat(fd, &st) != 0)
        qCWarning(rt::lcFiles).noquote() << "cannot stamp" << quoted(journal) << "-" << rt::systemErrorText(errno);
    return reason;
}

bool journalStamped(const struct stat& st)
{
    return st.st_ctim.tv_sec == st.st_mtim.tv_sec && st.st_ctim.tv_nsec == st.st_mtim.tv_nsec;
}

bool removeJournal(const QByteArray& folder, int fd)
{
    if (::unlink(journalPath(folder).constData()) != 0) return false;
    // Another name of it (a link kept where the system lets users link others' files) would bring
    // back a journal whose write has ended: emptied, it names nothing to put back.
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0 && ::ftruncate(fd, 0) != 0)
        qCWarning(rt::lcFiles).noquote() << "cannot empty" << quoted(journalPath(folder))
                                         << ", which has another name -" << rt::systemErrorText(errno);
    return true;
}

bool sweepAllowed(const QByteArray& folder)
{
    struct stat st {};
    return ::lstat(journalPath(folder).constData(), &st) != 0 && errno == ENOENT;
}

} // namespace together

bool filesApart(const QString& folder) { return together::present(together::journalPath(QFile::encodeName(folder))); }

} // namespace platform
