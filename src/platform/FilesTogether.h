#pragma once
// Files written together (writeFilesTogether, declared in platform/Platform.h) as one transaction.
//
// The write keeps its journal, ".kp-journal", beside the first file: every new file is written
// and synced beside its target, each old file is kept aside (a second link, or a synced copy),
// then the journal names them all, one line each, and ends with their number and a digest, so
// that a journal cut short while it was written is told from a whole one. The journal and its
// folder are synced before the first rename; the renames run back to back; every folder is
// synced; the journal's removal, synced, is the commit; only then do the old files go.
//
// A journal found later means the write did not commit (the program was killed, a put-back of a
// refused rename was refused too, a power cut): every target gets its old file back, a target
// that had none loses the new one, and the new files go. The next write together in that folder
// does that first, and the start does it before anything reads the files. A journal cut short
// was written before any rename began: it only goes.
#include "runtime/Runtime.h"

#include <QString>

namespace platform {

// Error 75 of a write together that leaves its files apart on the disk: a rename failed part-way
// and putting back those renamed before it failed too (or the journal could not be removed once
// all were in place, or an earlier write's files could not be mended first). The journal names
// them all until a mend puts the old files back. Raised naming the file that failed.
class FilesApart : public rt::RuntimeError {
public:
    explicit FilesApart(const QString& path) : rt::RuntimeError(rt::ErrPathAccess, path) {}
};

// Puts back what a write together left in folder, as its journal names it (above). For the
// start, before anything reads those files. True when no journal is left; false (logged) when
// the files stay apart.
bool mendFilesTogether(const QString& folder);

// Whether folder holds the journal of a write together: its files are apart until it is mended.
bool filesApart(const QString& folder);

} // namespace platform
