#pragma once
// A text box of the model holds its lines with CR LF and counts the pair as two characters;
// a Qt multi-line editor holds one line break character per line. These pure functions map
// texts and offsets between the two.
//
// The editor's text ("widget text") is the model's text with every line break made one "\n":
// a CR LF pair, a lone CR, a lone LF, a paragraph separator (U+2029) and U+FDD0 and U+FDD1
// (which the editor makes line breaks of) each become one "\n".
// Only a CR LF pair is two model characters; every other character is one in both texts.
// A model offset that falls between the CR and the LF of a pair maps to the widget offset of
// the line break itself (before it).
#include <QString>
#include <QStringList>

namespace view {

// One of the line breaks above (a CR or an LF alone, a paragraph separator, or a frame mark the
// editor starts a new line at). Inline: the text-wide loops test every character with it.
inline bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    if (u > u'\r' && u < 0x2029) return false;   // nearly every character: one test
    return u == u'\r' || u == u'\n' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}
// Whether c and the character after it (none: a null QChar) are a CR LF pair: one line break
// of two characters.
inline bool isCrLf(QChar c, QChar next) { return c == u'\r' && next == u'\n'; }
// Whether a CR LF pair starts at i of text.
inline bool isCrLf(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && isCrLf(text.at(i), text.at(i + 1));
}

// The model's text as the editor shows it.
QString toWidgetText(const QString& model);
// Text the user typed or pasted (one break character of those above per line break, or CR LF)
// as the model holds it:
// every line break becomes CR LF.
QString fromWidgetText(const QString& widget);
// The widget offset of a model offset (clamped to the text).
int modelToWidgetOffset(const QString& model, int modelOffset);
// The model offset of a widget offset (clamped to the text).
int widgetToModelOffset(const QString& model, int widgetOffset);

// The user edited the editor: its whole text is now newWidget. Returns the model's new text:
// the unchanged head and tail of the old model text kept as they were (lone CRs included),
// the changed middle taken from the editor with its line breaks as CR LF.
QString applyWidgetEdit(const QString& oldModel, const QString& newWidget);

// A selection of the editor (anchor and caret, widget offsets) as the model's SelStart and
// SelLength against the model text.
struct ModelSelection { int start = 0; int length = 0; };
ModelSelection toModelSelection(const QString& model, int anchor, int position);

// The smallest run of rows to replace so that the list old becomes now: rows at … at+removed-1
// of old give way to rows at … at+inserted-1 of now (the common head and tail stay).
struct ListEdit { int at = 0; int removed = 0; int inserted = 0; };
ListEdit diffLists(const QStringList& old, const QStringList& now);

} // namespace view
