#pragma once
// The automatic typographic clean-up of the news being edited: spaces after punctuation,
// closing brackets and the closing tags [/b] and [/u], before opening brackets and size
// units; the short news joined into one paragraph; the fields trimmed.
//
// The text functions are pure; ComText_Click and CleanChangedBoxes apply them to the window.
// Positions count characters from 1, a CR LF being two of them.
#include <QList>
#include <QString>
#include <QVector>

class Form1;

namespace texttools {

// A web address in a box: from its scheme ("http://" or "https://") to the CR of the first
// line break after it, or to the end of the text. Both ends are inclusive.
struct AddressSpan {
    int start = 0;
    int end = 0;
    bool operator==(const AddressSpan&) const = default;
};

// The addresses of a text, in order.
QVector<AddressSpan> CollectAddressSpans(const QString& text);

// The title steps: a space after ".", ",", ")" and "]" and before "(" and "[" where one is
// missing (numbers, file names, web endings and runs of dots stay whole).
QString CleanTitle(const QString& title);
// The tags step: a space after every "," that does not stand in a number.
QString CleanTags(const QString& tags);
// The size units "mb", "мб", "gb", "гб" (any case): for each, the first one written after a
// number is set off from it by a space. Texts of fewer than 10 characters stay as they are.
QString SpaceSizeUnits(const QString& fileInfo);

// A box cleaned as a whole. box is the editor box number (2 short news, 3 full news, 4 file
// information, 5 links): the short news is joined into one paragraph (lines that hold an
// address keep their line break), and in the links box dots, ")" and "(" are left alone.
// Nothing inside an address is touched. spans, when given, receives the addresses' places
// in the cleaned text.
QString CleanBoxText(const QString& text, int box, QVector<AddressSpan>* spans = nullptr);

// The trimming: blanks at both ends; a title loses one final "." and then one final line
// break; a box loses one final and one leading line break.
QString TrimTitle(const QString& title);
QString TrimBox(const QString& text);

// ComText's click: one clean-up run on the title, the tags, the box CleanupBoxNumber names
// and every other of Text2, Text3 and Text4 whose text differs from its cleaned copy, then the
// trimming of every field; the cleaned copies of Text2, Text3 and Text4 then take the boxes'
// texts. So a switch to the templates mode that presses it for each changed box in turn runs
// the title, tags and trimming steps once: its later presses find their boxes clean. Does
// nothing while sDopOption3 is "NO".
void ComText_Click(Form1& f);

// The clean-up of a switch to the templates mode: the changed boxes of Text2, Text3 and Text4
// are cleaned in one run (as ComText does), then every cleaned copy takes its box's text.
void CleanChangedBoxes(Form1& f);

// One run for the boxes given, in order: title and tags, then each box (CleanupBoxNumber set
// to it first), then the trimming.
void RunCleanup(Form1& f, const QList<int>& boxes);

} // namespace texttools
