#include "news/NewsRecord.h"

#include "runtime/Runtime.h"

#include <QDateTime>
#include <algorithm>

namespace news {

namespace {
const QString Separator = rt::CrLf + SeparatorLine + rt::CrLf;
constexpr qint64 LargestNewsNumber = 999999999;
}

QString BuildNewsRecord(const NewsFields& f)
{
    const QString dash = QStringLiteral("-");
    const QString parts[FieldCount] = {f.title, f.tags, f.category, f.shortNews, f.fullNews,
                                       f.fileInfo, dash, f.links, f.notes, dash};
    QString record = Separator;
    for (const QString& part : parts) record += part + Separator;
    return record;
}

NewsRecordRead ReadNewsRecord(const QStringList& lines)
{
    NewsRecordRead out;
    QList<int> separatorLines;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i] == SeparatorLine) separatorLines.append(i);
    if (separatorLines.size() != SeparatorCount) return out;
    if (separatorLines[0] != 1 || !lines[0].isEmpty()) return out;
    for (int k = 1; k < SeparatorCount; ++k)
        if (separatorLines[k] - separatorLines[k - 1] < 2) return out;

    // Offsets of the lines in the text read line by line (each line followed by CR LF).
    QList<int> lineStart;
    int offset = 0;
    for (const QString& line : lines) {
        lineStart.append(offset);
        offset += int(line.size()) + 2;
    }
    out.positions.append(0);
    for (int k = 1; k < SeparatorCount; ++k) {
        const int first = separatorLines[k - 1] + 1;
        const int last = separatorLines[k] - 1;
        out.fields.append(lines.mid(first, last - first + 1).join(rt::CrLf));
        out.positions.append(lineStart[separatorLines[k]] - 2);
    }
    out.positions.append(offset);
    out.ok = true;
    return out;
}

QString NewsFileStem(int n)
{
    const QString digits = QString::number(n);
    return digits.size() >= 4 ? digits : QString(4 - digits.size(), u'0') + digits;
}

QString CurrentNameFor(int n) { return n == 0 ? QString() : NewsFileStem(n); }

int NewsNumberFromName(const QString& fileName)
{
    qint64 value = 0;
    for (const QChar c : fileName) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c.unicode() - u'0');
        if (value > LargestNewsNumber) return 0;
    }
    return int(value);
}

int NextNewsNumber(const QStringList& fileNames)
{
    int largest = 0;
    for (const QString& name : fileNames) largest = std::max(largest, NewsNumberFromName(name));
    return largest + 1;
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
        skipDelimiter();
    }
    return items;
}

QString ListDate(const QDateTime& when) { return when.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace news
