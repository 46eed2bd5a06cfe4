/*
 * Converts between the model's CR LF texts and the editor's one-character line breaks, and finds
 * the smallest changed span between two texts or two row lists. applyWidgetEdit builds on
 * toWidgetText, widgetToModelOffset and fromWidgetText, so that only the changed middle of the
 * model text is replaced.
 */
#include "view/TextMapping.h"

#include <algorithm>

namespace view {

namespace {
constexpr char16_t Lf = u'\n';
}

QString toWidgetText(const QString& model)
{
    QString out;
    out.reserve(model.size());
    for (qsizetype i = 0; i < model.size(); ++i) {
        const QChar c = model.at(i);
        // A CR LF pair gives one "\n" and its LF is skipped: "a\r\nb\rc" becomes "a\nb\nc".
        if (isCrLf(model, i)) {
            out.append(Lf);
            ++i;
        } else if (isLineBreak(c)) {
            out.append(Lf);
        } else {
            out.append(c);
        }
    }
    return out;
}

QString fromWidgetText(const QString& widget)
{
    QString out;
    // The extra sixteenth leaves room for breaks that grow from one character to two.
    out.reserve(widget.size() + widget.size() / 16);
    // Appended a run of characters at a time: a pasted text may be megabytes.
    qsizetype run = 0;
    for (qsizetype i = 0; i < widget.size(); ++i) {
        const QChar c = widget.at(i);
        if (!isLineBreak(c)) continue;
        out.append(QStringView(widget).sliced(run, i - run));
        out.append(QStringLiteral("\r\n"));
        // Only the LF of a CR LF pair is skipped, so "a\rb" and "a\r\nb" both give "a\r\nb".
        if (isCrLf(widget, i)) ++i;
        run = i + 1;
    }
    out.append(QStringView(widget).sliced(run));
    return out;
}

int modelToWidgetOffset(const QString& model, int modelOffset)
{
    const int end = std::clamp(modelOffset, 0, int(model.size()));
    int widget = 0;
    for (int i = 0; i < end; ++i) {
        if (isCrLf(model, i)) {
            // For "a\r\nb", model offset 2 gives widget offset 1, and offset 3 gives 2.
            if (i + 1 == end) return widget;      // between CR and LF: before the break
            ++i;
        }
        ++widget;
    }
    return widget;
}

int widgetToModelOffset(const QString& model, int widgetOffset)
{
    int i = 0;
    for (int w = 0; w < widgetOffset && i < model.size(); ++w) {
        // Each widget character uses one model character, or two for a CR LF: for "a\r\nb", widget
        // offset 2 gives model offset 3.
        if (isCrLf(model, i)) i += 2;
        else ++i;
    }
    return i;
}

QString applyWidgetEdit(const QString& oldModel, const QString& newWidget)
{
    const QString oldWidget = toWidgetText(oldModel);
    const qsizetype oldLen = oldWidget.size(), newLen = newWidget.size();
    const qsizetype limit = std::min(oldLen, newLen);
    qsizetype prefix = 0;
    // A "\n" of the editor matches whatever break the model had there.
    auto same = [](QChar a, QChar b) { return a == b || (isLineBreak(a) && isLineBreak(b)); };
    while (prefix < limit && same(oldWidget.at(prefix), newWidget.at(prefix))) ++prefix;
    qsizetype suffix = 0;
    // The suffix stops where the prefix ends, so the two never overlap. For model "ab\r\ncd" and
    // editor "abX\ncd": prefix 2, suffix 3, model span 2..2, result "abX\r\ncd".
    while (suffix < limit - prefix &&
           same(oldWidget.at(oldLen - 1 - suffix), newWidget.at(newLen - 1 - suffix)))
        ++suffix;
    const int modelStart = widgetToModelOffset(oldModel, int(prefix));
    const int modelEnd = widgetToModelOffset(oldModel, int(oldLen - suffix));
    return oldModel.left(modelStart) + fromWidgetText(newWidget.mid(prefix, newLen - suffix - prefix)) +
           oldModel.mid(modelEnd);
}

ModelSelection toModelSelection(const QString& model, int anchor, int position)
{
    const int a = widgetToModelOffset(model, anchor);
    const int p = widgetToModelOffset(model, position);
    // The anchor may lie after the caret, so the smaller end is the start.
    return {std::min(a, p), std::abs(a - p)};
}

ListEdit diffLists(const QStringList& old, const QStringList& now)
{
    const qsizetype limit = std::min(old.size(), now.size());
    qsizetype head = 0;
    while (head < limit && old.at(head) == now.at(head)) ++head;
    qsizetype tail = 0;
    while (tail < limit - head && old.at(old.size() - 1 - tail) == now.at(now.size() - 1 - tail)) ++tail;
    return {int(head), int(old.size() - head - tail), int(now.size() - head - tail)};
}

} // namespace view
