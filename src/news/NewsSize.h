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
// The bytes the stored field gains (below zero: loses) when removed characters at offset at
// give way to inserted. The field is head followed by tail (a text with a part taken out,
// without a copy).
qint64 StoredFieldChange(QStringView head, QStringView tail, qsizetype at, qsizetype removed, QStringView inserted);
// The bytes of a news file whose ten fields take fieldBytes together: with its separator lines
// and the line break the writer ends it with.
qint64 NewsFileBytes(qint64 fieldBytes);

} // namespace news::detail
