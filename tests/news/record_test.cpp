// The news file format and the text rules under the news store.
#include "news/NewsRecord.h"
#include "runtime/Runtime.h"
#include "support/PrintTo.h"

#include <gtest/gtest.h>
#include <limits>

using namespace news;

namespace {

// Each field holds a case the round trip must keep: a trailing line break and an empty line inside
// the short news, an empty full news, file info that starts with a line break, and notes with runs
// of ten and thirteen pluses inside a line.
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
    // The list opens with 0 and closes with the text's length, so a well-formed record gives one
    // entry per field end between them.
    QList<int> out{0};
    const QString plus = QString(10, u'+');
    for (int i = 0; i <= t.size(); ++i)
        if (i > 2 && rt::Mid(t, i + 1, 10) == plus) out.append(i - 2);
    // The loop runs up to i equal to the length, so a match is still looked for at the very end.
    out.append(int(t.size()));
    return out;
}

} // namespace

TEST(NewsRecord, WrittenRecordReadsBackEveryField)
{
    const NewsFields in = sampleFields();
    // ReadLines gets the text as it would come from disk, with the trailing empty line the layout
    // test checks for.
    const QString text = BuildNewsRecord(in) + rt::CrLf;    // as the file holds it
    const NewsRecordRead r = ReadNewsRecord(rt::ReadLines(text));
    ASSERT_TRUE(r.ok);
    // Ten fields: the eight of NewsFields and two that BuildNewsRecord always writes as "-", at
    // indices 6 and 9.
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
    // The record begins with CrLf, so the split's first element is empty.
    const QStringList lines = text.split(rt::CrLf);
    // First line empty, second the separator, third the title; the file ends with an empty line.
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], SeparatorLine);
    EXPECT_EQ(lines[2], QStringLiteral("T"));
    EXPECT_TRUE(text.endsWith(SeparatorLine + rt::CrLf + rt::CrLf));
    // Eleven separators: one ahead of the title and one after each of the ten fields, as the
    // expected text built in OnlyLinesOfPlusesAloneAreWrittenDifferently also has.
    EXPECT_EQ(text.count(rt::CrLf + SeparatorLine + rt::CrLf), 11);
}

TEST(NewsRecord, PositionsAreThoseOfTheCharacterScanForAWellFormedFile)
{
    NewsFields in = sampleFields();
    // The sample notes hold ten-plus runs inside a line, which the character scan would take for
    // separators, so they are replaced here.
    in.notes = QStringLiteral("без плюсов");
    const QString text = BuildNewsRecord(in) + rt::CrLf;
    const NewsRecordRead r = ReadNewsRecord(rt::ReadLines(text));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.positions, scannedPositions(text));
    // Twelve entries for eleven separators: 0, ten field ends and the length, so the separator
    // ahead of the title is not among them.
    EXPECT_EQ(r.positions.size(), 12);
}

TEST(NewsRecord, EveryFieldReadsBackWhateverItHolds)
{
    const QString plus10 = QString(10, u'+');
    // Texts that border on the separator or the line split: breaks alone, runs of 9, 10, 11 and 25
    // pluses, plus lines between others, pluses with spaces or letters around them, a "-" like the
    // fixed fields, quotes and commas, a lone LF and tabs.
    const QStringList awkward = {
        QString(), QStringLiteral("\r\n"), QStringLiteral("\r\n\r\n"), plus10, plus10 + u'+', QString(9, u'+'),
        QString(25, u'+'), QStringLiteral("a\r\n") + plus10 + QStringLiteral("\r\nb"),
        plus10 + QStringLiteral("\r\n") + plus10 + u'+' + QStringLiteral("\r\n") + plus10,
        QStringLiteral("\r\n") + plus10 + QStringLiteral("\r\n"), QStringLiteral(" ") + plus10, plus10 + QStringLiteral(" "),
        QStringLiteral("x") + plus10 + QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("\"кавычки\", запятые,"),
        QStringLiteral("a\nb"), QStringLiteral("\tтаб\t"),
    };
    // Each field in turn holds each text while the others hold their usual contents.
    for (int field = 0; field < 8; ++field) {
        for (const QString& text : awkward) {
            NewsFields in = sampleFields();
            // The order matches the loop's field index 0 to 7 and the order of the record's
            // editable fields.
            QString* parts[] = {&in.title, &in.tags, &in.category, &in.shortNews,
                                &in.fullNews, &in.fileInfo, &in.links, &in.notes};
            *parts[field] = text;
            const QString file = BuildNewsRecord(in) + rt::CrLf;
            const NewsRecordRead r = ReadNewsRecord(rt::ReadLines(file));
            ASSERT_TRUE(r.ok) << field << " " << text.toStdString();
            // The two fixed "-" fields keep their places whatever the others hold.
            const QStringList want = {in.title, in.tags, in.category, in.shortNews, in.fullNews, in.fileInfo,
                                      QStringLiteral("-"), in.links, in.notes, QStringLiteral("-")};
            EXPECT_EQ(r.fields, want) << field << " " << text.toStdString();
            // The first line of the title is what the news list shows.
            if (field == 0) {
                EXPECT_EQ(NewsFieldLine(rt::ReadLines(file)[2]), text.split(rt::CrLf)[0]);
            }
        }
    }
}

