// The whole files a refused mend leaves provable, and their making (wholeProved, makeWhole:
// platform/FilesTogether.h). A damaged journal is no proof by itself: what proves a state is a
// file of the user's own that holds just the bytes a line records for it, beside a journal that is
// the user's own with its one name, where every writer's file in the folder is one the lines name
// (so that no line lost to the damage named a file of its own); or, where no rename was made, each
// target still being the very file the write kept aside.
#include "platform/FilesTogether.h"
#include "platform/MendTogether.h"
#include "platform/Platform.h"
#include "platform/TogetherFiles.h"
#include "platform/TogetherJournal.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace together;

namespace {

// What the journal in folder and the files beside it prove, and by which files.
struct Proof {
    WholeProved proved;
    Journal journal;
    // For each entry: the name in folder of a file holding its old bytes and of one holding its new
    // bytes ("" where none does), and whether its target holds its old bytes now (else its new).
    std::vector<QByteArray> old, fresh;
    std::vector<bool> targetOld;
};

// The names in folder that may hold a state of entry: its target, its kept and new files, then the
// copies a mend keeps beside the target, in the order of their names.
QList<QByteArray> holdersOf(const QByteArray& folder, const JournalEntry& entry)
{
    QList<QByteArray> names{entry.target};
    if (!entry.kept.isEmpty()) names.append(entry.kept);
    names.append(entry.temporary);
    QList<QByteArray> copies;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir))
            if (keepName(QByteArray(e->d_name), entry.target)) copies.append(QByteArray(e->d_name));
        ::closedir(dir);
    }
    std::sort(copies.begin(), copies.end());
    return names + copies;
}

// The first of names whose file may be acted on as one of entry's and holds just recorded.
QByteArray holding(const QByteArray& folder, const JournalEntry& entry, const QList<QByteArray>& names,
                   const Contents& recorded)
{
    if (!recorded.known()) return QByteArray();
    for (const QByteArray& name : names) {
        const QByteArray path = folder + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && ours(folder, entry, st) && holds(path, recorded, true)) return name;
    }
    return QByteArray();
}

// Whether every writer's file in folder but the journal is one named.
bool everyWritersFileNamed(const QByteArray& folder, const QSet<QByteArray>& named)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    bool all = true;
    while (const dirent* e = ::readdir(dir))
        if (isWriterTemporaryName(e->d_name) && std::strcmp(e->d_name, JournalName) != 0 &&
            !named.contains(QByteArray(e->d_name)))
            all = false;
    ::closedir(dir);
    return all;
}

Proof prove(const QByteArray& folder, const QStringList& targets)
{
    Proof proof;
    Journal& journal = proof.journal;
    const JournalFound found = readJournal(folder, journal);
    // Only a journal the mend refuses as damaged (one cut short is refused so where a rename may
    // have followed it); one it mends, or refuses for another cause, proves nothing here.
    if (found != JournalFound::Damaged && found != JournalFound::Torn) return proof;
    // The user's own with its one name, and where others could bring a finished write's journal
    // back, as its writer stamped it.
    if (!ownRegular(journal.st) || journal.st.st_nlink != 1) return proof;
    if (!journal.stamped && othersMayLink(QFile::decodeName(folder))) return proof;
    if (!notOwnName(journal.entries, targets).isEmpty()) return proof;
    struct stat st {};
    if (!foreignFile(folder, journal.entries, st).isEmpty()) return proof;
    QString why;
    if (noRenameMade(folder, journal.entries, targets, why)) {
        proof.proved.old = proof.proved.asItIs = true;
        return proof;
    }
    if (journal.entries.empty()) return proof;
    QSet<QByteArray> named;
    for (const JournalEntry& entry : journal.entries) {
        named.insert(entry.temporary);
        if (!entry.kept.isEmpty()) named.insert(entry.kept);
    }
    if (!everyWritersFileNamed(folder, named)) return proof;
    bool old = true, fresh = true;
    for (const JournalEntry& entry : journal.entries) {
        // The target holds its old bytes or its new ones: nothing else of the user's is replaced.
        const QByteArray target = folder + '/' + entry.target;
        struct stat now {};
        if (::lstat(target.constData(), &now) != 0 || !ours(folder, entry, now)) return Proof{};
        const bool targetOld = holds(target, entry.old, true);
        if (!targetOld && !holds(target, entry.fresh, true)) return Proof{};
        const QList<QByteArray> names = holdersOf(folder, entry);
        proof.targetOld.push_back(targetOld);
        proof.old.push_back(entry.kept.isEmpty() ? QByteArray() : holding(folder, entry, names, entry.old));
        proof.fresh.push_back(holding(folder, entry, names, entry.fresh));
        old = old && !proof.old.back().isEmpty();
        fresh = fresh && !proof.fresh.back().isEmpty();
    }
    proof.proved.old = old;
    proof.proved.fresh = fresh;
    return proof;
}

