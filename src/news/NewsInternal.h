#pragma once
// Helpers shared by the news store's source files.
#include "app/Form1.h"
#include "forms/ErrorBox.h"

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

// The news record the editor holds (as ComSaveNews writes it); with box, as it would be with
// that box holding boxText.
QString DraftRecord(const Form1& f, const forms::TextBox* box = nullptr, const QString& boxText = {});
// Notes that the current news' file now holds record, as the program has just written it:
// what a later save compares the file with (Form1::NewsFileSeen).
void NoteNewsWritten(Form1& f, const QString& record);
// The size in bytes of the news file a record makes (the record and the writer's CR LF).
qint64 NewsFileSize(const QString& record);
// When a news file of that size could not be read back (it would be larger than any file is
// read whole), the message that says so: lead names what is not done, path the file (""
// for a new one); "" when the file fits.
QString TooLargeMessage(qint64 size, const QString& lead, const QString& path);
// Whether a paste into box of inserted (in place of its selection) leaves the news within what
// a news file may hold; when it would not, the user is told and false returned.
bool PasteFits(Form1& f, const forms::TextBox& box, const QString& inserted);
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
// The message for the damaged or write-protected category file; ends the program.
[[noreturn]] void categoryFileDamaged(Form1& f);

// The row that a file of that name takes in the news list (File1 is sorted by name).
int rowForNewFile(const Form1& f, const QString& fileName);

void setEnabled(std::initializer_list<forms::Control*> controls, bool on);

// Gives element i of a picture-button bar a face (and an enabled state), when the window's
// set-up has created that element.
void showPicture(const forms::ControlArray<forms::PictureBox>& bar, int index, const forms::Picture& face);
void setPictureButton(const forms::ControlArray<forms::PictureBox>& bar, int index,
                      const forms::Picture& face, bool enabled);

} // namespace news::detail
