#include "view/EditorSync.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace view {

void EditorSync::reset(const QTextDocument& doc, const QString& model, quint64 revision)
{
    pending_.reset();
    shortBreaks_.clear();
    int block = 0;
    qsizetype pairs = 0;
    for (qsizetype i = 0; i < model.size(); ++i) {
        if (!isLineBreak(model.at(i))) continue;
        if (isCrLf(model, i)) {
            ++i;
            ++pairs;
        } else {
            shortBreaks_.push_back(block);
        }
        ++block;
    }
    widgetLength_ = int(model.size() - pairs);
    blocks_ = block + 1;
    revision_ = revision;
    valid_ = matches(doc);
}

void EditorSync::lose()
{
    valid_ = false;
    pending_.reset();
}

bool EditorSync::matches(const QTextDocument& doc) const
{
    return doc.blockCount() == blocks_ && doc.characterCount() - 1 == widgetLength_;
}

int EditorSync::shortBreaksBefore(int block) const
{
    return int(std::lower_bound(shortBreaks_.begin(), shortBreaks_.end(), block) - shortBreaks_.begin());
}

int EditorSync::blockModelStart(const QTextDocument& doc, int block) const
{
    return doc.findBlockByNumber(block).position() + block - shortBreaksBefore(block);
}

int EditorSync::toModel(const QTextDocument& doc, int widgetOffset) const
{
    const int w = std::clamp(widgetOffset, 0, widgetLength_);
    const int block = doc.findBlock(w).blockNumber();
    return w + block - shortBreaksBefore(block);
}

int EditorSync::toWidget(const QTextDocument& doc, int modelOffset) const
{
    const int m = std::max(modelOffset, 0);
    // The last block that starts at or before m.
    int low = 0, high = blocks_ - 1;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (blockModelStart(doc, mid) <= m) low = mid;
        else high = mid - 1;
    }
    const QTextBlock block = doc.findBlockByNumber(low);
    // Past the block's text lies its break: between the CR and the LF of a pair is before it.
    return block.position() + std::min(m - blockModelStart(doc, low), block.length() - 1);
}

ModelSelection EditorSync::toModelSelection(const QTextDocument& doc, int anchor, int position) const
{
    const int a = toModel(doc, anchor);
    const int p = toModel(doc, position);
    return {std::min(a, p), std::abs(a - p)};
}

void EditorSync::documentChanged(QTextDocument& doc, const forms::TextBox& box, int position, int removed, int added)
{
    if (!valid_ || pending_) {
        lose();
        return;
    }
    const int newLength = doc.characterCount() - 1;
    // Qt counts the document's last separator in some changes (never one the user makes there):
    // the change ends at the text's end.
    if (const int beyond = position + added - newLength; beyond > 0) {
        added -= beyond;
        removed -= beyond;
    }
    if (position < 0 || added < 0 || removed < 0 || position + removed > widgetLength_ ||
        widgetLength_ - removed + added != newLength) {
        lose();
        return;
    }
    // The blocks before the change are as they were.
    int block = doc.findBlock(position).blockNumber();
    int at = position + block - shortBreaksBefore(block);
    // What goes: removed characters of the document, a CR LF of the box one of them.
    const int length = box.length();
    auto pairAt = [&](int i) { return isCrLf(box.charAt(i), i + 1 < length ? box.charAt(i + 1) : QChar()); };
    int end = at;
    for (int w = 0; w < removed; ++w) {
        if (end >= length) {
            lose();
            return;
        }
        end += pairAt(end) ? 2 : 1;
    }
    // What comes.
    QTextCursor cursor(&doc);
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    QString came = cursor.selectedText();
    // The document tells a change of its lines' looks alone (an input method's composition shown
    // in a line) as the line's text giving way to itself, and may tell more than changed: what
    // is the same on both sides stays as the box holds it, a break of one character with it.
    auto same = [&](int i, QChar shown) {
        const QChar c = box.charAt(i);
        return c == shown || (isLineBreak(c) && isLineBreak(shown));
    };
    qsizetype head = 0;
    while (at < end && head < came.size() && same(at, came.at(head))) {
        if (isLineBreak(came.at(head))) ++block;
        at += pairAt(at) ? 2 : 1;
        ++head;
    }
    qsizetype tail = 0;
    while (at < end && tail < came.size() - head) {
        const int unit = end - 2 >= at && pairAt(end - 2) ? 2 : 1;
        if (!same(end - unit, came.at(came.size() - 1 - tail))) break;
        end -= unit;
        ++tail;
    }
    came = came.mid(head, came.size() - head - tail);
    int breaksGone = 0;
    for (int i = at; i < end; i += pairAt(i) ? 2 : 1)
        if (isLineBreak(box.charAt(i))) ++breaksGone;
    int breaksCome = 0;
    for (const QChar c : came)
        if (isLineBreak(c)) ++breaksCome;
    // A lone CR left before a lone LF would make one break of them in the box, where the editor
    // shows two.
    const bool joins = came.isEmpty() && at < end && at > 0 && box.charAt(at - 1) == u'\r' && end < length &&
                       box.charAt(end) == u'\n';
    if (joins || doc.blockCount() != blocks_ - breaksGone + breaksCome) {
        lose();
        return;
    }
    const auto first = std::lower_bound(shortBreaks_.begin(), shortBreaks_.end(), block);
    const auto last = std::lower_bound(first, shortBreaks_.end(), block + breaksGone);
    const auto after = shortBreaks_.erase(first, last);
    for (auto it = after; it != shortBreaks_.end(); ++it) *it += breaksCome - breaksGone;
    widgetLength_ = newLength;
    blocks_ = doc.blockCount();
    pending_ = Edit{at, end - at, fromWidgetText(came)};
}

} // namespace view
