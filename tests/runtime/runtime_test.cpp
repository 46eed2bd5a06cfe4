#include "runtime/Runtime.h"
#include "support/PrintTo.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace rt;

namespace {

int errorOf(const std::function<void()>& f)
{
    try { f(); } catch (const RuntimeError& e) { return e.number(); }
    return 0;
}

} // namespace

TEST(Strings, MidLeftRightCountFromOne)
{
    struct Case { QString s; int start; int len; QString want; };
    const Case cases[] = {
        {"abcdef", 1, 3, "abc"},
        {"abcdef", 4, 10, "def"},     // length past the end
        {"abcdef", 7, 2, ""},         // start past the end
        {"abcdef", 6, 0, ""},
        {"a\r\nb", 2, 2, "\r\n"},     // CR LF counts as two characters
        {"", 1, 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Mid(c.s, c.start, c.len), c.want) << c.s.toStdString() << " " << c.start;
    EXPECT_EQ(Mid("abcdef", 3), "cdef");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Right("abc", 0), "");
}

TEST(Strings, InvalidArgumentsRaiseError5)
{
    EXPECT_EQ(errorOf([] { Mid("abc", 0, 1); }), 5);
    EXPECT_EQ(errorOf([] { Mid("abc", 1, -1); }), 5);
    EXPECT_EQ(errorOf([] { Left("abc", -1); }), 5);
    EXPECT_EQ(errorOf([] { Right("abc", -2); }), 5);
    EXPECT_EQ(errorOf([] { InStr(0, "abc", "a"); }), 5);
    EXPECT_EQ(errorOf([] { Asc(""); }), 5);
}

TEST(Strings, InStrAndInStrRev)
{
    struct Case { int start; QString s, find; int want; };
    const Case cases[] = {
        {1, "hello world", "o", 5},
        {6, "hello world", "o", 8},
        {12, "hello world", "o", 0},   // start past the length
        {20, "hello", "", 0},          // empty find past the end still 0
        {3, "hello", "", 3},           // empty find: the start
        {1, "", "a", 0},
        {1, "ABC", "b", 0},            // case-sensitive
    };
    for (const auto& c : cases) EXPECT_EQ(InStr(c.start, c.s, c.find), c.want) << c.s.toStdString() << " " << c.start;
    EXPECT_EQ(InStr("a, b, c", ", "), 2);
    EXPECT_EQ(InStrRev("a/b/c", "/"), 4);
    EXPECT_EQ(InStrRev("a/b/c", "/", 3), 2);
    EXPECT_EQ(InStrRev("abc", "x"), 0);
    EXPECT_EQ(InStrRev("abcabc", "bc", 4), 2);   // a match must end at or before start
}

TEST(Strings, TrimOnlyBlanks)
{
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("    "), "");
    EXPECT_EQ(UCase("ёжик"), "ЁЖИК");
}

TEST(Numbers, ValReadsTheLeadingNumber)
{
    struct Case { QString s; double want; };
    const Case cases[] = {
        {" 12abc", 12}, {"x", 0}, {"", 0}, {"02", 2}, {" 1 2 3", 123}, {"-5.5kg", -5.5},
        {"3.14.15", 3.14}, {"&H1F", 31}, {"&O17", 15}, {"1e3x", 1000}, {"+7", 7}, {"\t4", 4},
        {".5", 0.5}, {"-", 0},
        // Hex and octal runs longer than any integer type: large values, not an overflow.
        {"&H1234567890ABCDEF1", 0x1234567890ABCDEF1p0}, {"&HFFFFFFFFFFFFFFFFFFFF", std::ldexp(1.0, 80)},
        {"&O7777777777777777777777777", std::ldexp(1.0, 75)},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.s), c.want) << c.s.toStdString();
}

TEST(Numbers, ConversionsToText)
{
    EXPECT_EQ(CStr(12.0), "12");
    EXPECT_EQ(CStr(-3), "-3");
    EXPECT_EQ(CStr(2.5), "2.5");
    EXPECT_EQ(CInt(2.5), 2);    // half to even
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(QString(" 12 ")), 12);
    EXPECT_EQ(errorOf([] { CInt(QString("12a")); }), 13);
    EXPECT_EQ(errorOf([] { CInt(40000.0); }), 6);
    EXPECT_TRUE(IsNumeric(" 3.5 "));
    EXPECT_FALSE(IsNumeric("3a"));
}

TEST(Numbers, ChrAndAscUseWindows1251)
{
    EXPECT_EQ(Chr(65), "A");
    EXPECT_EQ(Chr(168), "Ё");
    EXPECT_EQ(Chr(224), "а");
    EXPECT_EQ(Asc("Ёлка"), 168);
    EXPECT_EQ(Asc("я"), 255);
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(errorOf([] { Chr(256); }), 5);
    // A character the code page lacks is the "?" it is stored as.
    EXPECT_EQ(Asc("ä"), 63);
    EXPECT_EQ(Asc(QString::fromUtf8("\xF0\x9F\x98\x80")), 63);
    // Every byte the code page defines comes back from its character.
    for (int b = 1; b < 256; ++b) {
        if (Chr(b) != QString(QChar(0xFFFD))) {
            EXPECT_EQ(Asc(Chr(b)), b) << b;
        }
    }
}

TEST(Lines, ReadLikeALineByLineFileRead)
{
    struct Case { QString text; QStringList want; };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n\r\n", {"a", "b", ""}},        // the extra CR LF of a whole write
        {"a\rb", {"a", "b"}},                       // a lone CR ends a line
        {"a\nb\r\n", {"a\nb"}},                     // a lone LF does not
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadLines(c.text), c.want) << c.text.toStdString();
}

TEST(Errors, NumberedMessage)
{
    EXPECT_EQ(numberedErrorText(41), "Произошла ошибка № 41");
    EXPECT_EQ(numberedErrorText(QStringLiteral("8-3")), "Произошла ошибка № 8-3");
    try {
        raise(9, "x");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}
