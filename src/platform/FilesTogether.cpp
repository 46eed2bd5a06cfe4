// Files written together as one transaction, and the journal that puts them back when such a
// write did not end (platform/FilesTogether.h).
#include "platform/FilesTogether.h"

#include "platform/Platform.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace writer;

namespace {

// A name for a file of the writer's own beside the targets in folder that nothing has yet,
// made by make (a link, a rename); false with errno set when it cannot be made.
template <class Make>
bool madeBeside(const QByteArray& folder, QByteArray& name, Make make)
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

QByteArray sha1Hex(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex(); }

// What a file holds, as a journal records it: its size and the SHA-1 of its bytes (hex).
struct Contents {
    qint64 size = -1;
    QByteArray sha1;
    bool operator==(const Contents&) const = default;
};

// The contents of the regular file at name (a link is not followed); false with errno set when
// it cannot be read whole.
bool contentsOf(const QByteArray& name, Contents& out)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked || !S_ISREG(st.st_mode)) {
        const int why = looked ? EINVAL : errno;
        ::close(fd);
        errno = why;
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    qint64 size = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int why = errno;
            ::close(fd);
            errno = why;
            return false;
        }
        if (n == 0) break;
        hash.addData(QByteArrayView(buffer, n));
        size += n;
    }
    ::close(fd);
    out = {size, hash.result().toHex()};
    return true;
}

// One file of a write together (writeFilesTogether).
struct TogetherFile {
    QString path;
    QByteArray finalName, temporary, kept;   // full names; kept: the old file, put aside
    QByteArray name;                         // the target's name in the folder
    Contents old;                            // what the kept file holds
    bool existed = false;
    bool renamed = false;
};

// Keeps the file at name under a name of its own beside it, so that it can be put back: a
// second link to it, or, where the file system has none, a copy of its bytes, synced, since the
// journal may name it after a kill or a power cut; what it holds goes to file.old. The system's
// reason when it cannot be kept, "" when it is.
QString keepAside(TogetherFile& file, const QByteArray& folder)
{
    if (madeBeside(folder, file.kept,
                   [&](const QByteArray& name) { return ::link(file.finalName.constData(), name.constData()) == 0; })) {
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
    QByteArray name;
    const int fd = openTemporaryBeside(folder, 0600, name);
    if (fd < 0) return rt::systemErrorText(errno);
    const QString reason = closeChecked(fd, writeAndSync(fd, old));
    if (!reason.isEmpty()) {
        ::unlink(name.constData());
        return reason;
    }
    file.kept = name;
    file.old = {old.size(), sha1Hex(old)};
    return QString();
}

// ---- The journal of a write together ------------------------------------------------------
// A write together names, in a journal in the folder of its files, every new file and every old
// file it kept aside, before its first rename; the journal's removal, once every rename is made
// and synced, is the write's commit. A journal found later (the program killed, a put-back
// refused, a power cut) puts every old file back: the files are all old again, never apart.
//
// The journal names each file by its name in the journal's own folder, so that a folder copied
// or moved mends where it is; a mend acts only on the names its caller allows and on the
// writer's temporaries, and on nothing at all before it has checked every entry.

constexpr char JournalName[] = ".kp-journal";
// The first line, then the format: 1 (full paths, no record of the kept files' bytes), 2.
constexpr char JournalFirstLine[] = "KiporaKR files written together ";
constexpr char JournalFormat[] = "2";

QByteArray journalPath(const QByteArray& folder) { return folder + '/' + JournalName; }

QByteArray nameIn(const QByteArray& name) { return name.mid(name.lastIndexOf('/') + 1); }

bool present(const QByteArray& name)
{
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0;
}

// One file a journal names, by its names in the journal's folder: its target, the new file
// beside it, the old file kept aside (empty where there was none) and what that held (unknown:
// size -1, for a journal of format 1).
struct JournalEntry {
    QByteArray target, temporary, kept;
    Contents old;
};

// A name of a file in the folder itself: no folder part, not "." or "..".
bool plainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// The journal's text: a first line, a line per file (its three names, each percent-encoded, "-"
// for no old file, then the old file's size and SHA-1, "-" "-" for none), and an end line with
// their number and the digest of all before it, so that a journal cut short while it was written
// is told from a whole one.
QByteArray journalText(const std::vector<TogetherFile>& all)
{
    QByteArray body = QByteArray(JournalFirstLine) + JournalFormat + '\n';
    for (const TogetherFile& file : all) {
        body += file.name.toPercentEncoding() + ' ' + nameIn(file.temporary).toPercentEncoding() + ' ';
        body += file.existed ? nameIn(file.kept).toPercentEncoding() + ' ' + QByteArray::number(file.old.size) + ' ' +
                                   file.old.sha1
                             : QByteArray("- - -");
        body += '\n';
    }
    return body + "end " + QByteArray::number(qint64(all.size())) + ' ' + sha1Hex(body) + '\n';
}

// Torn: cut short while it was written (before any rename). NotOwn: whole, but not a journal
// this program writes (another format, a name with a folder part, a field that is no number).
enum class JournalFound { None, Torn, Whole, Unreadable, NotOwn };

// One line of a whole journal of the given format as an entry; false when it is not one this
// program writes.
bool entryOf(const QByteArray& line, int format, JournalEntry& entry)
{
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != (format == 1 ? 3 : 5)) return false;
    QByteArray names[3];
    for (int i = 0; i < 3; ++i) {
        if (i == 2 && fields[2] == "-") break;
        names[i] = QByteArray::fromPercentEncoding(fields[i]);
        // The last build named each file by its full path: its name is the last part.
        if (format == 1) names[i] = nameIn(names[i]);
        if (!plainName(names[i])) return false;
    }
    entry = {names[0], names[1], names[2], {}};
    if (format == 1) return true;
    if (names[2].isEmpty()) return fields[3] == "-" && fields[4] == "-";
    bool number = false;
    entry.old.size = fields[3].toLongLong(&number);
    static const QByteArray hex = "0123456789abcdef";
    const bool sha1 = fields[4].size() == 40 && std::all_of(fields[4].cbegin(), fields[4].cend(), [](char c) {
                          return hex.contains(c);
                      });
    entry.old.sha1 = fields[4];
    return number && entry.old.size >= 0 && fields[3] == QByteArray::number(entry.old.size) && sha1;
}

