#include "news/NewsSize.h"

#include "news/NewsRecord.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <algorithm>

namespace news::detail {

namespace {

// A field read as one text though held in two pieces.
class Pieces {
public:
    Pieces(QStringView head, QStringView tail) : head_(head), tail_(tail) {}
    qsizetype size() const { return head_.size() + tail_.size(); }
    QChar operator[](qsizetype i) const { return i < head_.size() ? head_[i] : tail_[i - head_.size()]; }
private:
    QStringView head_, tail_;
};

// Follows the lines of a stored field as storedField takes them (a CR LF or a lone CR ends
// one) and counts the lines of ten or more "+" alone, each of which is stored one longer.
struct PlusLines {
    qsizetype length = 0;   // of the line so far
    bool plus = true;       // all of it "+"
    bool afterCr = false;   // the last character ended a line with a CR (a LF next joins it)
    qint64 count = 0;

    void take(QChar c) { take(QStringView(&c, 1)); }
    // A run of characters: line by line, the lines' characters looked at only while all "+".
    void take(QStringView run)
    {
        for (qsizetype i = 0; i < run.size();) {
            if (afterCr) {
                afterCr = false;
                if (run[i] == u'\n') {
                    ++i;
                    continue;
                }
            }
            const qsizetype cr = run.indexOf(u'\r', i);
            const qsizetype end = cr < 0 ? run.size() : cr;
            for (qsizetype j = i; plus && j < end; ++j) plus = run[j] == u'+';
            length += end - i;
            if (cr < 0) return;
            this->end();
            afterCr = true;
            i = cr + 1;
        }
    }
    void end()
    {
        if (plus && length >= SeparatorLine.size()) ++count;
        length = 0;
        plus = true;
    }
    // The line still open can yet be one of "+" alone.
    bool open() const { return afterCr || plus; }
};

// The lines of a field before offset at as far as they matter after it: the state of the line
// at reaches into, read back over its "+" only.
PlusLines lineBefore(const Pieces& field, qsizetype at)
{
    PlusLines lines;
    if (at == 0) return lines;
    if (field[at - 1] == u'\r') {
        lines.afterCr = true;
        return lines;
    }
    qsizetype i = at - 1;
    while (i >= 0 && field[i] == u'+') --i;
    lines.length = at - 1 - i;
    lines.plus = i < 0 || field[i] == u'\r' || (field[i] == u'\n' && i > 0 && field[i - 1] == u'\r');
    return lines;
}

// The lines of "+" alone that end in middle or in the line the field's rest (from offset from)
// goes on with; the lines after that one are the same whatever the middle.
qint64 plusLinesThrough(PlusLines lines, QStringView middle, const Pieces& field, qsizetype from)
{
    lines.take(middle);
    for (qsizetype i = from; i < field.size() && lines.open(); ++i) {
        const bool breaks = field[i] == u'\r';
        lines.take(field[i]);
        if (breaks) return lines.count;
    }
    if (lines.open()) lines.end();
    return lines.count;
}

// Pairs of surrogates (each written as one byte) among the characters of a run: what lies
// before it, middle, what lies after it.
qint64 pairs(QChar before, QStringView middle, QChar after)
{
    if (middle.isEmpty()) return before.isHighSurrogate() && after.isLowSurrogate();
    // A pair is a high surrogate before a low one; no code unit is both.
    auto pair = [](char16_t a, char16_t b) { return (a & 0xFC00) == 0xD800 && (b & 0xFC00) == 0xDC00; };
    const char16_t* text = middle.utf16();
    qint64 count = pair(before.unicode(), text[0]) + pair(text[middle.size() - 1], after.unicode());
    for (qsizetype i = 0; i + 1 < middle.size(); ++i) count += pair(text[i], text[i + 1]);
    return count;
}

} // namespace

qint64 StoredFieldBytes(QStringView field)
{
    const qint64 bytes = platform::windows1251Size(field);
    if (!field.contains(SeparatorLine)) return bytes;
    PlusLines lines;
    lines.take(field);
    lines.end();
    return bytes + lines.count;
}

void StoredFieldCount::take(QStringView run)
{
    if (run.isEmpty()) return;
    // A pair of surrogates is one byte, also one whose halves lie in two runs.
    characters_ += platform::windows1251Size(run) - (QChar(last_).isHighSurrogate() && run.front().isLowSurrogate());
    last_ = run.back().unicode();
    PlusLines lines{line_, plus_, afterCr_, lines_};
    lines.take(run);
    line_ = lines.length;
    plus_ = lines.plus;
    afterCr_ = lines.afterCr;
    lines_ = lines.count;
}

qint64 StoredFieldCount::bytes() const
{
    PlusLines lines{line_, plus_, afterCr_, lines_};
    lines.end();
    return characters_ + lines.count;
}

qint64 StoredFieldChange(QStringView head, QStringView tail, qsizetype at, qsizetype removed, QStringView inserted)
{
    const Pieces field(head, tail);
    at = std::clamp<qsizetype>(at, 0, field.size());
    removed = std::clamp<qsizetype>(removed, 0, field.size() - at);
    const qsizetype after = at + removed;
    // The removed characters, in one piece or across the two.
    QString removedCopy;
    QStringView gone;
    if (after <= head.size()) gone = head.sliced(at, removed);
    else if (at >= head.size()) gone = tail.sliced(at - head.size(), removed);
    else gone = (removedCopy = head.sliced(at).toString()).append(tail.first(after - head.size()));

    // A surrogate pair is one byte: only pairs across the edges of the change and within it differ.
    const QChar before = at > 0 ? field[at - 1] : QChar();
    const QChar next = after < field.size() ? field[after] : QChar();
    const qint64 characters = qint64(inserted.size()) - removed - (pairs(before, inserted, next) - pairs(before, gone, next));
    const PlusLines start = lineBefore(field, at);
    const qint64 lines = plusLinesThrough(start, inserted, field, after) - plusLinesThrough(start, gone, field, after);
    return characters + lines;
}

qint64 NewsFileBytes(qint64 fieldBytes)
{
    const qint64 separator = rt::CrLf.size() + SeparatorLine.size() + rt::CrLf.size();
    return fieldBytes + SeparatorCount * separator + rt::CrLf.size();
}

} // namespace news::detail
