#pragma once
// The journal of a write together (internal to platform/): its text, as the writer writes it,
// what a journal found is, as the mend reads it, and whether a folder holds one. A journal names
// each file by its name in the journal's own folder; it is read only when it is a regular file of
// the user's own, no further than JournalMaxBytes, and a line is taken only as the writer writes
// it. Writing it gives it its name only once it is whole and synced.
#include "platform/FilesTogether.h"
#include "platform/TogetherFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include <sys/stat.h>

namespace platform::together {

// One file of a write together (writeFilesTogether).
struct TogetherFile {
    QString path;
    QByteArray finalName, temporary, kept; // full names; kept: the old file, put aside
    QByteArray name;                       // the target's name in the folder
    Contents old, fresh;                   // what the kept file and the new one hold
    bool existed = false;
    bool renamed = false;
};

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

inline QByteArray journalPath(const QByteArray& folder) { return folder + '/' + JournalName; }

inline QByteArray nameIn(const QByteArray& name) { return name.mid(name.lastIndexOf('/') + 1); }

// One file a journal names, by its names in the journal's folder: its target, the new file
// beside it, the old file kept aside (empty where there was none), what that held (unknown for
// a journal of format 1) and what the new file holds (unknown before format 3).
struct JournalEntry {
    QByteArray target, temporary, kept;
    Contents old, fresh;
};

// A name of a file in the folder itself: no folder part, not "." or "..".
bool plainName(const QByteArray& name);

// The journal's text of the files of a write together.
QByteArray journalText(const std::vector<TogetherFile>& all);

// What a journal found is: Torn, cut short (it stops before a whole end line; a build that wrote
// its journal in place, format 3 or before, left one when killed while writing it, before its
// first rename); Whole; or one this program does not act on (Foreign: another user's, or one with
// a second name, which the writer never gives it).
enum class JournalFound { None, Torn, Whole, Unreadable, NotAFile, OtherFormat, NotOwn, Damaged, Foreign };

struct Journal {
    int format = 0;                    // 0 for a torn one cut within its first line
    // Of a whole one; of a torn one, its whole lines; of one that is damaged or not this
    // program's, those of its whole lines that read as entries of the format its first line names
    // (never acted on: they only say which target a file it names was written for).
    std::vector<JournalEntry> entries;
    QString why;                       // the system's reason (Unreadable, NotAFile)
    uid_t owner = 0;                   // Foreign: whose it is
    nlink_t links = 1;                 // Foreign: its number of names, where it has more than one
    // One read (whole, torn or damaged): its status as opened, and whether it is as its writer
    // stamped it (a journal of a build before the stamp, or one copied, is not; nor one given a
    // name and losing it again).
    struct stat st {};
    bool stamped = false;
};

// The journal in folder: its format and files in journal. Its end line is its last line, in the
// form the writer writes it ("end <count> <SHA-1>"), and nothing else: an entry of a file named
// "end" is no end line, and an end line with a line after it is damage.
JournalFound readJournal(const QByteArray& folder, Journal& journal);

// The first name in entries that a write together in that folder never gives: a target not
// among targets, a new or kept file not named as the writer names its temporaries, a name given
// twice. "" when there is none.
QByteArray notOwnName(const std::vector<JournalEntry>& entries, const QStringList& targets);

// The full names of an entry's files in folder.
struct EntryFiles {
    QByteArray target, temporary, kept;
    EntryFiles(const QByteArray& folder, const JournalEntry& entry)
        : target(folder + '/' + entry.target), temporary(folder + '/' + entry.temporary),
          kept(entry.kept.isEmpty() ? QByteArray() : folder + '/' + entry.kept)
    {}
};

// Writes text as the journal in folder, whole and synced before it has its name, then stamped
// (journalStamped); the system's reason when it cannot, "" when it is written. fd: the journal
// open while it has its name (-1 when it has none), for removeJournal; the caller closes it.
QString writeJournal(const QByteArray& folder, const QByteArray& text, int& fd);

// Whether st is of a journal as its writer stamped it once named: its change time its modification
// time. A name given to it or taken from it since (a link made and removed again) moves the change
// time on, and nobody but root can move it back.
bool journalStamped(const struct stat& st);

// Removes the journal in folder by its name; where the file fd is open on (the journal, looked at
// by the caller) still has a name elsewhere, it is emptied, so that no name brings it back whole.
// False with errno set when the name cannot be removed.
bool removeJournal(const QByteArray& folder, int fd);

// Whether the sweep of leftovers may remove writer temporaries in folder: only while no journal
// of a write together is there (any journal, whole or not: until its mend has succeeded, the
// files it may name stay). Where the folder cannot be looked at, not.
bool sweepAllowed(const QByteArray& folder);

} // namespace platform::together
