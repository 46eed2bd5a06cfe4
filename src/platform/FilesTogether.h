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
// the caller is told which (MendFailure); one that succeeded says what it did (MendDone).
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
    Unreadable,    // the journal cannot be read (its permissions: reason says why)
    NotAFile,      // by the journal's name there is a folder, a FIFO, a link or a device
    OtherFormat,   // a whole journal of a format this build does not write (another build's)
    NotOwn,        // it names a file a write together there never gives
    Damaged,       // its end line is there but does not check out, or one cut short while its
                   // targets are no longer the files it kept
    Neither,       // neither the old files nor the new ones are all there: both are kept (saved)
    Refused,       // the disk refused a step of the mend (reason says why)
};
// What a mend did that succeeded.
enum class MendDone {
    Nothing,     // no journal
    Dropped,     // a journal cut short before any rename: it went with its files
    PutBack,     // the write undone: every target holds its old file again
    Completed,   // the old files could not all be put back, the new ones were whole: all new
};
struct Mended {
    MendFailure failure = MendFailure::None;
    QString file;        // the journal; for Neither, the first target whose files are not whole
    QString reason;      // the system's reason (Unreadable, Refused)
    MendDone done = MendDone::Nothing;
    QStringList targets; // PutBack, Completed: the names of the files put back or completed
    QStringList saved;   // Neither: the names in the folder the files were kept under, which no
                         // sweep removes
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
