/*
 * Provides the runtime's numbered error, its log line and error-box text, and BASIC-style string
 * and number helpers with 1-based positions. Characters beyond ASCII map to Windows-1251 codes.
 * Invalid arguments raise RuntimeError with a number instead of returning a value.
 */
#include "runtime/Runtime.h"

#include "runtime/Log.h"

#include <QStringDecoder>
#include <cmath>

namespace rt {

// The message is built once, e.g. "run-time error 62: Mid", with no colon when the detail is
// empty.
RuntimeError::RuntimeError(int number, QString detail)
    : number_(number), detail_(std::move(detail)),
      what_("run-time error " + std::to_string(number) +
            (detail_.isEmpty() ? std::string() : ": " + detail_.toStdString())) {}

void raise(int number, const QString& detail) { throw RuntimeError(number, detail); }

namespace {

// Logs why the box of handler number shows: the error being handled, if any.
void logHandledError(const QString& handlerNumber, const char* procedure)
{
    // Called inside a catch block, this is the error being handled and its number is logged.
    // Called elsewhere, only the box is logged.
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        qCWarning(lcErrors).noquote() << "error box" << handlerNumber << "in" << procedure;
        return;
    }
    try {
        std::rethrow_exception(current);
    } catch (const RuntimeError& e) {
        qCWarning(lcErrors).noquote() << "error box" << handlerNumber << "in" << procedure
                                      << "after run-time error" << e.number() << e.detail();
    } catch (const std::exception& e) {
        qCWarning(lcErrors).noquote() << "error box" << handlerNumber << "in" << procedure << "after"
                                      << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcErrors).noquote() << "error box" << handlerNumber << "in" << procedure
                                      << "after an unknown error";
    }
}

} // namespace

QString numberedErrorText(int handlerNumber, const char* procedure)
{
    return numberedErrorText(QString::number(handlerNumber), procedure);
}

QString numberedErrorText(const QString& handlerNumber, const char* procedure)
{
    logHandledError(handlerNumber, procedure);
    // The logging happens as a side effect of building the text, so each box shown through here
    // leaves one warning line.
    return QStringLiteral("Произошла ошибка № ") + handlerNumber;
}

int Len(const QString& s) { return int(s.size()); }

QString Left(const QString& s, int n)
{
    if (n < 0) raise(ErrInvalidCall, QStringLiteral("Left"));
    return s.left(n);
}

QString Right(const QString& s, int n)
{
    if (n < 0) raise(ErrInvalidCall, QStringLiteral("Right"));
    return s.right(n);
}

QString Mid(const QString& s, int start)
{
    if (start < 1) raise(ErrInvalidCall, QStringLiteral("Mid"));
    // Positions are 1-based: Mid("abc", 2) is "bc". A start past the end gives an empty string,
    // not an error.
    if (start > s.size()) return {};
    return s.mid(start - 1);
}

QString Mid(const QString& s, int start, int length)
{
    if (start < 1 || length < 0) raise(ErrInvalidCall, QStringLiteral("Mid"));
    if (start > s.size()) return {};
    return s.mid(start - 1, length);
}

int InStr(const QString& s, const QString& find) { return InStr(1, s, find); }

int InStr(int start, const QString& s, const QString& find)
{
    if (start < 1) raise(ErrInvalidCall, QStringLiteral("InStr"));
    // Returns a 1-based position or 0. InStr(4, "abcabc", "c") searches from index 3 and returns
    // 6.
    if (start > s.size()) return 0;
    if (find.isEmpty()) return start;
    const auto at = s.indexOf(find, start - 1, Qt::CaseSensitive);
    return at < 0 ? 0 : int(at) + 1;
}

int InStrRev(const QString& s, const QString& find, int start)
{
    // Start -1 means the whole string. For "abcabc", "bc" and -1: last is 6 − 2 = 4, the match at
    // index 4 gives 5.
    if (start == 0 || start < -1) raise(ErrInvalidCall, QStringLiteral("InStrRev"));
    const int len = int(s.size());
    if (start == -1) start = len;
    if (start > len) return 0;
    if (find.isEmpty()) return start;
    const int last = start - int(find.size());          // 0-based last possible start
    if (last < 0) return 0;
    const auto at = s.lastIndexOf(find, last, Qt::CaseSensitive);
    return at < 0 ? 0 : int(at) + 1;
}

QString LCase(const QString& s) { return s.toLower(); }
QString UCase(const QString& s) { return s.toUpper(); }

QString Trim(const QString& s)
{
    // Only spaces are trimmed; tabs and other white space stay.
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ') ++from;
    while (to > from && s[to - 1] == u' ') --to;
    return s.mid(from, to - from);
}

namespace {
bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
}