// The bytes of the file at name, read from what was opened (no link followed), if they are just
// recorded.
bool readHolding(const QByteArray& name, const Contents& recorded, QByteArray& bytes)
{
    struct stat st {};
    const int fd = openRegular(name, st);
    if (fd < 0) return false;
    if (!ownRegular(st) || qint64(st.st_size) != recorded.size) {
        ::close(fd);
        return false;
    }
    Digester digester(recorded.kind);
    bytes.clear();
    return readClosing(fd, recorded.size,
                       [&](QByteArrayView part) {
                           bytes.append(part);
                           digester.addData(part);
                       }) &&
           digester.hex() == recorded.digest;
}

} // namespace

WholeProved wholeProved(const QString& folder, const QStringList& targets)
{
    return prove(QFile::encodeName(folder), targets).proved;
}

Mended makeWhole(const QString& folderName, const QStringList& targets, bool old)
{
    const QByteArray folder = QFile::encodeName(folderName);
    const QByteArray journalName = journalPath(folder);
    Mended made;
    const auto refused = [&](const QString& reason) {
        qCCritical(rt::lcFiles).noquote()
            << "cannot make the files of" << quoted(journalName) << (old ? "all old" : "all new") << "-" << reason;
        made.failure = MendFailure::Refused;
        made.file = QFile::decodeName(journalName);
        made.reason = reason;
        made.attempted = old ? MendDone::PutBack : MendDone::Completed;
        made.done = MendDone::Nothing;
        return made;
    };
    const Proof proof = prove(folder, targets);
    if (!(old ? proof.proved.old : proof.proved.fresh)) return refused(rt::systemErrorText(EAGAIN));
    // Each target to change: the bytes it gets, read again and checked, and what it holds now kept
    // first as a copy of its own, so that the choice loses nothing.
    QVector<QPair<QString, QByteArray>> written;
    if (!proof.proved.asItIs) {
        for (size_t i = 0; i < proof.journal.entries.size(); ++i) {
            const JournalEntry& entry = proof.journal.entries[i];
            if (proof.targetOld[i] == old) continue;
            QByteArray bytes;
            if (!readHolding(folder + '/' + (old ? proof.old[i] : proof.fresh[i]), old ? entry.old : entry.fresh,
                             bytes))
                return refused(rt::systemErrorText(EAGAIN));
            QByteArray name;
            QString why;
            if (!keepUnderPlainName(folder, folder + '/' + entry.target, entry.target, old ? ".new" : ".old", name,
                                    why))
                return refused(why);
            made.saved.append(QFile::decodeName(name));
            written.append({QFile::decodeName(folder + '/' + entry.target), bytes});
            made.targets.append(QFile::decodeName(entry.target));
        }
    }
    // Each target to change still holds what the proof found in it (no other program has written
    // it since): looked at before the journal goes and again before the write.
    const auto asProved = [&] {
        for (size_t i = 0; i < proof.journal.entries.size(); ++i) {
            const JournalEntry& entry = proof.journal.entries[i];
            if (!proof.proved.asItIs && proof.targetOld[i] != old &&
                !holds(folder + '/' + entry.target, proof.targetOld[i] ? entry.old : entry.fresh, true))
                return false;
        }
        return true;
    };
    if (!asProved()) return refused(rt::systemErrorText(EAGAIN));
    // The journal, looked at once more: the very file proved, then gone.
    const int fd = ::open(journalName.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat now {};
    if (fd < 0 || ::fstat(fd, &now) != 0 || !sameInode(now, proof.journal.st) || !ownRegular(now) ||
        now.st_nlink != 1) {
        if (fd >= 0) ::close(fd);
        return refused(rt::systemErrorText(EAGAIN));
    }
    const bool removed = removeJournal(folder, fd);
    const int error = errno;
    ::close(fd);
    if (!removed) return refused(rt::systemErrorText(error));
    syncFolder(folder);
    // Then the files, written together: a write cut now is mended as any other.
    if (!asProved()) return refused(rt::systemErrorText(EAGAIN));
    try {
        if (!written.isEmpty()) writeFilesTogether(written, targets);
    } catch (const NotDurable& e) {
        qCWarning(rt::lcFiles).noquote() << "the files made whole may not be on the disk yet -" << e.what();
    } catch (const rt::RuntimeError& e) {
        made.targets.clear();
        return refused(QString::fromUtf8(e.what()));
    }
    made.done = old ? MendDone::PutBack : MendDone::Completed;
    qCWarning(rt::lcFiles).noquote() << "the files of" << quoted(journalName) << "made" << (old ? "all old" : "all new")
                                     << "as the user chose:"
                                     << (made.targets.isEmpty() ? QStringLiteral("none changed")
                                                                : made.targets.join(u' '));
    return made;
}

} // namespace platform
