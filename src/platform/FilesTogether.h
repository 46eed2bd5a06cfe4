#pragma once
// Files written together (writeFilesTogether, declared in platform/Platform.h) as one transaction.
//
// The files of a write together lie in one folder, and are among the names its caller allows
// there. The write keeps its journal, ".kp-journal", in that folder: every new file is written
// and synced beside its target, each old file is kept aside (a second link, or a synced copy),
// then the journal names them all by their names in the folder, one line each with the size and
// digest of the old file and of the new one, and ends with their number and a digest. The journal
// is written and synced under a writer's name, and only then given its own; it and its folder
// are synced before the first rename; the renames run back to back; the folder is synced; the
// journal's removal, synced, is the commit; only then do the old files go. A folder
// that cannot be synced before the renames does not stop the write: it goes on and ends "not
// durable" (NotDurable), since a power cut may then leave the files apart as well as all old or
// all new.
//
// A journal found later means the write did not commit (the program was killed, a put-back of a
// refused rename was refused too, a power cut). Where every old file is still as it was kept,
// every target gets it back (a target that had none loses the new file) and the new files go: all
// old. Where one is lost but every new file is whole, the write is completed: all new. Where
// neither is whole, the kept and new files are kept also under plain names beside their targets
// (saved) and the journal stays. A journal that stops before its end line was damaged, if it is
// of a format given its name only when whole; one of an earlier format (written in place), or cut
// within its first line, goes (its files are then leftovers) only where the files' identity proves
// that no rename was made: each target it names that had an old file is that very file still, and
// every other target there is the same file as one of the writer's files (never a file of the
// same bytes: bytes that agree prove nothing). The
// next write together in that folder mends first, and the start mends before anything reads the
// files. Since the journal
// names files only by their names in its folder, a folder copied or moved mends where it is.
//
// A mend looks at sizes before it reads any file, reads no file larger than a recorded size, and
// touches nothing unless every entry checks out: a journal that cannot be read, is no plain file,
// is of another format, names a file outside its folder or one the caller does not allow, or has
// its end line but does not check out, leaves every file as it is, and the caller is told which
// (MendFailure); before it refuses, every writer's file there of the user's own is kept also under
// a plain name (saved), so that whatever the user then does with the journal loses neither the old
// files nor the new ones. One that succeeded says what it did (MendDone). It acts only on a journal, a kept
// file and a new file that are regular files of the user's own (looked at without following a
// link) with no name but those the program gives them (a journal has one; a kept file also its
// target's while that is not renamed over, and any file the copies a mend keeps beside its
// target), and it looks again at each file just before it renames, removes or keeps it: in a
// folder other users may change, anything else by those names may be theirs, put there at any
// moment. It replaces a target only where it is the user's own regular file, or one holding what
// the write kept of it (the file the write itself replaces), and it gives a name no file has
// only where none has it yet. What
// it would take away without proof that it is the write's (a target of an old format's entry
// with no old file, a kept file no longer as it was kept) it keeps first under a plain name.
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
    Unreadable,  // the journal cannot be read (its permissions: reason says why)
    NotAFile,    // by the journal's name there is a folder, a FIFO, a link or a device
    OtherFormat, // a whole journal of a format this build does not write (another build's)
    NotOwn,      // it names a file a write together there never gives (its digest checks out)
    Damaged,     // its end line is there but does not check out, or it is larger than any
                 // journal written, or it is cut short where a rename may have followed it
    Neither,     // neither the old files nor the new ones are all whole: the journal stays,
                 // and the kept and new files are kept also under the names in saved
    Refused,     // the disk refused a step of the mend (reason says why, where it says)
    Foreign,     // the journal, or a file it names (file), is not a regular file of the user's
                 // own: another user's (owner), a link, a pipe or a device; or is one with names
                 // the program never gave it (links), or given names since (namedAgain)
};
// For Neither: why the first target (file) cannot get its old file back.
enum class MendLost {
    Kept,   // its old file kept aside is gone or changed
    Target, // the target holds neither its old file nor the new one (changed since)
};
// What a mend did that succeeded.
enum class MendDone {
    Nothing,   // no journal
    Dropped,   // a journal cut short, no rename made: it went (its files are leftovers)
    PutBack,   // the write undone: every target holds its old file again
    Completed, // an old file could not be put back, the new ones were whole: all new
};
struct Mended {
    MendFailure failure = MendFailure::None;
    // The journal's full path; for Neither, the full path of the first target whose old file
    // cannot be put back.
    QString file;
    QString reason; // the system's reason (Unreadable, NotAFile; Refused where one is known)
    MendDone done = MendDone::Nothing;
    // PutBack, Completed: the names in the folder of the targets put back or completed
    // ("Baza.kpb"), in the journal's order.
    QStringList targets;
    // Neither: the names in the folder the kept and new files are also kept under
    // ("Baza.kpb.old", "Baza.kpb.new", with "-2", "-3"… where that name holds another file),
    // which no sweep removes; the same names again at the next start while the journal stays.
    // PutBack, Completed: the names (so made) of what the mend kept before taking it away: a
    // target an old format's entry had no file for ("Baza.kpb.old"), a kept file that no longer
    // held what was kept (a site file edited by hand after the write was cut).
    // Unreadable, NotAFile, OtherFormat, NotOwn, Damaged, Foreign: the names every writer's file
    // of the user's own there is also kept under, which no sweep removes: beside its target as
    // for Neither where a line of the journal names it ("Baza.kpb.old", "Baza.kpb.new"), else by
    // its own name without the dot and ".kept" (".kp-AbCdEfGh" as "kp-AbCdEfGh.kept", "-2"…);
    // the same names again at the next start.
    QStringList saved;
    // Neither and the refusals above: the writer's files that could not be kept under a plain name
    // (every name up to "-100" taken, or the disk refused): they stay only under the writer's names.
    QStringList notSaved;
    MendLost lost = MendLost::Kept; // Neither
    // Neither: every new file is whole (only a target holding a third content stops completing).
    bool newWhole = false;
    // Refused: what the mend was doing, PutBack or Completed.
    MendDone attempted = MendDone::Nothing;
    // Foreign: the user name of the file's owner, where it is another user's ("" where it is the
    // user's own, but no regular file). Neither: the owner of the target that changed, where it is
    // another user's.
    QString owner;
    // Foreign: where the file is a regular file of the user's own, its number of names (more than
    // the program gave it: a second link made by hand or by another user); 0 otherwise.
    int links = 0;
    // Foreign: the journal is the user's own with one name, but names were given to it or taken
    // from it since its write named it, in a folder where other users may link the user's files
    // and bring them back later: nothing proves it the journal of a write that did not end.
    bool namedAgain = false;
    explicit operator bool() const { return failure == MendFailure::None; }
};

