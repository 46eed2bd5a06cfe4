#pragma once
// What a refused mend of the site record leaves for later starts: a note in DateKP of where the
// journal of the write that did not end lies and which copies the mend kept, and the notice every
// later start gives while any of them is still there, so that no start opens silently on a record
// that write may have left apart.
#include "app/FileMessages.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "sitebase/SiteBase.h"

#include <QString>
#include <QStringList>

namespace app {

// The note's name in DateKP: visible, and no writer's name, so that no sweep removes it.
constexpr char RecordCopiesNote[] = "kp-copies.txt";

// Before a start stops on a mend that failed in recordFolder: notes in dataFolder (DateKP) the
// journal there and every copy the mend kept (Mended::saved), beside what the note held already.
// A note that cannot be written is logged; the start's box names the copies in any case.
void NoteRefusedMend(const QString& dataFolder, const QString& recordFolder, const platform::Mended& mended);

// What a copy kept by a mend holds, by its name ("Stat.kpb.old", "Baza.kpb.new-2",
// "kp-AbCdEfGh.kept"), as the user is told it: "прежний вид Stat.kpb", "новый вид Baza.kpb", or
// that neither the file nor its state is known.
QString CopyHolds(const QString& name);

// What tells the journal at path from a later one by its name (its device, inode and time of
// writing: a change of owner or of names leaves it); "" where there is none.
QString JournalIdentity(const QString& path);

// At a start whose mend did not fail (mended, in place.folder; mendedJournal: the identity of the
// journal it found there): the notice that the record may be apart while a journal the note names
// (or one in dataFolder, where the record's files now lead elsewhere) or a copy it names is still
// there: each by its path, each copy with what it holds, and what to do. A later write's journal
// mended says nothing of an earlier one refused; the very journal refused (its identity), mended
// at last where it was refused or where it was moved with the record's files, makes its record
// whole, and what was kept of it, in either folder, needs no word; nor does a keep an earlier
// build made as a second name of a record file go untold. "" when nothing is left, and the note
// is then removed.
QString RecordMayBeApartNotice(const QString& dataFolder, const sitebase::RecordPlace& place,
                               const platform::Mended& mended, const QString& mendedJournal);

// At a start whose mend refused a damaged journal (mended) where the record's files lie
// (place.folder), every writer's file there kept: where the user's own files prove the whole old
// or the whole new record (platform::wholeProved), the user is asked which to make (Escape and
// Enter leave everything as it is), and it is made (platform::makeWhole).
struct WholeAsked {
    bool asked = false;    // the question was put
    bool chosen = false;   // the user chose a whole record
    platform::Mended made; // what was made of the choice
};
WholeAsked AskToMakeRecordWhole(platform::Platform& p, const QString& caption, const sitebase::RecordPlace& place,
                                const platform::Mended& mended, const JournalLook& look);

// After the stopping box's reason where the user left the record as it was when asked: that the
// question comes again at each start while the journal is there.
QString RecordOfferStands(const JournalLook& look);

// The notice of a start that made the record whole as the user chose (made), with every copy kept
// of it, by that refusal (refused.saved) and by the making (made.saved).
QString RecordMadeWholeNotice(const platform::Mended& refused, const platform::Mended& made, const JournalLook& look);

// Why the start stops where the record could not be made whole as chosen (made failed), after
// "Запуск программы прерван: ".
QString RecordNotMadeWholeWhy(const platform::Mended& made, const JournalLook& look);

} // namespace app