// The journal in folder, its files in entries when it is whole; why it cannot be read in why.
JournalFound readJournal(const QByteArray& folder, std::vector<JournalEntry>& entries, QString* why = nullptr)
{
    const QByteArray path = journalPath(folder);
    const auto unreadable = [&](int error) {
        if (why) *why = rt::systemErrorText(error);
        return JournalFound::Unreadable;
    };
    // Not blocking, no link followed: a pipe by that name is refused, not waited on.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return error == ENOENT ? JournalFound::None : unreadable(error);
    }
    struct stat st {};
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked || !S_ISREG(st.st_mode)) {
        const int error = !looked ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return unreadable(error);
    }
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return unreadable(error);
        }
        if (n == 0 || text.size() > 1024 * 1024) break;
        text.append(buffer, n);
    }
    ::close(fd);
    const qsizetype endAt = text.lastIndexOf("\nend ");
    if (endAt < 0 || !text.endsWith('\n')) return JournalFound::Torn;
    const QByteArray body = text.left(endAt + 1);
    const QList<QByteArray> end = text.mid(endAt + 1).chopped(1).split(' ');
    if (end.size() != 3 || end[2] != sha1Hex(body)) return JournalFound::Torn;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast();
    if (lines.isEmpty() || QByteArray::number(lines.size() - 1) != end[1]) return JournalFound::Torn;
    const QByteArray first = lines.takeFirst();
    const int format = first == QByteArray(JournalFirstLine) + '1' ? 1 : first == QByteArray(JournalFirstLine) + '2' ? 2 : 0;
    if (format == 0) return JournalFound::NotOwn;
    entries.clear();
    for (const QByteArray& line : lines) {
        JournalEntry entry;
        if (!entryOf(line, format, entry)) return JournalFound::NotOwn;
        entries.push_back(entry);
    }
    return JournalFound::Whole;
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