TEST(NewsRecord, OnlyLinesOfPlusesAloneAreWrittenDifferently)
{
    NewsFields in;
    // A line that is only ten or eleven pluses is written with one plus more. A run inside other
    // text, or a line of nine, is written unchanged.
    in.fullNews = QStringLiteral("++++++++++\r\n+++++++++++\r\nа ++++++++++ б\r\n+++++++++");
    const QString file = BuildNewsRecord(in);
    EXPECT_TRUE(file.contains(QStringLiteral("\r\n+++++++++++\r\n++++++++++++\r\nа ++++++++++ б\r\n+++++++++\r\n")));
    // A record without such lines is written exactly as before.
    const NewsFields plain = sampleFields();
    // The expected text is built the plain way: CrLf and a separator line, then each field
    // followed by CrLf, separator, CrLf.
    QString expected = rt::CrLf + SeparatorLine + rt::CrLf;
    for (const QString& part : {plain.title, plain.tags, plain.category, plain.shortNews, plain.fullNews,
                                plain.fileInfo, QStringLiteral("-"), plain.links, plain.notes, QStringLiteral("-")})
        expected += part + rt::CrLf + SeparatorLine + rt::CrLf;
    EXPECT_EQ(BuildNewsRecord(plain), expected);
}

TEST(NewsRecord, DamagedRecordsAreNotRead)
{
    const QString good = BuildNewsRecord(sampleFields()) + rt::CrLf;
    const QString sep = rt::CrLf + SeparatorLine + rt::CrLf;
    struct Case { const char* what; QString text; };
    // Each case spoils the good record in one way. The fourth joins the separators around the
    // first fixed "-", so that field's line disappears.
    const Case cases[] = {
        {"one separator missing at the end", good.left(good.lastIndexOf(sep)) + rt::CrLf},
        {"a separator line in a field of a file from elsewhere",
         QString(good).replace(QStringLiteral("строка 3"), SeparatorLine)},
        {"no empty first line", good.mid(2)},
        {"two separators without a line between", QString(good).replace(sep + QStringLiteral("-") + sep, sep + sep.mid(2))},
        {"empty file", QString()},
        {"text without separators", QStringLiteral("просто текст\r\n")},
    };
    for (const Case& c : cases) {
        const NewsRecordRead r = ReadNewsRecord(rt::ReadLines(c.text));
        EXPECT_FALSE(r.ok) << c.what;
        // A failed read returns no fields, so no caller can go on with part of a record.
        EXPECT_TRUE(r.fields.isEmpty()) << c.what;
    }
}

TEST(NewsRecord, FileStemsAndNames)
{
    // Stems are padded with zeros to four digits; longer numbers keep all their digits, and 0
    // gives "0000".
    const std::pair<qint64, const char*> stems[] = {
        {1, "0001"}, {7, "0007"}, {42, "0042"}, {999, "0999"}, {1000, "1000"}, {10000, "10000"}, {0, "0000"},
        {1000000000, "1000000000"}};
    for (const auto& [n, stem] : stems) EXPECT_EQ(NewsFileStem(n), QString::fromLatin1(stem)) << n;
    // The stem is the name without its extension, whose case does not matter, and a marks file is
    // not a news file.
    EXPECT_EQ(NewsStemOfFile(QStringLiteral("12abc.txt")), QStringLiteral("12abc"));
    EXPECT_EQ(NewsStemOfFile(QStringLiteral("0001.TXT")), QStringLiteral("0001"));
    EXPECT_TRUE(IsNewsFileName(QStringLiteral("0001.Txt")));
    EXPECT_FALSE(IsNewsFileName(QStringLiteral("0001_Stat.kpb")));
}

TEST(NewsRecord, NumberFromFileName)
{
    // Only leading digits count: "12abc" gives 12, "1e3" gives 1, a leading space or no digits
    // gives 0, and a number past the qint64 range gives its maximum.
    const std::pair<const char*, qint64> names[] = {
        {"0007.txt", 7}, {"0042.txt", 42}, {"10000.txt", 10000}, {"123456.txt", 123456},
        {"12abc.txt", 12}, {"readme.txt", 0}, {" 12.txt", 0}, {"1e3.txt", 1},
        {"999999999.txt", 999999999}, {"1000000000.txt", 1000000000},
        {"12345678901234567890.txt", std::numeric_limits<qint64>::max()}, {"", 0}};
    for (const auto& [name, n] : names) EXPECT_EQ(NewsNumberFromName(QString::fromLatin1(name)), n) << name;
}

TEST(NewsRecord, NextNumberIsAboveEveryNewsFile)
{
    struct Case { QStringList names; const char* next; };
    // The next stem is one above the highest number, worked out digit by digit with no qint64
    // limit: 23 nines give a one and 23 zeros. Leading zeros are dropped before padding, so ...123
    // gives 0124.
    const Case cases[] = {
        {{}, "0001"},
        {{"0001.txt", "0012.txt"}, "0013"},
        // Listed by name, neither the stray file nor the five-digit one is last or first.
        {{"0001.txt", "10000.txt", "0999.txt", "readme.txt"}, "10001"},
        {{"0003.txt", "readme.txt"}, "0004"},
        {{"0009.txt"}, "0010"},
        {{"999999999.txt"}, "1000000000"},
        {{"999999999.txt", "1000000000.txt"}, "1000000001"},
        // No number is too long to count: the next is one above it, whatever its length.
        {{"99999999999999999999999.txt", "0001.txt"}, "100000000000000000000000"},
        {{"000000000000000000000000123.txt"}, "0124"},
    };
    for (const Case& c : cases) EXPECT_EQ(NextNewsStem(c.names), QString::fromLatin1(c.next)) << c.names.join(' ').toStdString();
}

TEST(NewsRecord, InputItems)
{
    struct Case { QString text; QStringList items; };
    // Items are split at line ends and at commas and trimmed. The CrLf that ends the text makes no
    // item, but an empty line before it gives one empty item, and a comma at a line's end gives
    // another. Quotes keep commas and line breaks inside one item.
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
