#pragma once
// The news file format and the small text rules the news store is built on. Pure functions:
// no window, no files.
//
// A news file holds ten fields, each between two separator lines "++++++++++":
//   CR LF "++++++++++" CR LF  field 1  CR LF "++++++++++" CR LF  field 2 … field 10
//   CR LF "++++++++++" CR LF  CR LF
// so its first line is empty, its second line is the first separator, its third line is the
// first line of the title, and its last line is empty. Fields are the editor texts verbatim,
// with one exception that keeps every text readable: a field line made of ten or more "+"
// alone is written with one "+" more, so that no field line can pass for a separator, and
// reading takes that "+" away again. Files that hold no such line read as they always did.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace news {

inline const QString SeparatorLine = QStringLiteral("++++++++++");
inline constexpr int FieldCount = 10;
inline constexpr int SeparatorCount = FieldCount + 1;

// The editor texts a news file holds (fields 7 and 10 are always "-").
struct NewsFields {
    QString title;       // field 1
    QString tags;        // field 2
    QString category;    // field 3, "" for none
    QString shortNews;   // field 4
    QString fullNews;    // field 5
    QString fileInfo;    // field 6
    QString links;       // field 8
    QString notes;       // field 9
};

// The record as written, without the CR LF the file writer adds after it.
QString BuildNewsRecord(const NewsFields& fields);

struct NewsRecordRead {
    bool ok = false;
    QStringList fields;          // fields 1 … 10 at indexes 0 … 9 (only when ok)
    QList<int> positions;        // 0, then the offset where each later separator starts, then
                                 // the length of the text (only when ok)
};

// Reads a record from the lines of a news file (as read line by line). A separator is a line
// that is exactly "++++++++++"; the record must hold exactly eleven of them, the first one on
// the second line after an empty first line, with at least one line between two of them.
// Anything else is not a record (ok false): nothing is guessed from a damaged file.
NewsRecordRead ReadNewsRecord(const QStringList& lines);
// The category (field 3) from the first lines of a news file: the lines between its third and
// fourth separator, once those lie in the lines given ("" for an empty field). A start that is
// no record's (the first line not empty, the second no separator, two separators with no line
// between) has no category, "" too. nullopt while the fourth separator is still to come and
// more of the file follows (whole false): the caller gives more lines. When the lines are the
// whole file, a file cut after its third separator has the rest of the file as its category
// (what is left of it), and one cut before that has none ("").
std::optional<QString> CategoryFromHead(const QStringList& firstLines, bool whole);
// A line of a field as the editor holds it, from the line as the file holds it (the title of
// a news list row is the file's third line read this way).
QString NewsFieldLine(const QString& storedLine);

// The stem of the files of news n: "0007", "0042", "0512", "1000", "10000".
QString NewsFileStem(qint64 n);
// The stem of a news file's name, the name without its ".txt" ("12abc.txt" "12abc"); the
// stem also names the news' marks file.
QString NewsStemOfFile(const QString& fileName);
// Whether a file name ends in ".txt", in any mix of capitals and small letters (the news
// files come from a system that does not tell them apart).
bool IsNewsFileName(const QString& fileName);
// The number a news file name stands for: the value of its leading digits ("0007.txt" 7,
// "12abc.txt" 12, "readme.txt" 0). A run of digits too long for the type gives its largest
// value, never 0.
qint64 NewsNumberFromName(const QString& fileName);
// The stem for a new news: one above the largest number among the names (of any length of
// digits), padded to four digits ("0001" when there is none).
QString NextNewsStem(const QStringList& fileNames);

// Splits text into items the way a comma-separated input statement reads them: an item ends
// at a comma or at a line end; blanks and tabs around an unquoted item are dropped; an item
// that begins with a double quote runs to the next double quote (commas and line ends
// included) and is taken without the quotes. Empty items are kept (an empty line is one).
QStringList ReadInputItems(const QString& text);

// The date of a news list row: "dd.mm.yyyy".
QString ListDate(const QDateTime& when);

} // namespace news
