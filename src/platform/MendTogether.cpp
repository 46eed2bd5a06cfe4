// The mend of a write together that did not end (mendFilesTogether, platform/FilesTogether.h).
// It promises: nothing is changed or removed before every entry of the journal checks out; every
// step looks first, so that a mend cut anywhere runs again to the same end; the files end all old
// or all new, or, where neither is whole, stay as they are with every kept and new file kept also
// under a plain name; a journal it refuses leaves every file as it is, each writer's file of the
// user's own kept also under a plain name; a journal cut short goes only where the files'
// identity proves that no rename was made.
#include "platform/MendTogether.h"

#include "platform/FilesTogether.h"
#include "platform/TogetherJournal.h"

#include "platform/Platform.h"
#include "platform/WriteSteps.h"

#include "runtime/Log.h"
#include "runtime/Runtime.h"

#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace writer;
using namespace together;

namespace together {

// Of a journal cut short, which a build writing its journal in place left when killed before its
// first rename: whether it is proved that no rename was made, since damage may cut a journal too.
// Only a file's identity proves it, never its bytes (a stale file or a rename may hold the same
// bytes as the file it stands for): each target its whole lines name that had an old file is
// still that very file (its kept file another name of it), and one that had none is not there.
// Every other target (allowed, in folder) that is a regular file, as a new file renamed over it
// would be, is the same file as one of the user's own writer's files that no line names as a new
// file, its second name kept aside; each such file stands for one target. One renamed over is the
// new file, whose only name is the target's.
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
        if (ownFile(files.kept) && sameFile(files.target, files.kept)) continue;
        why = QStringLiteral("%1 is no longer the file kept aside as %2")
                  .arg(quotedIn(folder, entry.target), quoted(entry.kept));
        return false;
    }
    // The targets to prove, each with its status, and the files that may be their second names.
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
    for (const Looked& target : open) {
        const auto twin = std::find_if(twins.begin(), twins.end(), [&](const Looked& one) {
            return one.st.st_dev == target.st.st_dev && one.st.st_ino == target.st.st_ino;
        });
        if (twin == twins.end()) {
            why = QStringLiteral("%1 is not among the files kept aside").arg(quotedIn(folder, target.name));
            return false;
        }
        twins.erase(twin);
    }
    return true;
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

// Whether number is what follows a keep's suffix: nothing, or "-2" … "-100".
bool keepNumber(const QByteArray& number)
{
    if (number.isEmpty()) return true;
    bool ok = false;
    const int n = number.mid(1).toInt(&ok);
    return number.startsWith('-') && ok && n >= 2 && n <= 100 && number.mid(1) == QByteArray::number(n);
}

// Whether name is one a mend keeps a file under beside target (keepUnderPlainName): the target's
// name, ".old" or ".new", then nothing or "-2" … "-100".
bool keepName(const QByteArray& name, const QByteArray& target)
{
    if (!name.startsWith(target)) return false;
    const QByteArray rest = name.mid(target.size());
    if (!rest.startsWith(".old") && !rest.startsWith(".new")) return false;
    return keepNumber(rest.mid(4));
}

// Whether name is one a refused mend keeps the writer's file writer under by its own name
// ("kp-AbCdEfGh.kept", "-2"…: keepBeforeRefusal).
bool keptByOwnName(const QByteArray& name, const QByteArray& writer)
{
    const QByteArray own = writer.mid(1) + ".kept";
    return !writer.isEmpty() && name.startsWith(own) && keepNumber(name.mid(own.size()));
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// How many of the names the program gives the files of entry in folder name the file st is of:
// the target, the new file, the kept one, and the copies a mend keeps beside the target.
nlink_t namesGiven(const QByteArray& folder, const JournalEntry& entry, const struct stat& st)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return 0;
    nlink_t count = 0;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != entry.target && name != entry.temporary && (entry.kept.isEmpty() || name != entry.kept) &&
            !keepName(name, entry.target) && !keptByOwnName(name, entry.temporary) && !keptByOwnName(name, entry.kept))
            continue;
        struct stat there {};
        if (::fstatat(::dirfd(dir), e->d_name, &there, AT_SYMLINK_NOFOLLOW) == 0 && sameInode(there, st)) ++count;
    }
    ::closedir(dir);
    return count;
}

