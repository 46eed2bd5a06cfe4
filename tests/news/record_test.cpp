// The news file format and the text rules under the news store.
#include "news/NewsRecord.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

using namespace news;

namespace {

NewsFields sampleFields()
{
    NewsFields f;
    f.title = QStringLiteral("Заголовок");
    f.tags = QStringLiteral("теги, ещё");
    f.category = QStringLiteral("Видео");
    f.shortNews = QStringLiteral("строка 1\r\n\r\nстрока 3\r\n");   // trailing line break
    f.fullNews = QString();                                          // empty field
    f.fileInfo = QStringLiteral("\r\nначинается с пустой строки");
    f.links = QStringLiteral("http://a/1\r\nhttp://b/2");
    f.notes = QStringLiteral("Рейтинг: ++++++++++ и +++++++++++++");  // pluses inside a line
    return f;
}

// The separator positions the way the loader used to find them, character by character:
// position i (from 0) counts when i > 2 and the ten characters after it are all "+".
QList<int> scannedPositions(const QString& t)
{
    QList<int> out{0};
    const QString plus = QString(10, u'+');
    for (int i = 0; i <= t.size(); ++i)
        if (i > 2 && rt::Mid(t, i + 1, 10) == plus) out.append(i - 2);
    out.append(int(t.size()));
    return out;
}

} // namespace

TEST(NewsRecord, WrittenRecordReadsBackEveryField)
{
    const NewsFields in = sampleFields();
    const QString text = BuildNewsRecord(in) + rt::CrLf;    // as the file holds it
    const NewsRecordRead r = ReadNewsRecord(rt::ReadLines(text));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.fields.size(), 10);
    EXPECT_EQ(r.fields[0], in.title);
    EXPECT_EQ(r.fields[1], in.tags);
    EXPECT_EQ(r.fields[2], in.category);
    EXPECT_EQ(r.fields[3], in.shortNews);
    EXPECT_EQ(r.fields[4], in.fullNews);
    EXPECT_EQ(r.fields[5], in.fileInfo);
    EXPECT_EQ(r.fields[6], QStringLiteral("-"));
    EXPECT_EQ(r.fields[7], in.links);
    EXPECT_EQ(r.fields[8], in.notes);
    EXPECT_EQ(r.fields[9], QStringLiteral("-"));
}

TEST(NewsRecord, LayoutOfTheFile)
{
    NewsFields in;
    in.title = QStringLiteral("T");
    const QString text = BuildNewsRecord(in) + rt::CrLf;
    const QStringList lines = text.split(rt::CrLf);
    // First line empty, second the separator, third the title; the file ends with an empty line.
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], SeparatorLine);
    EXPECT_EQ(lines[2], QStringLiteral("T"));
    EXPECT_TRUE(text.endsWith(SeparatorLine + rt::CrLf + rt::CrLf));
    EXPECT_EQ(text.count(rt::CrLf + SeparatorLine + rt::CrLf), 11);
}

TEST(NewsRecord, PositionsAreThoseOfTheCharacterScanForAWellFormedFile)
{
    NewsFields in = sampleFields();
    in.notes = QStringLiteral("без плюсов");
    const QString text = BuildNewsRecord(in) + rt::CrLf;
    const NewsRecordRead r = ReadNewsRecord(rt::ReadLines(text));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.positions, scannedPositions(text));
    EXPECT_EQ(r.positions.size(), 12);
}

TEST(NewsRecord, DamagedRecordsAreNotRead)
{
    const QString good = BuildNewsRecord(sampleFields()) + rt::CrLf;
    const QString sep = rt::CrLf + SeparatorLine + rt::CrLf;
    struct Case { const char* what; QString text; };
    const Case cases[] = {
        {"one separator missing at the end", good.left(good.lastIndexOf(sep)) + rt::CrLf},
        {"a field holding a separator line", BuildNewsRecord([] {
             NewsFields f; f.fullNews = QStringLiteral("a\r\n++++++++++\r\nb"); return f; }()) + rt::CrLf},
        {"no empty first line", good.mid(2)},
        {"two separators without a line between", QString(good).replace(sep + QStringLiteral("-") + sep, sep + sep.mid(2))},
        {"empty file", QString()},
        {"text without separators", QStringLiteral("просто текст\r\n")},
    };
    for (const Case& c : cases) {
        const NewsRecordRead r = ReadNewsRecord(rt::ReadLines(c.text));
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.fields.isEmpty()) << c.what;
    }
}

TEST(NewsRecord, FileStemsAndNames)
{
    const std::pair<int, const char*> stems[] = {
        {1, "0001"}, {7, "0007"}, {42, "0042"}, {999, "0999"}, {1000, "1000"}, {10000, "10000"}, {0, "0000"}};
    for (const auto& [n, stem] : stems) EXPECT_EQ(NewsFileStem(n), QString::fromLatin1(stem)) << n;
    EXPECT_EQ(CurrentNameFor(0), QString());
    EXPECT_EQ(CurrentNameFor(12), QStringLiteral("0012"));
}

TEST(NewsRecord, NumberFromFileName)
{
    const std::pair<const char*, int> names[] = {
        {"0007.txt", 7}, {"0042.txt", 42}, {"10000.txt", 10000}, {"123456.txt", 123456},
        {"12abc.txt", 12}, {"readme.txt", 0}, {" 12.txt", 0}, {"1e3.txt", 1},
        {"12345678901234567890.txt", 0}, {"", 0}};
    for (const auto& [name, n] : names) EXPECT_EQ(NewsNumberFromName(QString::fromLatin1(name)), n) << name;
}

TEST(NewsRecord, NextNumberIsAboveEveryNewsFile)
{
    EXPECT_EQ(NextNewsNumber({}), 1);
    EXPECT_EQ(NextNewsNumber({QStringLiteral("0001.txt"), QStringLiteral("0012.txt")}), 13);
    // Listed by name, neither the stray file nor the five-digit one is last or first.
    EXPECT_EQ(NextNewsNumber({QStringLiteral("0001.txt"), QStringLiteral("10000.txt"), QStringLiteral("0999.txt"),
                              QStringLiteral("readme.txt")}),
              10001);
    EXPECT_EQ(NextNewsNumber({QStringLiteral("0003.txt"), QStringLiteral("readme.txt")}), 4);
}

TEST(NewsRecord, InputItems)
{
    struct Case { QString text; QStringList items; };
    const Case cases[] = {
        {QStringLiteral("Игры\r\n-\r\nВидео\r\n\r\n"),
         {QStringLiteral("Игры"), QStringLiteral("-"), QStringLiteral("Видео"), QString()}},
        {QStringLiteral("\r\n"), {QString()}},
        {QString(), {}},
        {QStringLiteral("  Игры  \r\n\tМузыка\t\r\n"), {QStringLiteral("Игры"), QStringLiteral("Музыка")}},
        {QStringLiteral("site.ru, 2\r\nother.net, 3\r\n\r\n"),
         {QStringLiteral("site.ru"), QStringLiteral("2"), QStringLiteral("other.net"), QStringLiteral("3"), QString()}},
        {QStringLiteral("Игры, новые\r\n"), {QStringLiteral("Игры"), QStringLiteral("новые")}},
        {QStringLiteral("\"a, b\r\nc\" ,d\r\n"), {QStringLiteral("a, b\r\nc"), QStringLiteral("d")}},
        {QStringLiteral("a,\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadInputItems(c.text), c.items) << c.text.toStdString();
}
