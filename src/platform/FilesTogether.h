#pragma once
// Files written together (writeFilesTogether, declared in platform/Platform.h) as one transaction.
//
// The files of a write together lie in one folder, and are among the names its caller allows
// there. The write keeps its journal, ".kp-journal", in that folder: every new file is written
// and synced beside its target, each old file is kept aside (a second link, or a synced copy)
// and its size and SHA-1 noted, then the journal names them all by their names in the folder,
// one line each, and ends with their number and a digest, so that a journal cut short while it
// was written is told from a whole one. The journal and its folder are synced before the first
// rename; the renames run back to back; the folder is synced; the journal's removal, synced, is
// the commit; only then do the old files go. A folder that cannot be synced before the renames
// does not stop the write: it goes on and ends "not durable" (NotDurable), since a power cut may
// then leave the files apart as well as all old or all new.
//
// A journal found later means the write did not commit (the program was killed, a put-back of a
// refused rename was refused too, a power cut): every target gets its old file back, a target
// that had none loses the new one, and the new files go. The next write together in that folder
// does that first, and the start does it before anything reads the files. A journal cut short
// was written before any rename began: it only goes. Since the journal names files only by
// their names in its folder, a folder copied or moved with it mends where it is.
//
// A mend touches nothing unless it can put everything back: a journal that cannot be read, one
// that names a file outside its folder or one the caller does not allow (not written by this
// program), or a kept old file gone or changed since the write, leaves every file as it is, and
// the caller is told which (MendFailure).
#include "runtime/Runtime.h"

#include <QString>
#include <QStringList>

namespace platform {

// Error 75 of a write together that leaves its files apart on the disk: a rename failed part-way
// and putting back those renamed before it failed too (or the journal could not be removed once
// all were in place, or an earlier write's files could not be mended first). The journal names
// them all until a mend puts the old files back. Raised naming the file that failed.
class FilesApart : public rt::RuntimeError {
public:
    explicit FilesApart(const QString& path) : rt::RuntimeError(rt::ErrPathAccess, path) {}
};

// Why a mend left the files as they are.
enum class MendFailure {
    None,
    Unreadable,   // the journal cannot be read (its permissions, not a plain file)
    NotOwn,       // not a journal this program writes: it names other files, or is no journal
    KeptLost,     // a kept old file is gone or changed: the old files cannot all be put back
    Refused,      // the disk refused a put-back, the folder's sync or the journal's removal
};
struct Mended {
    MendFailure failure = MendFailure::None;
    QString file;   // the journal; for KeptLost, the target whose old file is lost
    explicit operator bool() const { return failure == MendFailure::None; }
};

// Puts back what a write together left in folder, as its journal names it (above); targets: the
// names in folder a write together there may write (a journal naming any other is not this
// program's). For the start, before anything reads those files. True when no journal is left;
// else why (logged), the files left as they are.
Mended mendFilesTogether(const QString& folder, const QStringList& targets);

// Whether folder holds the journal of a write together: its files are apart until it is mended.
bool filesApart(const QString& folder);

} // namespace platform