// Whether the file st is of is one the mend may act on as a file of entry: a regular file of the
// user's own with no name but those the program gives (a kept file is its target's other name
// until that is renamed over; an older build kept its copies as second links). A name more (a link made by
// hand, or by another user where the system lets users link others' files, to bring the file
// back later) makes it a file the program did not leave.
bool ours(const QByteArray& folder, const JournalEntry& entry, const struct stat& st)
{
    return ownRegular(st) && (st.st_nlink == 1 || st.st_nlink <= namesGiven(folder, entry, st));
}

// What is by a name a journal gives, as the mend looks at it: nothing, a file it may act on
// (ours), or anything else (another user's file, a link, a pipe, a file with a name more). Looked
// at on what was opened: no link followed, no pipe waited on, no permission to read needed.
struct Look {
    enum What { Nothing, Ours, Other } what = Nothing;
    struct stat st {};
};

Look lookAt(const QByteArray& folder, const JournalEntry& entry, const QByteArray& name)
{
    Look look;
    const int fd = ::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return look;
        look.what = Look::Other;
        if (::lstat(name.constData(), &look.st) != 0) look.st.st_uid = ::geteuid();
        return look;
    }
    const bool looked = ::fstat(fd, &look.st) == 0;
    ::close(fd);
    if (!looked) look.st.st_uid = ::geteuid();
    look.what = looked && ours(folder, entry, look.st) ? Look::Ours : Look::Other;
    return look;
}

// Whether name is still what look found there, by an lstat just before an act on it by name.
bool stillThere(const QByteArray& name, const Look& look)
{
    if (const auto& hold = mendHolds().beforeFinalLook) hold(QFile::decodeName(name));
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0) return errno == ENOENT && look.what == Look::Nothing;
    return look.what != Look::Nothing && sameInode(now, look.st);
}