// Mends what a write together left in folder, as its journal names it (above); targets: the
// names in folder a write together there may write (a journal naming any other is not this
// program's). For the start, before anything reads those files. True when no journal is left;
// else why (logged), the files left as they are (for Neither, their copies made).
Mended mendFilesTogether(const QString& folder, const QStringList& targets);

// Whether folder holds the journal of a write together: its files are apart until it is mended.
bool filesApart(const QString& folder);

// Whether users other than this one may give and take names in folder (where a journal and the
// files it names could then be theirs): it is writable by all, or by a group other than the
// user's own (a group of the user's name with no other member).
bool othersMayChange(const QString& folder);

// Whether other users may give the user's files names in a folder of their own and bring them
// back by those names into folder later: folder is one others may change, and the system lets
// users link files that are not theirs (fs.protected_hardlinks not 1, or not known). A journal
// there is mended only while its writer's stamp proves it never had another name.
bool othersMayLink(const QString& folder);

// Whether this user may remove another user's file from folder: it is writable and searchable
// by them, and either has no sticky bit or is their own.
bool othersFilesRemovable(const QString& folder);

// After a mend refused the journal in folder as damaged: which whole state of its files the
// user's own files there prove (each by the bytes a line of the journal records of it, every
// writer's file there one the lines name, each target holding its old or its new bytes; or, where
// no rename was made, each target still the very file the write kept aside: asItIs).
struct WholeProved {
    bool old = false;    // every target's old bytes are there
    bool fresh = false;  // every target's new bytes are there
    bool asItIs = false; // old, and that is what the targets hold
};
WholeProved wholeProved(const QString& folder, const QStringList& targets);

// Makes the files of the journal in folder all old (old) or all new, as wholeProved proves it (the
// proof taken again): each target that changes has what it holds kept first as a copy of its own
// beside it ("Baza.kpb.new" when it goes back, "Baza.kpb.old" when it goes on), the journal goes,
// and the targets are written together. PutBack or Completed, the targets changed and the copies
// made (saved); Refused with the reason where the proof no longer holds (EAGAIN) or a step failed
// (the journal stays where it was not removed yet; after that, the write's own journal mends).
Mended makeWhole(const QString& folder, const QStringList& targets, bool old);

} // namespace platform
