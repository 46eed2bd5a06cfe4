#pragma once
// What the news file of the editor's texts takes, in bytes, counted field by field: the same
// number the save gets from the whole record, without making it. A change of a field is
// counted from the characters it removes and inserts and the line they stand on.
#include <QString>
#include <QStringView>

namespace news::detail {

// The bytes a field takes in a news file: stored as BuildNewsRecord stores it (a line of ten
// or more "+" gets one more) and written in Windows-1251 (one byte a character).
qint64 StoredFieldBytes(QStringView field);
// StoredFieldBytes of a field read run by run, the runs taken one after another making it.
class StoredFieldCount {
public:
    void take(QStringView run);
    // Of the field the runs taken so far make.
    qint64 bytes() const;
private:
    qint64 characters_ = 0;
    char16_t last_ = 0;       // the last character taken
    qsizetype line_ = 0;      // the length of the line open so far
    bool plus_ = true;        // it is all "+"
    bool afterCr_ = false;    // the last character ended a line with a CR (a LF next joins it)
    qint64 lines_ = 0;        // the lines of "+" alone ended so far
};
// The bytes the stored field gains (below zero: loses) when removed characters at offset at
// give way to inserted. The field is head followed by tail (a text with a part taken out,
// without a copy).
qint64 StoredFieldChange(QStringView head, QStringView tail, qsizetype at, qsizetype removed, QStringView inserted);
// The bytes of a news file whose ten fields take fieldBytes together: with its separator lines
// and the line break the writer ends it with.
qint64 NewsFileBytes(qint64 fieldBytes);

} // namespace news::detail