// The first entry whose old file cannot be put back as the write kept it: its kept file gone
// (and its target not already holding it: a mend cut short renamed it back), or changed since
// the write. Of a journal of format 1, which does not record what they held, every kept file
// must be there. nullptr when every one can; the reason in why.
const JournalEntry* keptLost(const QByteArray& folder, const std::vector<JournalEntry>& entries, QString& why)
{
    for (const JournalEntry& entry : entries) {
        if (entry.kept.isEmpty()) continue;
        Contents found;
        if (contentsOf(folder + '/' + entry.kept, found)) {
            if (entry.old.size < 0 || found == entry.old) continue;
            why = QStringLiteral("its old file kept aside as %1 has changed").arg(QFile::decodeName(entry.kept));
            return &entry;
        }
        const int error = errno;
        Contents target;
        if (error == ENOENT && entry.old.size >= 0 && contentsOf(folder + '/' + entry.target, target) &&
            target == entry.old)
            continue;
        why = QStringLiteral("its old file kept aside as %1 cannot be read - %2")
                  .arg(QFile::decodeName(entry.kept), rt::systemErrorText(error));
        return &entry;
    }
    return nullptr;
}

// Puts back what a whole journal in folder names: each target its old file (no file where there
// was none), the new files that never got their names gone. Each step looks first, so that a
// mend cut short runs again to the same end. False when a step failed.
bool putBackAsJournalled(const QByteArray& folder, const std::vector<JournalEntry>& entries)
{
    bool whole = true;
    for (const JournalEntry& entry : entries) {
        const QByteArray target = folder + '/' + entry.target, temporary = folder + '/' + entry.temporary;
        if (!entry.kept.isEmpty()) {
            const QByteArray kept = folder + '/' + entry.kept;
            if (present(kept) && ::rename(kept.constData(), target.constData()) != 0) {
                const int why = errno;
                qCCritical(rt::lcFiles).noquote() << "cannot put back" << QFile::decodeName(target)
                                                  << "- its old file stays as" << QFile::decodeName(kept) << "-"
                                                  << rt::systemErrorText(why);
                whole = false;
            } else if (present(kept)) {
                // A target never renamed over is still the kept file's other name, and a rename
                // between two names of one file leaves both.
                ::unlink(kept.constData());
            }
        } else if (present(target) && !present(temporary)) {
            // There was no file: the one there is the new one.
            if (::unlink(target.constData()) != 0) {
                const int why = errno;
                qCCritical(rt::lcFiles).noquote() << "cannot take away the new file" << QFile::decodeName(target)
                                                  << "-" << rt::systemErrorText(why);
                whole = false;
            }
        }
        if (present(temporary)) ::unlink(temporary.constData());
    }
    return whole;
}