double Val(const QString& s)
{
    // Characters that Val ignores anywhere in the number are dropped first.
    QString t;
    t.reserve(s.size());
    // Spaces, tabs and newlines are removed anywhere, so "1 2 3" reads as 123.
    for (QChar c : s)
        if (!isSkipped(c)) t.append(c);

    qsizetype i = 0;
    if (t.size() >= 2 && t[0] == u'&') {
        const QChar k = t[1].toUpper();
        int base = k == u'H' ? 16 : (k == u'O' ? 8 : 0);
        if (base) {
            i = 2;
            // Accumulated as a double: a run of digits longer than any integer type holds
            // grows the value instead of overflowing.
            double v = 0;
            bool any = false;
            while (i < t.size()) {
                const int d = QStringLiteral("0123456789ABCDEF").indexOf(t[i].toUpper());
                // Parsing stops at the first digit outside the base: "&HFF" gives 255, and "&O8"
                // gives 0. "&" followed by any other letter falls through to decimal parsing,
                // which yields 0.
                if (d < 0 || d >= base) break;
                v = v * base + d;
                any = true;
                ++i;
            }
            return any ? v : 0.0;
        }
    }
    QString num;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) num.append(t[i++]);
    bool digits = false, dot = false;
    while (i < t.size()) {
        const QChar c = t[i];
        if (c.isDigit() && c.unicode() < 128) { num.append(c); digits = true; }
        else if (c == u'.' && !dot) { num.append(c); dot = true; }
        else break;
        ++i;
    }
    if (!digits) return 0.0;
    if (i < t.size() && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) exp.append(t[j++]);
        bool expDigits = false;
        while (j < t.size() && t[j].isDigit() && t[j].unicode() < 128) { exp.append(t[j++]); expDigits = true; }
        // D is taken as E: "1D3" is 1000. An exponent with no digits is ignored, so "2E" is 2.
        if (expDigits) num += exp;
    }
    return num.toDouble();
}

namespace cp1251 {

const QString& chars()
{
    static const QString table = [] {
        // Bytes that decode to anything other than exactly one character keep U+FFFD.
        QString chars(256, QChar(0xFFFD));
        for (int b = 0; b < 256; ++b) {
            auto decode = QStringDecoder("windows-1251");
            const QString c = decode(QByteArray(1, char(b)));
            if (c.size() == 1) chars[b] = c[0];
        }
        return chars;
    }();
    return table;
}

const QHash<char16_t, char>& bytes()
{
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> bytes;
        const QString& table = chars();
        // Only bytes 0x80 and up are mapped, because Asc answers ASCII directly.
        for (int b = 0x80; b < table.size(); ++b)
            if (table[b] != QChar(0xFFFD)) bytes.insert(table[b].unicode(), char(b));
        return bytes;
    }();
    return map;
}

} // namespace cp1251

QString Chr(int code)
{
    if (code < 0 || code > 255) raise(ErrInvalidCall, QStringLiteral("Chr"));
    return QString(cp1251::chars()[code]);
}

int Asc(const QString& s)
{
    if (s.isEmpty()) raise(ErrInvalidCall, QStringLiteral("Asc"));
    const char16_t c = s[0].unicode();
    if (c < 0x80) return c;
    const auto held = cp1251::bytes().constFind(c);
    // Characters with no Windows-1251 byte give 63, the code of "?".
    return held != cp1251::bytes().cend() ? static_cast<unsigned char>(*held) : int(u'?');
}

QString CStr(int v) { return QString::number(v); }

QString CStr(double v)
{
    // Whole values below 1e15 print without a point: 3.0 gives "3". Everything else gets 15
    // significant digits.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

namespace {
long long bankersRound(double v)
{
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double r = std::nearbyint(v); // default rounding mode: half to even
    return static_cast<long long>(r);
}
}

int CInt(double v)
{
    if (!std::isfinite(v) || v < -32768.5 || v > 32767.5) raise(ErrOverflow, QStringLiteral("CInt"));
    const long long r = bankersRound(v);
    // The first check lets 32767.5 through, and it rounds to 32768 and overflows here. −32768.5
    // rounds to −32768 and is accepted.
    if (r < -32768 || r > 32767) raise(ErrOverflow, QStringLiteral("CInt"));
    return int(r);
}

bool IsNumeric(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

int CInt(const QString& s)
{
    if (!IsNumeric(s)) raise(ErrTypeMismatch, QStringLiteral("CInt"));
    // "3.5" gives 4, " 7 " gives 7, and an empty string raises a type mismatch.
    return CInt(s.trimmed().toDouble());
}

QStringList ReadLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] == u'\r') {
            lines.append(text.mid(start, i - start));
            ++i;
            // CR and CRLF each end a line. A lone LF stays inside the line.
            if (i < n && text[i] == u'\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // A final separator adds no empty line: "a\r\nb\r\n" gives two lines. An empty text gives
    // none.
    if (start < n) lines.append(text.mid(start));
    return lines;
}

} // namespace rt
