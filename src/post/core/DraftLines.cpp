#include "post/core/DraftLines.h"

#include "app/Form1.h"
#include "post/core/PostCore.h"
#include "runtime/Runtime.h"

namespace post {

namespace {

// The character offsets of every line start of text: "0", the offset after each CR LF, then
// its length lengthEntries times. A short news of two characters or fewer gets no line-break
// entry (its search never starts).
// Each item holds its offset as text and, for the builders, as its item data.
void indexField(forms::ListBox& index, const QString& text, int lengthEntries, bool shortNews)
{
    const int length = int(text.size());
    QList<int> offsets{0};
    if (!shortNews || length > 2) {
        for (qsizetype at = text.indexOf(rt::CrLf); at >= 0; at = text.indexOf(rt::CrLf, at + 2))
            offsets.append(int(at + 2));
    }
    for (int i = 0; i < lengthEntries; ++i) offsets.append(length);
    QStringList items;
    items.reserve(offsets.size());
    for (const int offset : offsets) items.append(QString::number(offset));
    index.addItems(items);
    for (int i = 0; i < int(offsets.size()); ++i) index.setItemData(i, offsets[i]);
}

} // namespace

void IndexDraftLines(Form1& f)
{
    f.List22.clear();
    f.List33.clear();
    f.List44.clear();
    f.List55.clear();
    f.ListK.clear();
    f.ListS.clear();
    indexField(f.List22, f.Text2.text(), 2, true);
    indexField(f.List33, f.Text3.text(), 2, false);
    indexField(f.List44, f.Text4.text(), 1, false);
    indexField(f.List55, f.Text5.text(), 1, false);
}

void TrimPostEnd(Form1& f)
{
    QString text = f.Text7.text();
    for (int pass = 0; pass < 3; ++pass) {
        if (text.endsWith(u' ')) text.chop(1);
        if (text.endsWith(rt::CrLf)) text.chop(2);
    }
    if (text.size() != f.Text7.text().size()) f.Text7.setText(text);
}

DraftField::DraftField(forms::TextBox& box, forms::ListBox& index, int lengthEntries)
    : box_(&box), index_(&index), lengthEntries_(lengthEntries) {}

int DraftField::count() const { return index_->listCount(); }
int DraftField::lastLine() const { return count() - 1 - lengthEntries_; }
int DraftField::start(int k) const { return index_->itemData(k); }
int DraftField::span(int k) const { return start(k + 1) - start(k); }

QString DraftField::probe(int k) const { return rt::Mid(box_->text(), start(k) + 1, 6); }

QString DraftField::line(int k) const
{
    return box_->textAt(start(k), k == lastLine() ? span(k) : span(k) - 2);
}

// Past the last line, the empty piece between the length entries.
QString DraftField::piece(int k) const { return box_->textAt(start(k), span(k)); }

bool DraftField::isEmptyLine(int k) const { return span(k) == (k == lastLine() ? 0 : 2); }

DraftField ShortNewsField(Form1& f) { return {f.Text2, f.List22, 2}; }
DraftField FullNewsField(Form1& f) { return {f.Text3, f.List33, 2}; }
DraftField FileInfoField(Form1& f) { return {f.Text4, f.List44, 1}; }
DraftField LinksField(Form1& f) { return {f.Text5, f.List55, 1}; }

bool IsPictureProbe(const QString& probe) { return probe == QStringLiteral("http:/"); }

bool ShortNewsLineHasText(const DraftField& shortNews, int k)
{
    if (shortNews.span(k) > 2) return true;
    // A last line of one or two characters: kept, unless it is only the line break that the
    // index of a two-character short news leaves in it.
    return k == shortNews.lastLine() && shortNews.span(k) > 0 && shortNews.line(k) != rt::CrLf;
}

} // namespace post