// Syncs the folder; false (logged) when it could not be synced.
bool syncFolder(const QByteArray& name)
{
    FolderSync folder(name);
    const QString reason = folder.isOpen() ? folder.sync() : rt::systemErrorText(errno);
    if (reason.isEmpty()) return true;
    qCWarning(rt::lcFiles).noquote() << "cannot sync the folder" << QFile::decodeName(name) << "-" << reason;
    return false;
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
    std::vector<JournalEntry> entries;
    const QString shown = QFile::decodeName(journalPath(folder));
    QString why;
    Mended done;
    switch (readJournal(folder, entries, &why)) {
    case JournalFound::None:
        return {};
    case JournalFound::Unreadable:
        qCCritical(rt::lcFiles).noquote() << "cannot read the journal of a write together" << shown << "-" << why
                                          << "- nothing it may name is touched";
        return failed(MendFailure::Unreadable, shown, why);
    case JournalFound::NotOwn:
        qCCritical(rt::lcFiles).noquote() << "not a journal this program writes:" << shown
                                          << "- nothing it names is touched";
        return failed(MendFailure::NotOwn, shown);
    case JournalFound::Torn:
        // Cut short while it was written: no rename had begun, and its files are leftovers.
        qCWarning(rt::lcFiles).noquote() << "a write together was cut short before its renames, nothing to put back:"
                                         << shown;
        done.done = MendDone::Dropped;
        break;
    case JournalFound::Whole: {
        const QByteArray foreign = notOwnName(entries, targets);
        if (!foreign.isEmpty()) {
            qCCritical(rt::lcFiles).noquote() << "not a journal this program writes:" << shown << "names"
                                              << QFile::decodeName(foreign) << "- nothing it names is touched";
            return failed(MendFailure::NotOwn, shown);
        }
        if (const JournalEntry* lost = keptLost(folder, entries, why)) {
            const QString target = QFile::decodeName(folder + '/' + lost->target);
            qCCritical(rt::lcFiles).noquote() << "cannot put back" << target << "-" << why << "- nothing that" << shown
                                              << "names is touched";
            return failed(MendFailure::Neither, target);
        }
        if (!putBackAsJournalled(folder, entries) || !syncFolder(folder)) {
            qCCritical(rt::lcFiles).noquote() << "the files of a write together stay apart, as" << shown << "names them";
            return failed(MendFailure::Refused, shown);
        }
        done.done = MendDone::PutBack;
        for (const JournalEntry& entry : entries) {
            qCWarning(rt::lcFiles).noquote() << "put back as it was before a write together that did not end:"
                                             << QFile::decodeName(folder + '/' + entry.target);
            done.targets.append(QFile::decodeName(entry.target));
        }
        break;
    }
    }
    if (::unlink(journalPath(folder).constData()) != 0) {
        const int error = errno;
        qCCritical(rt::lcFiles).noquote() << "cannot remove the journal" << shown << "-" << rt::systemErrorText(error);
        return failed(MendFailure::Refused, shown, rt::systemErrorText(error));
    }
    syncFolder(folder);
    return done;
}

// Writes text to a new journal at path, synced; the system's reason when it cannot, "" when it is
// written. made: whether the file was made (it goes again on failure).
QString writeJournal(const QByteArray& path, const QByteArray& text, bool& made)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return rt::systemErrorText(errno);
    made = true;
    return closeChecked(fd, writeAndSync(fd, text));
}

} // namespace

bool writer::sweepKeeping(const QByteArray& folder, QSet<QByteArray>& named)
{
    named.clear();
    std::vector<JournalEntry> entries;
    switch (readJournal(folder, entries)) {
    case JournalFound::None:
        return true;
    case JournalFound::Whole:
        for (const JournalEntry& entry : entries)
            for (const QByteArray* name : {&entry.temporary, &entry.kept})
                if (!name->isEmpty()) named.insert(*name);
        return true;
    default:
        return false;
    }
}

Mended mendFilesTogether(const QString& folder, const QStringList& targets)
{
    return mendTogether(QFile::encodeName(folder), targets);
}

bool filesApart(const QString& folder) { return present(journalPath(QFile::encodeName(folder))); }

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
        QFileInfo linked(file.path);
        QString finalPath = file.path;
        if (linked.isSymLink()) {
            int depth = 128;
            while (--depth && linked.isSymLink()) linked.setFile(linked.symLinkTarget());
            if (depth > 0) finalPath = linked.filePath();
        }
        const QFileInfo target(finalPath);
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
        if (file.existed && ::access(file.finalName.constData(), W_OK) != 0) fail(file.path, rt::systemErrorText(errno));
        const int fd = openTemporaryBeside(journalFolder, file.existed ? 0600 : 0666, file.temporary);
        if (fd < 0) {
            const int why = errno;
            file.temporary.clear();
            fail(file.path, rt::systemErrorText(why));
        }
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
    const QString reason = writeJournal(journal, journalText(all), journalMade);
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
                    qCCritical(rt::lcFiles).noquote() << "cannot put back" << done.path << "- its old file stays as"
                                                      << QFile::decodeName(done.kept) << "-"
                                                      << rt::systemErrorText(refused);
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
            qCCritical(rt::lcFiles).noquote() << "cannot write" << file.path << "-" << why
                                              << "- the files written with it are left apart until"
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
            qCWarning(rt::lcFiles).noquote() << "written, but not made durable:" << file.path
                                             << "- its folder could not be synced";
        throw NotDurable(files.first().first, {true, Platform::FileStamp{}, 0});
    }
    for (const TogetherFile& file : all)
        if (holds.afterRename) holds.afterRename(file.path);
}

} // namespace platform
