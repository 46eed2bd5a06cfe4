#pragma once
// String, number and error semantics the program's behaviour is written in.
// Positions are 1-based, as the procedures count them; a CR LF counts as two characters.
#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
#include <string>

namespace rt {

// Error numbers raised by the run-time functions themselves.
enum ErrorNumber : int {
    ErrInvalidCall = 5,        // bad argument: negative length, start below 1, Asc("")
    ErrOverflow = 6,
    ErrOutOfMemory = 7,        // a file too large to be read whole
    ErrSubscript = 9,          // array index out of range
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrPermissionDenied = 70,
    ErrPathAccess = 75,
    ErrPathNotFound = 76,
    ErrPropertyIndex = 381,    // list item index out of range
};

// A run-time error: what a routine's numbered handler catches.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(int number, QString detail = {});
    int number() const { return number_; }
    const QString& detail() const { return detail_; }
    const char* what() const noexcept override { return what_.c_str(); }
private:
    int number_;
    QString detail_;
    std::string what_;
};

[[noreturn]] void raise(int number, const QString& detail = {});

// "Произошла ошибка № N" — the message a numbered handler shows. Since the box keeps only the
// number, the reason goes to the log (kipora.errors): called inside the handler's catch, the
// procedure (the calling function unless given) and the error being handled, its number and
// detail, as a warning; called with no error being handled, the procedure alone, as a warning.
QString numberedErrorText(int handlerNumber, const char* procedure = __builtin_FUNCTION());
QString numberedErrorText(const QString& handlerNumber,
                          const char* procedure = __builtin_FUNCTION());

// The carriage-return line feed pair.
inline const QString CrLf = QStringLiteral("\r\n");

int Len(const QString& s);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
// Mid(s, start) and Mid(s, start, length); start is 1-based, past the end gives "".
QString Mid(const QString& s, int start);
QString Mid(const QString& s, int start, int length);
// InStr returns the 1-based position of find in s at or after start, or 0.
int InStr(const QString& s, const QString& find);
int InStr(int start, const QString& s, const QString& find);
// InStrRev searches backwards from start (-1 = the end).
int InStrRev(const QString& s, const QString& find, int start = -1);
QString LCase(const QString& s);
QString UCase(const QString& s);
// Trim removes blanks (character 32) only.
QString Trim(const QString& s);

// Val reads the longest leading number, skipping blanks, tabs and line feeds anywhere in it;
// "&H" and "&O" prefixes read hexadecimal and octal. Text without a number gives 0.
double Val(const QString& s);
// The Windows-1251 code page of the data files: the one table every conversion between text
// and bytes goes through (files, fetched pages, Chr and Asc, typed keys), built once from the
// system's converter, never typed by hand.
namespace cp1251 {
// The character of each of the 256 bytes (U+FFFD where the code page defines none).
const QString& chars();
// The byte of each character the code page holds besides ASCII.
const QHash<char16_t, char>& bytes();
} // namespace cp1251

// Chr and Asc work in the Windows-1251 code page, as the data files do: Chr of a byte the code
// page leaves undefined is U+FFFD; Asc of a character it lacks is 63 ("?"), as it is stored.
QString Chr(int code);
int Asc(const QString& s);

// Number to text: integers without a decimal point, other values with the shortest form.
QString CStr(double v);
QString CStr(int v);
// A whole-number conversion that rounds half to even, raising overflow outside 16 bits.
int CInt(double v);
// CInt of text: the text must hold a number ("12", " 3 "), else type mismatch.
int CInt(const QString& s);
// Whether the text reads as a number as a whole.
bool IsNumeric(const QString& s);

// Reads text the way a sequential file is read line by line: a line ends at CR LF or at a
// lone CR; a final line without an ending still counts; a text that ends with a line ending
// has no empty line after it.
QStringList ReadLines(const QString& text);

// Virtual-key codes of the keyboard, as the key events report them.
namespace vk {
enum : int {
    Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
    Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
    Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46,
    F1 = 112, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
} // namespace vk

// Answers and styles of message boxes.
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

} // namespace rt
