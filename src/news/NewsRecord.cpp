/*
 * Builds and reads the ten-field news record and holds the naming rules of news files.
 * BuildNewsRecord passes each field through storedField, which lengthens every line of ten or more
 * "+" by one. ReadNewsRecord and CategoryFromHead then find fields by exact separator lines, and
 * NewsFieldLine takes that "+" off again. The file-name helpers read leading digits, and
 * NextNewsStem adds one to them as a digit string, so numbers of any length work. ReadInputItems
 * splits comma- and line-separated text.
 */
#include "news/NewsRecord.h"

#include "runtime/Runtime.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

namespace news {

namespace {

// The record starts with this, so its first line is empty, and each field is followed by one.
const QString Separator = rt::CrLf + SeparatorLine + rt::CrLf;

// A line of ten or more "+" and nothing else.
bool isPlusRun(const QString& line)
{
    // An empty or short line is never a run.
    if (line.size() < SeparatorLine.size()) return false;
    for (const QChar c : line)
        if (c != u'+') return false;
    return true;
}

// A field as written: every run line gets one "+" more, so none equals the separator. Lines
// are taken the way the reader takes them (a CR LF or a lone CR ends one).
QString storedField(const QString& field)
{
    // Without ten "+" in a row anywhere, no line can be a run, and the field is returned as it is.
    if (!field.contains(SeparatorLine)) return field;
    QString out;
    qsizetype start = 0;
    auto line = [&](qsizetype end) {
        const QString text = field.mid(start, end - start);
        out += isPlusRun(text) ? text + u'+' : text;
    };
    // Only a CR ends a line here; a lone LF stays inside the line. Example: "a\r\n++++++++++"
    // becomes "a\r\n+++++++++++".
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\r') continue;
        line(i);
        const bool crlf = i + 1 < field.size() && field[i + 1] == u'\n';
        out += crlf ? rt::CrLf : QStringLiteral("\r");
        if (crlf) ++i;
        start = i + 1;
    }
    line(field.size());
    return out;
}

} // namespace

QString BuildNewsRecord(const NewsFields& f)
{
    const QString dash = QStringLiteral("-");
    const QString parts[FieldCount] = {f.title, f.tags, f.category, f.shortNews, f.fullNews,
                                       f.fileInfo, dash, f.links, f.notes, dash};
    // Made in place: a news may be megabytes, and each copy of it more.
    QString stored[FieldCount];
    // The exact length is summed first so that reserve gives the record a single allocation.
    qsizetype size = Separator.size();
    for (int k = 0; k < FieldCount; ++k) size += (stored[k] = storedField(parts[k])).size() + Separator.size();
    QString record;
    record.reserve(size);
    record += Separator;
    for (const QString& part : stored) {
        record += part;
        record += Separator;
    }
    return record;
}

QString NewsFieldLine(const QString& storedLine)
{
    // Only lines longer than ten lose a "+": eleven become ten, while exactly ten never reaches
    // here as a field line.
    return storedLine.size() > SeparatorLine.size() && isPlusRun(storedLine) ? storedLine.chopped(1) : storedLine;
}

NewsRecordRead ReadNewsRecord(const QStringList& lines)
{
    NewsRecordRead out;
    QList<int> separatorLines;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i] == SeparatorLine) separatorLines.append(i);
    if (separatorLines.size() != SeparatorCount) return out;
    if (separatorLines[0] != 1 || !lines[0].isEmpty()) return out;
    // Every field takes at least one line (an empty field is one empty line), so two adjacent
    // separators mean damage.
    for (int k = 1; k < SeparatorCount; ++k)
        if (separatorLines[k] - separatorLines[k - 1] < 2) return out;

    // Offsets of the lines in the text read line by line (each line followed by CR LF).
    QList<int> lineStart;
    int offset = 0;
    for (const QString& line : lines) {
        lineStart.append(offset);
        // Two is added after every line, the last one included, so the final offset counts a
        // trailing CR LF.
        offset += int(line.size()) + 2;
    }
    out.positions.append(0);
    for (int k = 1; k < SeparatorCount; ++k) {
        const int first = separatorLines[k - 1] + 1;
        const int last = separatorLines[k] - 1;
        QStringList field = lines.mid(first, last - first + 1);
        for (QString& line : field) line = NewsFieldLine(line);
        out.fields.append(field.join(rt::CrLf));
        out.positions.append(lineStart[separatorLines[k]] - 2);
    }
    out.positions.append(offset);
    out.ok = true;
    return out;
}

