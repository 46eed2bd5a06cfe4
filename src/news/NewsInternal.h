#pragma once
// Helpers shared by the news store's source files.
#include "app/Form1.h"
#include "forms/ErrorBox.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"

#include <QString>
#include <initializer_list>

namespace news::detail {

// MyNews below the program folder, and a file in it.
QString newsFolder(const Form1& f);
QString newsPath(const Form1& f, const QString& fileName);
QString categoryFilePath(const Form1& f);
QString marksPath(const Form1& f, const QString& stem);

// The news columns of the ListBAZA array: 6 the categories, 7 the counts of the filter's
// entries, 8 the names of its category entries, 9 the List6 row of each ListFiltrNews row.
forms::ListBox& column(Form1& f, int index);
inline forms::ListBox& categories(Form1& f) { return column(f, 6); }

// The news record the editor holds (as ComSaveNews writes it).
QString DraftRecord(const Form1& f);
// Why the record cannot be the current news' file ("" when it can): the program could not
// read that file back. closing: the save is the end of the session's, after which the program
// closes whatever it wrote (the text typed does not stay in an editor).
QString tooLargeToSave(const Form1& f, const QString& record, bool closing = false);

// ---- Two writers of one news file (OutsideEdits.cpp) ----------------------------------------
using Stamp = platform::Platform::FileStamp;
// The stamp of a news file now; the empty stamp when it cannot be looked at (gone).
Stamp stampNow(Form1& f, const QString& fileName);
// Whether the editor's record differs from the one it held when it last took or gave the file.
bool typedSince(const Form1& f, const QString& record);
// Notes what the editor took from the current news' file (its stamp, taken before it was read,
// and the digest of its bytes), with the editor's record now: what a later save compares the
// file and the editor with (Form1::NewsFileSeen).
void NoteNewsRead(Form1& f, const Stamp& stamp, quint64 fileDigest);
// Notes that the current news' file was just made holding record (a new news or a copy), with
// the stamp the writer took from the file it made: another program's write to the new file
// before this note is then an outside edit as any other.
void NoteNewsMade(Form1& f, const QString& record, const Stamp& made);
// Whether the current news' file, whose stamp is now, still holds what the editor last took
// from it or gave it. A stamp that moved with the bytes as they were (a touch, a link, new
// rights, the rename of the program's own write) is kept as the file's from then on.
bool fileAsSeen(Form1& f, const QString& path, const Stamp& now);
// What the save of the editor's record did at the news file:
// Written; Take (the file's new text is kept and nothing written); Gone (the file another
// program removed stays removed); Kept (both left as they are), KeptGone (the same, the file
// removed); FolderInPlace (at the end, nothing typed: a folder another program put in place of
// the file stays); Refused (too large, told).
enum class AtFile { Written, Take, Gone, Kept, KeptGone, FolderInPlace, Refused };
// Writes record to the current news' file unless another program changed or removed that file
// since the editor last took it or gave it; what either the look before the write or the
// writer's own last look before its rename finds is settled as outside says. Raises the
// writer's error 75; its NotDurable once the record is in the file, noted as written.
AtFile writeCurrentNews(Form1& f, const QString& record, OutsideEdit outside);
// The size in bytes of the news file a record makes (the record and the writer's CR LF).
qint64 NewsFileSize(const QString& record);
// When a news file of that size could not be read back (it would be larger than any file is
// read whole), the message that says so: lead names what is not done, path the file (""
// for a new one); "" when the file fits.
QString TooLargeMessage(qint64 size, const QString& lead, const QString& path);
// The size in bytes of the news file the editor's texts make: NewsFileSize(DraftRecord(f)),
// counted box by box: a box whose count followed each of the user's edits since (below) is
// not counted again, another is counted whole.
qint64 DraftFileBytes(Form1& f);
// Keeps box's count (an editor box of the news) up to date with the user's edit about to be
// made: removed characters at at give way to inserted. Costs what the edit changes.
void FollowEdit(Form1& f, const forms::TextBox& box, int at, int removed, const QString& inserted);
// The bytes box's stored field gains (below zero: loses) when removed characters at at give
// way to inserted, read around the change only (the text is not put together).
qint64 BoxFieldChange(const forms::TextBox& box, qsizetype at, qsizetype removed, QStringView inserted);
// The same with the user's paste or drop into box made; costs what the insertion changes.
qint64 DraftFileBytesWith(Form1& f, const forms::TextBox& box, const forms::TextBox::Insertion& insertion);
// Whether the user's paste or drop into box leaves the news within what a news file may hold;
// when it would not, the user is told and false returned.
bool PasteFits(Form1& f, const forms::TextBox& box, const forms::TextBox::Insertion& insertion);
// A size for a box, in megabytes rounded up to a tenth ("16,1 МБ"): a file a byte over a
// bound of whole megabytes never shows as that bound.
QString MegabytesText(qint64 bytes);
// The category a news file holds (field 3), "-" for none or for a file whose start is not a
// news record's, read from the file's start only. Raises error 53 or 75 for a file that cannot
// be read, 7 for one larger than any file is read (the news list leaves both out).
QString HeadCategory(Form1& f, const QString& fileName);
// HeadCategory, "-" for a file that cannot be read.
QString FileCategory(Form1& f, const QString& fileName);

// Refills ListFiltrNews (and its row map ListBAZA(9)) with the news of the chosen category.
void refillFilteredList(Form1& f);

// "Произошла ошибка № n" titled with the caption and " - Критическая ошибка".
using forms::showNumberedError;
// How the damaged-file message names the category file.
inline const QString ShownCategoryFile = QStringLiteral("...\\MyNews\\NewsCategory.kph");
// The message for a category file that cannot be read; ends the program (app::EndForFault: an
// end the user may call off to keep a news it could not save). A write that fails keeps the
// change instead (app::EndForUnwrittenFile).
[[noreturn]] void categoryFileDamaged(Form1& f);
// RebuildCategoryFilter once no news is current any more (removed, or gone): an end called off
// within it (a category file that cannot be read) leaves the filter as it was, no news selected
// and the buttons that need one off.
void rebuildWithNoneCurrent(Form1& f);

// The row that a file of that name takes in the news list (File1 is sorted by name).
int rowForNewFile(const Form1& f, const QString& fileName);

void setEnabled(std::initializer_list<forms::Control*> controls, bool on);

// Gives element i of a picture-button bar a face (and an enabled state), when the window's
// set-up has created that element.
void showPicture(const forms::ControlArray<forms::PictureBox>& bar, int index, const forms::Picture& face);
void setPictureButton(const forms::ControlArray<forms::PictureBox>& bar, int index,
                      const forms::Picture& face, bool enabled);

} // namespace news::detail