// Gives the file at from the name to only while no file has it (errno EEXIST when one has). A file
// system that cannot refuse a name taken (EINVAL) gives it by a plain rename, to found free just
// before.
bool giveFreeName(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;
    if (present(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

// The first of the writer's files the entries name (a new file or a kept one) that is there but
// is no file the mend may act on (ours); "" when there is none. Its status in st.
QByteArray foreignFile(const QByteArray& folder, const std::vector<JournalEntry>& entries, struct stat& st)
{
    for (const JournalEntry& entry : entries)
        for (const QByteArray* name : {&entry.temporary, &entry.kept}) {
            if (name->isEmpty()) continue;
            const Look look = lookAt(folder, entry, folder + '/' + *name);
            if (look.what != Look::Other) continue;
            st = look.st;
            return *name;
        }
    return QByteArray();
}

// The steps of a put-back or a completion on the files of one journal, each file looked at again
// just before the step acts on it (the tests' hold first), and no step taken on a file the look
// finds it may not act on: the first such is refused (its name and status kept), and the mend
// stops there, the journal kept. Without act, only the looks: what the steps would refuse, found
// before anything is touched.
struct Steps {
    const QByteArray& folder;
    bool act;
    QByteArray refused; // the name in folder of the file refused
    struct stat refusedSt {};

    Look look(const JournalEntry& entry, const QByteArray& name) const
    {
        if (act)
            if (const auto& hold = mendHolds().beforeAct) hold(QFile::decodeName(name));
        return lookAt(folder, entry, name);
    }
    bool refuse(const QByteArray& name, const Look& look)
    {
        if (refused.isEmpty()) {
            refused = nameIn(name);
            refusedSt = look.st;
        }
        return false;
    }
    // Whether a file may be renamed over the target look found: the user's own regular file, or
    // one holding what the write kept of it (the file the write itself replaced: another user's
    // is kept aside as a copy).
    static bool replaceable(const QByteArray& target, const Look& look, const JournalEntry& entry)
    {
        return S_ISREG(look.st.st_mode) &&
               (look.st.st_uid == ::geteuid() || (!entry.kept.isEmpty() && holds(target, entry.old)));
    }
    // Renames from (looked at in fromLook) to to (in toLook), both still what was looked at; a
    // name nobody had is given only while nobody has it. Errno set on failure (EAGAIN: a file
    // changed between the look and the step).
    static bool rename(const QByteArray& from, const Look& fromLook, const QByteArray& to, const Look& toLook)
    {
        if (!stillThere(from, fromLook) || !stillThere(to, toLook)) {
            errno = EAGAIN;
            return false;
        }
        if (toLook.what != Look::Nothing) return ::rename(from.constData(), to.constData()) == 0;
        return giveFreeName(from, to);
    }
    static bool remove(const QByteArray& name, const Look& look)
    {
        if (!stillThere(name, look)) {
            errno = EAGAIN;
            return false;
        }
        return ::unlink(name.constData()) == 0;
    }
};

// Keeps the regular file of the user's own at from also under a plain name beside its target:
// the target's name and suffix, then suffix and "-2", "-3"…, the first that is free or already
// holds its bytes (a regular file of the user's own, as opened: another user's copy, a link or a
// pipe is no keep of the user's). The keep is a copy, a file of its own: its bytes, read from
// the very file opened and looked at (never from a link or a pipe put by its name meanwhile),
// written and synced under a writer's name, then given the plain name only while it is free.
// Nothing done to the record changes it, and it gives no record file a name more. A name that
// holds the very file (a second link an older build kept) gets the copy in its place. A file about
// to be taken away (moving) is not copied but moved to that name, still the file looked at: its
// writer's name then goes with it, whatever its size. Its name in saved; false (logged; the
// system's reason in why) when it cannot be kept.
bool keepUnderPlainName(const QByteArray& folder, const QByteArray& from, const QByteArray& target,
                        const QByteArray& suffix, QByteArray& saved, QString& why, bool moving)
{
    if (const auto& hold = mendHolds().beforeAct) hold(QFile::decodeName(from));
    struct stat st {};
    const int fd = openRegular(from, st);
    int error = fd < 0 ? errno : !ownRegular(st) ? EPERM : 0;
    if (error == 0 && !moving && qint64(st.st_size) > Platform::MaxReadBytes) error = EFBIG;
    QByteArray bytes;
    if (error == 0 && !moving &&
        !readClosing(::dup(fd), Platform::MaxReadBytes, [&](QByteArrayView part) { bytes.append(part); }))
        error = errno;
    if (fd >= 0) ::close(fd);
    const Contents contents = contentsOfBytes(bytes);
    QByteArray copy;
    if (error == 0 && !moving) why = copyBeside(folder, bytes, copy);
    if (moving) {
        for (int n = 1; error == 0 && n <= 100; ++n) {
            saved = target + suffix + (n == 1 ? QByteArray() : '-' + QByteArray::number(n));
            const QByteArray name = folder + '/' + saved;
            struct stat now {};
            if (::lstat(from.constData(), &now) != 0 || !sameInode(now, st)) error = EAGAIN;
            else if (giveFreeName(from, name)) return true;
            else if (errno != EEXIST) error = errno;
        }
        if (why.isEmpty()) why = rt::systemErrorText(error != 0 ? error : EEXIST);
        qCCritical(rt::lcFiles).noquote() << "cannot keep" << quoted(from) << "under a name of its own beside"
                                          << quotedIn(folder, target) << "-" << why;
        saved.clear();
        return false;
    }
    bool kept = false;
    for (int n = 1; error == 0 && why.isEmpty() && !kept && n <= 100; ++n) {
        saved = target + suffix + (n == 1 ? QByteArray() : '-' + QByteArray::number(n));
        const QByteArray name = folder + '/' + saved;
        if (::renameat2(AT_FDCWD, copy.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0) {
            copy.clear();
            kept = true;
            continue;
        }
        if (errno == EINVAL) {
            // A file system that cannot refuse a name taken: a link, then the writer's name gone,
            // leaves the copy one name, the plain one, given only while free.
            if (::link(copy.constData(), name.constData()) == 0) {
                ::unlink(copy.constData());
                copy.clear();
                kept = true;
                continue;
            }
            if (errno != EEXIST) {
                error = errno;
                break;
            }
        } else if (errno != EEXIST) {
            error = errno;
            break;
        }
        struct stat there {};
        if (::lstat(name.constData(), &there) != 0 || !ownRegular(there)) continue;
        if (sameInode(there, st)) {
            // The very file by a name of the program's: the copy takes that name's place.
            kept = ::rename(copy.constData(), name.constData()) == 0;
            if (kept) copy.clear();
            else error = errno;
            continue;
        }
        kept = there.st_nlink == 1 && there.st_size == st.st_size && holds(name, contents, true);
    }
    if (!copy.isEmpty()) ::unlink(copy.constData());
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
// mend cut short runs again to the same end, and acts only on what steps allows (a file it
// refuses stops the put-back: false, steps.refused named). The names of the targets it changed in
// changed, those of the files kept in saved; false when a step failed, the system's first reason
// in reason.
bool putBack(Steps& steps, const Journal& journal, QStringList& changed, QStringList& saved, QString& reason)
{
    const QByteArray& folder = steps.folder;
    bool whole = true;
    const auto failed = [&](const QString& what, const JournalEntry& entry, int error) {
        qCCritical(rt::lcFiles).noquote()
            << what << quotedIn(folder, entry.target) << "-" << rt::systemErrorText(error);
        if (whole) reason = rt::systemErrorText(error);
        whole = false;
    };
    for (const JournalEntry& entry : journal.entries) {
        const EntryFiles files(folder, entry);
        if (!files.kept.isEmpty()) {
            const Look kept = steps.look(entry, files.kept);
            if (kept.what == Look::Other) return steps.refuse(files.kept, kept);
            const Look target = lookAt(folder, entry, files.target);
            if (kept.what == Look::Nothing) {
                // Gone, its target holding it already.
            } else if (target.what != Look::Nothing && sameInode(target.st, kept.st)) {
                // A target never renamed over is still the kept file's other name.
                if (steps.act) Steps::remove(files.kept, kept);
            } else if (target.what != Look::Nothing && !Steps::replaceable(files.target, target, entry)) {
                return steps.refuse(files.target, target);
            } else if (steps.act) {
                if (Steps::rename(files.kept, kept, files.target, target))
                    changed.append(QFile::decodeName(entry.target));
                else failed("cannot put back its old file " + quoted(entry.kept) + ", which stays, as", entry, errno);
            }
        } else {
            // There was no file: a target there is the new one, unless the new file never got
            // its name (then the target is nobody's to take away).
            const Look fresh = steps.look(entry, files.temporary);
            if (fresh.what == Look::Other) return steps.refuse(files.temporary, fresh);
            const Look target = lookAt(folder, entry, files.target);
            if (fresh.what == Look::Nothing && target.what != Look::Nothing) {
                if (target.what == Look::Other) return steps.refuse(files.target, target);
                if (!steps.act) continue;
                if (journal.format < 3) {
                    QByteArray name;
                    QString why;
                    if (!keepUnderPlainName(folder, files.target, entry.target, ".old", name, why)) {
                        if (whole) reason = why;
                        whole = false;
                        continue;
                    }
                    qCWarning(rt::lcFiles).noquote()
                        << "kept" << quotedIn(folder, entry.target) << "as" << quoted(name) << "before taking it away";
                    saved.append(QFile::decodeName(name));
                }
                const Look again = steps.look(entry, files.target);
                if (again.what == Look::Other) return steps.refuse(files.target, again);
                if (again.what == Look::Nothing) continue;
                if (Steps::remove(files.target, again)) changed.append(QFile::decodeName(entry.target));
                else failed(QStringLiteral("cannot take away the new file"), entry, errno);
                continue;
            }
        }
        // A new file that never got its name goes; another's by its name stays.
        if (!steps.act) continue;
        const Look fresh = steps.look(entry, files.temporary);
        if (fresh.what == Look::Ours) Steps::remove(files.temporary, fresh);
    }
    return whole;
}

// Completes what a journal in folder names: each new file that has not its target's name yet
// gets it, then, on the disk, the kept files go. A kept file that no longer holds what was kept
// (a site file edited by hand after the write was cut, while it was still the target's other
// name) is kept under a plain name first, its name in saved. Acts only on what steps allows (a
// file it refuses stops the completion: steps.refused named). The system's reason when a step
// failed or was refused, "" when all went.
QString complete(Steps& steps, const std::vector<JournalEntry>& entries, QStringList& saved)
{
    const QByteArray& folder = steps.folder;
    const QString refusedWhy = rt::systemErrorText(EPERM);
    for (const JournalEntry& entry : entries) {
        const EntryFiles files(folder, entry);
        const Look fresh = steps.look(entry, files.temporary);
        if (fresh.what == Look::Nothing) continue;
        // A new file by a name found empty when it was looked at, given since by someone else,
        // never gets the target's name; nor is another user's file replaced.
        if (fresh.what == Look::Other) return steps.refuse(files.temporary, fresh), refusedWhy;
        const Look target = lookAt(folder, entry, files.target);
        if (target.what != Look::Nothing && !Steps::replaceable(files.target, target, entry))
            return steps.refuse(files.target, target), refusedWhy;
        if (steps.act && !Steps::rename(files.temporary, fresh, files.target, target)) {
            const QString why = rt::systemErrorText(errno);
            qCCritical(rt::lcFiles).noquote() << "cannot give" << quotedIn(folder, entry.target) << "its new file"
                                              << quoted(entry.temporary) << "-" << why;
            return why;
        }
    }
    if (steps.act) {
        const QString synced = syncFolderWhy(folder);
        if (!synced.isEmpty()) return synced;
    }
    for (const JournalEntry& entry : entries) {
        const EntryFiles files(folder, entry);
        if (files.kept.isEmpty()) continue;
        Look kept = steps.look(entry, files.kept);
        if (kept.what == Look::Nothing) continue;
        if (kept.what == Look::Other) return steps.refuse(files.kept, kept), refusedWhy;
        if (!steps.act) continue;
        if (!holds(files.kept, entry.old, true)) {
            QByteArray name;
            QString why;
            if (!keepUnderPlainName(folder, files.kept, entry.target, ".old", name, why, true)) return why;
            qCWarning(rt::lcFiles).noquote()
                << "kept" << quoted(entry.kept) << ", changed since it was kept, as" << quotedIn(folder, name);
            saved.append(QFile::decodeName(name));
            kept = steps.look(entry, files.kept);
            if (kept.what == Look::Other) return steps.refuse(files.kept, kept), refusedWhy;
        }
        if (kept.what == Look::Ours) Steps::remove(files.kept, kept);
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

// The name a file of the writer's that no line of a journal names is kept under, where a mend
// refuses: its own without the leading dot, and ".kept" (".kp-AbCdEfGh" as "kp-AbCdEfGh.kept"),
// visible and no writer's name, so that no sweep removes it.
constexpr char KeptSuffix[] = ".kept";

// Before a refusal, whose box may lead the user to remove the journal (after which the next start
// sweeps every writer's file there): every writer's file in folder that is a regular file of the
// user's own (never the journal, never another user's file, a link or a pipe) is kept also under
// a name no sweep removes, as a copy of its own, so that the journal, if it is mended after all,
// still finds each under its own. A file a line of named names for a target the caller allows is
// kept beside that target, as keepCopies keeps it ("Baza.kpb.old", "Baza.kpb.new"), and so is one
// that is still a target's other name (its old file: "Stat.kpb.old"); any other by its own name
// (KeptSuffix). The same names again at the next start. The names in saved;
// the files that could not be kept (by their writer's names) in notSaved.
void keepBeforeRefusal(const QByteArray& folder, const std::vector<JournalEntry>& named, const QStringList& targets,
                       QStringList& saved, QStringList& notSaved)
{
    // Each writer's name the lines give: its target and suffix; a name given twice says nothing.
    struct Beside {
        QByteArray target, suffix;
    };
    QMap<QByteArray, Beside> beside;
    QSet<QByteArray> twice;
    const QSet<QString> allowed(targets.cbegin(), targets.cend());
    for (const JournalEntry& entry : named) {
        if (!allowed.contains(QFile::decodeName(entry.target))) continue;
        for (const auto& [name, suffix] : {std::pair{&entry.kept, ".old"}, std::pair{&entry.temporary, ".new"}}) {
            if (name->isEmpty() || !isWriterTemporaryName(name->constData())) continue;
            if (beside.contains(*name)) twice.insert(*name);
            beside.insert(*name, {entry.target, suffix});
        }
    }
    for (const QByteArray& name : twice) beside.remove(name);
    QList<QByteArray> found;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(dir)) {
            struct stat st {};
            if (isWriterTemporaryName(e->d_name) && ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                ownRegular(st))
                found.append(QByteArray(e->d_name));
        }
        ::closedir(dir);
    } else {
        qCCritical(rt::lcFiles).noquote()
            << "cannot look for the writer's files in" << quoted(folder) << "-" << rt::systemErrorText(errno);
    }
    std::sort(found.begin(), found.end());
    // A writer's file that is still a target's other name is that target's old file, kept aside by
    // a write that never renamed over it: the same file proves it, whatever the journal says.
    std::vector<std::pair<QByteArray, struct stat>> records;
    for (const QString& target : targets) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(target);
        if (plainName(name) && ::lstat((folder + '/' + name).constData(), &st) == 0 && ownRegular(st))
            records.emplace_back(name, st);
    }
    const auto recordOf = [&](const QByteArray& name) {
        struct stat st {};
        if (::lstat((folder + '/' + name).constData(), &st) == 0)
            for (const auto& [target, record] : records)
                if (sameInode(st, record)) return target;
        return QByteArray();
    };
    for (const QByteArray& name : found) {
        auto it = beside.constFind(name);
        const QByteArray record = it == beside.cend() ? recordOf(name) : QByteArray();
        if (!record.isEmpty()) it = beside.insert(name, {record, ".old"});
        const QByteArray target = it != beside.cend() ? it->target : name.mid(1);
        const QByteArray suffix = it != beside.cend() ? it->suffix : QByteArray(KeptSuffix);
        QByteArray kept;
        QString why;
        if (keepUnderPlainName(folder, folder + '/' + name, target, suffix, kept, why)) {
            qCWarning(rt::lcFiles).noquote() << "kept" << quoted(name) << "also as" << quotedIn(folder, kept);
            saved.append(QFile::decodeName(kept));
        } else {
            notSaved.append(QFile::decodeName(name));
        }
    }
    if (!found.isEmpty()) syncFolder(folder);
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
    // Every refusal keeps first what the record can be made whole from (keepBeforeRefusal): the
    // box's advice, whatever it is, then loses nothing.
    const auto keeping = [&](Mended refused) {
        keepBeforeRefusal(folder, journal.entries, targets, refused.saved, refused.notSaved);
        return refused;
    };
    const auto refuse = [&](MendFailure failure, const QString& what, const QString& reason = QString()) {
        qCCritical(rt::lcFiles).noquote()
            << what << quoted(journalPath(folder)) << "- nothing it may name is changed or removed";
        return keeping(failed(failure, shown, reason));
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
        const bool others = journal.owner != ::geteuid();
        Mended foreign = refuse(
            MendFailure::Foreign,
            others ? "a journal of another user's (" + userName(journal.owner) + "):"
                   : QStringLiteral("a journal with %1 names, which the writer never gives it:").arg(journal.links));
        if (others) foreign.owner = userName(journal.owner);
        else foreign.links = int(journal.links);
        return foreign;
    }
    case JournalFound::Torn:
    case JournalFound::Whole: break;
    }
    const QByteArray notOurs = notOwnName(journal.entries, targets);
    if (!notOurs.isEmpty())
        return refuse(MendFailure::NotOwn, "not a journal this program writes (it names " + quoted(notOurs) + "):");
    // A file the journal names that the mend may not act on, found at its first look (nothing
    // touched) or at a step (the journal stays, so that a later start goes on from there).
    const auto foreignFound = [&](const QByteArray& name, const struct stat& st) {
        Mended foreign = failed(MendFailure::Foreign, QFile::decodeName(folder + '/' + name));
        if (st.st_uid != ::geteuid()) foreign.owner = userName(st.st_uid);
        else if (S_ISREG(st.st_mode)) foreign.links = int(st.st_nlink);
        return keeping(foreign);
    };
    const auto refuseFile = [&](const QByteArray& name, const struct stat& st, const char* when) {
        const bool others = st.st_uid != ::geteuid();
        const bool linked = !others && S_ISREG(st.st_mode);
        qCCritical(rt::lcFiles).noquote()
            << quotedIn(folder, name) << "that" << quoted(journalPath(folder)) << "names is"
            << (others   ? "another user's (" + userName(st.st_uid) + ")"
                : linked ? QStringLiteral("a file with %1 names, more than the program gave it").arg(st.st_nlink)
                         : QStringLiteral("no regular file"))
            << when;
        return foreignFound(name, st);
    };
    // Where another user may keep a name of the journal and of the kept files while a write runs
    // and bring them back once it has ended, each the user's own with one name again, only the
    // stamp its writer gave the journal, unmoved, proves that it was never named since.
    if (!journal.stamped && othersMayLink(QFile::decodeName(folder))) {
        Mended unproved = refuse(MendFailure::Foreign,
                                 QStringLiteral("a journal given names since its write named it, in a folder where "
                                                "other users may link the user's files:"));
        unproved.namedAgain = true;
        return unproved;
    }
    struct stat st {};
    const QByteArray foreignName = foreignFile(folder, journal.entries, st);
    if (!foreignName.isEmpty()) return refuseFile(foreignName, st, "- nothing it may name is changed or removed");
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
        // Each step is looked at first with nothing touched, then taken, each file looked at again.
        Steps looks{folder, false, {}, {}}, steps{folder, true, {}, {}};
        const char* const stopped = "- the mend stops there, the journal stays";
        if (oldWhole(folder, journal, lost, kind, why)) {
            QString refusal;
            QStringList none;
            putBack(looks, journal, none, none, refusal);
            if (!looks.refused.isEmpty())
                return refuseFile(looks.refused, looks.refusedSt, "- nothing it may name is changed or removed");
            refusal.clear();
            const bool back = putBack(steps, journal, done.targets, done.saved, refusal);
            if (!steps.refused.isEmpty()) return refuseFile(steps.refused, steps.refusedSt, stopped);
            if (!back) return stayApart(MendDone::PutBack, refusal);
            refusal = syncFolderWhy(folder);
            if (!refusal.isEmpty()) return stayApart(MendDone::PutBack, refusal);
            done.done = MendDone::PutBack;
        } else if (newWhole(folder, journal, filesWhole)) {
            qCWarning(rt::lcFiles).noquote() << "cannot put back" << quotedIn(folder, lost) << "-" << why
                                             << "- the new files are whole: the write is completed";
            QStringList none;
            complete(looks, journal.entries, none);
            if (!looks.refused.isEmpty())
                return refuseFile(looks.refused, looks.refusedSt, "- nothing it may name is changed or removed");
            const QString refused = complete(steps, journal.entries, done.saved);
            if (!steps.refused.isEmpty()) return refuseFile(steps.refused, steps.refusedSt, stopped);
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
            // A target that is another user's file is theirs to take away, not the user's to restore.
            if (struct stat target {}; kind == MendLost::Target &&
                                       ::lstat((folder + '/' + lost).constData(), &target) == 0 &&
                                       target.st_uid != ::geteuid())
                neither.owner = userName(target.st_uid);
            keepCopies(folder, journal.entries, neither.saved, neither.notSaved);
            return neither;
        }
        for (const QString& target : done.targets)
            qCWarning(rt::lcFiles).noquote()
                << (done.done == MendDone::PutBack ? "put back as it was before a write together that did not end:"
                                                   : "completed as a write together that did not end had it:")
                << quotedIn(folder, QFile::encodeName(target));
    }
    // The journal mended, looked at once more just before it goes: another file by its name now
    // is not removed, and one of the user's own is mended by the next start.
    const QByteArray journalName = journalPath(folder);
    if (const auto& hold = mendHolds().beforeFinalLook) hold(QFile::decodeName(journalName));
    int journalFd = ::open(journalName.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (journalFd < 0 && errno == EACCES)
        journalFd = ::open(journalName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const auto closeJournal = qScopeGuard([&] {
        if (journalFd >= 0) ::close(journalFd);
    });
    struct stat now {};
    const bool looked =
        (journalFd >= 0 && ::fstat(journalFd, &now) == 0) || ::lstat(journalName.constData(), &now) == 0;
    const bool gone = !looked && errno == ENOENT;
    if (looked && !sameInode(now, journal.st)) {
        const bool foreign = !ownRegular(now) || now.st_nlink != 1;
        qCCritical(rt::lcFiles).noquote() << (foreign ? "another file" : "another journal") << quoted(journalName)
                                          << "in place of the one mended - it stays";
        if (foreign) return foreignFound(JournalName, now);
        Mended refused = failed(MendFailure::Refused, shown, rt::systemErrorText(EAGAIN));
        refused.attempted = done.done;
        return refused;
    }
    if (!gone && !removeJournal(folder, journalFd)) {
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

} // namespace together

Mended mendFilesTogether(const QString& folder, const QStringList& targets)
{
    return mendTogether(QFile::encodeName(folder), targets);
}

} // namespace platform
