#pragma once
// The mend of a write together that did not end (internal to platform/): what the write itself
// calls before it writes, so that it never writes over files an earlier write left apart; and the
// looks and keeps of the mend that the making of a whole record from what a refused mend left
// (WholeRecord.cpp) stands on too. The start calls mendFilesTogether (platform/FilesTogether.h),
// which is this one by a file name.
#include "platform/FilesTogether.h"
#include "platform/TogetherJournal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include <sys/stat.h>

namespace platform::together {

// Mends what a write together left in folder (mendFilesTogether); the write mends first too.
Mended mendTogether(const QByteArray& folder, const QStringList& targets);

// Whether a and b are the status of one file.
bool sameInode(const struct stat& a, const struct stat& b);

// Of a journal cut short: whether the files' identity proves that no rename was made (each target
// still the very file kept aside); why not in why.
bool noRenameMade(const QByteArray& folder, const std::vector<JournalEntry>& entries, const QStringList& targets,
                  QString& why);

// Whether the file st is of may be acted on as a file of entry: a regular file of the user's own
// with no name but those the program gives.
bool ours(const QByteArray& folder, const JournalEntry& entry, const struct stat& st);

// The first writer's file the entries name that is there but is not ours; "" when none.
QByteArray foreignFile(const QByteArray& folder, const std::vector<JournalEntry>& entries, struct stat& st);

// Keeps the user's own regular file at from also as a copy of its own beside target, under the
// target's name and suffix (then "-2" … "-100"), or the name that already holds its bytes; its name
// in saved. moving: the file itself takes the name. False (logged, why set) when it cannot be kept.
bool keepUnderPlainName(const QByteArray& folder, const QByteArray& from, const QByteArray& target,
                        const QByteArray& suffix, QByteArray& saved, QString& why, bool moving = false);

// Whether a name the program gives beside target is one of its copies ("Baza.kpb.old", "-2"…).
bool keepName(const QByteArray& name, const QByteArray& target);

} // namespace platform::together