std::optional<QString> CategoryFromHead(const QStringList& lines, bool whole)
{
    constexpr int Needed = 4;   // field 3 ends at the fourth separator
    QList<int> separatorLines;
    for (int i = 0; i < lines.size() && separatorLines.size() < Needed; ++i) {
        if (lines[i] != SeparatorLine) continue;
        if (separatorLines.isEmpty() ? i != 1 || !lines[0].isEmpty() : i - separatorLines.last() < 2)
            return QString();
        separatorLines.append(i);
    }
    // This catches a bad first line even when no separator was found.
    if (!lines.isEmpty() && !lines[0].isEmpty()) return QString();
    // More lines may still bring the fourth separator.
    if (separatorLines.size() < Needed && !whole) return std::nullopt;
    // A whole file with fewer than three separators has no field 3 at all.
    if (separatorLines.size() < Needed - 1) return QString();
    // A file cut inside field 3, or right after it: the field runs to the file's end.
    const qsizetype end = separatorLines.size() == Needed ? separatorLines[3] : lines.size();
    // Field 3 starts after the third separator, at index 2.
    QStringList field = lines.mid(separatorLines[2] + 1, end - separatorLines[2] - 1);
    for (QString& line : field) line = NewsFieldLine(line);
    return field.join(rt::CrLf);
}

QString NewsFileStem(qint64 n)
{
    const QString digits = QString::number(n);
    // Examples: 7 gives "0007", and 12345 stays "12345".
    return digits.size() >= 4 ? digits : QString(4 - digits.size(), u'0') + digits;
}

QString NewsStemOfFile(const QString& fileName)
{
    return IsNewsFileName(fileName) ? fileName.chopped(4) : fileName;
}

bool IsNewsFileName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

namespace {

// The leading digits of a name without their leading zeros ("0012abc" "12", "x" "").
QString leadingNumber(const QString& name)
{
    qsizetype end = 0;
    while (end < name.size() && name[end] >= u'0' && name[end] <= u'9') ++end;
    qsizetype start = 0;
    while (start < end && name[start] == u'0') ++start;
    return name.mid(start, end - start);
}

} // namespace

qint64 NewsNumberFromName(const QString& fileName)
{
    const QString digits = leadingNumber(fileName);
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : digits) {
        const int d = c.unicode() - u'0';
        // This tests value * 10 + d > Largest without overflowing, and saturates instead.
        if (value > (Largest - d) / 10) return Largest;
        value = value * 10 + d;
    }
    return value;
}

QString NextNewsStem(const QStringList& fileNames)
{
    // Numbers compared as digit strings: longer is larger, then by digits.
    QString largest;
    for (const QString& name : fileNames) {
        const QString digits = leadingNumber(name);
        // With the zeros gone, a longer string is larger; strings of equal length compare by
        // digits the way numbers do.
        if (digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest))
            largest = digits;
    }
    QString next = largest.isEmpty() ? QStringLiteral("0") : largest;
    qsizetype i = next.size() - 1;
    while (i >= 0 && next[i] == u'9') next[i--] = u'0';
    if (i < 0) next.prepend(u'1');
    else next[i] = QChar(next[i].unicode() + 1);
    return next.size() >= 4 ? next : QString(4 - next.size(), u'0') + next;
}

QStringList ReadInputItems(const QString& text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // Steps over the comma or line end that closes an item.
    auto skipDelimiter = [&] {
        if (p >= n) return;
        if (text[p] == u',') { ++p; return; }
        if (text[p] == u'\r') { ++p; if (p < n && text[p] == u'\n') ++p; return; }
        if (text[p] == u'\n') ++p;
    };
    while (p < n) {
        while (p < n && isBlank(text[p])) ++p;
        if (p < n && text[p] == u'"') {
            // An unclosed quote takes the rest of the text.
            const qsizetype close = text.indexOf(u'"', p + 1);
            const qsizetype end = close < 0 ? n : close;
            items.append(text.mid(p + 1, end - p - 1));
            p = close < 0 ? n : close + 1;
            while (p < n && text[p] != u',' && text[p] != u'\r' && text[p] != u'\n') ++p;
            skipDelimiter();
            continue;
        }
        const qsizetype start = p;
        while (p < n && text[p] != u',' && text[p] != u'\r' && text[p] != u'\n') ++p;
        QString item = text.mid(start, p - start);
        while (!item.isEmpty() && isBlank(item.back())) item.chop(1);
        items.append(item);
        // A delimiter at the very end adds no empty item, so "a," gives only "a".
        skipDelimiter();
    }
    return items;
}

QString ListDate(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace news
