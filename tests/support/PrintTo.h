#pragma once
// How a failing assertion shows the program's text and colour values: as text, not as the
// bytes of the object. A text is quoted, and each line break shows what it is (CR LF as "⏎"
// and a new line, a lone CR or LF as "\r" or "\n"), since the data files tell them apart.
// Included by TestSupport.h, so that every test of one program prints them the same way.
#include <QColor>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    QString shown;
    shown.reserve(s.size() + 2);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
            shown += QStringLiteral("⏎\n");
            ++i;
        } else if (s[i] == u'\r') {
            shown += QStringLiteral("\\r");
        } else if (s[i] == u'\n') {
            shown += QStringLiteral("\\n");
        } else {
            shown += s[i];
        }
    }
    *os << '"' << shown.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) *os << ", ";
        PrintTo(list[i], os);
    }
    *os << ']';
}

inline void PrintTo(const QColor& c, std::ostream* os)
{
    if (!c.isValid()) *os << "QColor(invalid)";
    else *os << "QColor(" << c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb).toStdString() << ')';
}
