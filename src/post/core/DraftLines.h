#pragma once
// Reading the long fields of the news being edited line by line through their line indexes.
//
// IndexDraftLines (PostCore.h) leaves in each index list: "0", the offset after every CR LF of
// the field (each once), then the field's length: twice for the short and the full news
// (List22, List33), once for the file information and the links (List44, List55); each item
// carries its offset also as its item data, which the builders read. Line k runs
// from item k to item k + 1; the field's last line is read with its whole span, every other
// line without its closing CR LF. Reading a line leaves the box's caret and selection where the
// user left them: a build must not select text that the next key would replace.
#include <QString>

class Form1;
namespace forms { class TextBox; class ListBox; }

namespace post {

class DraftField {
public:
    DraftField(forms::TextBox& box, forms::ListBox& index, int lengthEntries);

    // Items in the index.
    int count() const;
    // The index of the field's last line: count − 1 − the number of length entries.
    int lastLine() const;
    // Item k, its offset from 0.
    int start(int k) const;
    // Item k + 1 − item k: a line's characters with its CR LF.
    int span(int k) const;
    // The six characters from start(k), whatever the line's length.
    QString probe(int k) const;
    // The text of line k, as selecting it in the box would give it; the selection stays.
    QString line(int k) const;
    // Line k with the CR LF that ends it (the last line as it stands).
    QString piece(int k) const;
    // A line holding nothing but its CR LF (span 2), or an empty last line (span 0).
    bool isEmptyLine(int k) const;

private:
    forms::TextBox* box_;
    forms::ListBox* index_;
    int lengthEntries_;
};

DraftField ShortNewsField(Form1& f);   // Text2 through List22
DraftField FullNewsField(Form1& f);    // Text3 through List33
DraftField FileInfoField(Form1& f);    // Text4 through List44
DraftField LinksField(Form1& f);       // Text5 through List55

// A picture line of the short or full news: its probe is exactly "http:/".
bool IsPictureProbe(const QString& probe);

// Whether line k of the short news carries text for the short news paragraph: any line longer
// than its CR LF, and a last line of one or more characters (such as "OK").
bool ShortNewsLineHasText(const DraftField& shortNews, int k);

} // namespace post
