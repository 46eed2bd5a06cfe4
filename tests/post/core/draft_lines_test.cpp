// The line indexes of the long fields, reading lines through them, and trimming the post's end.
#include "post/core/BuildRig.h"
#include "post/core/DraftLines.h"

#include <gtest/gtest.h>

using namespace post_test;

namespace {

struct IndexCase {
    const char* name;
    QString text;
    QStringList shortOrFull;   // expected in List22 and List33
    QStringList infoOrLinks;   // expected in List44 and List55
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class LineIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(LineIndex, EachFieldGetsItsLineStartsAndLength)
{
    const IndexCase& c = GetParam();
    BuildRig rig;
    Form1& f = rig.f();
    f.Text2.setText(c.text);
    f.Text3.setText(c.text);
    f.Text4.setText(c.text);
    f.Text5.setText(c.text);
    post::IndexDraftLines(f);
    EXPECT_EQ(f.List33.items(), c.shortOrFull);
    EXPECT_EQ(f.List44.items(), c.infoOrLinks);
    EXPECT_EQ(f.List55.items(), c.infoOrLinks);
    // The short news finds no line break when it is two characters or shorter.
    if (c.text.size() > 2) {
        EXPECT_EQ(f.List22.items(), c.shortOrFull);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LineIndex,
    ::testing::Values(
        IndexCase{"empty", "", {"0", "0", "0"}, {"0", "0"}},
        IndexCase{"one line", "abc", {"0", "3", "3"}, {"0", "3"}},
        IndexCase{"ends with a line break", "ab\r\n", {"0", "4", "4", "4"}, {"0", "4", "4"}},
        IndexCase{"two lines", "ab\r\ncd", {"0", "4", "6", "6"}, {"0", "4", "6"}},
        IndexCase{"empty line between", "a\r\n\r\nb", {"0", "3", "5", "6", "6"}, {"0", "3", "5", "6"}},
        IndexCase{"lone CR and LF do not end lines", "a\rb\nc", {"0", "5", "5"}, {"0", "5"}}));

TEST(LineIndex, ShortNewsOfTwoCharactersOrFewerHasNoLineBreakEntry)
{
    BuildRig rig;
    Form1& f = rig.f();
    f.Text2.setText(QStringLiteral("\r\n"));
    post::IndexDraftLines(f);
    EXPECT_EQ(f.List22.items(), (QStringList{"0", "2", "2"}));
    f.Text2.setText(QStringLiteral("a\r\n"));
    post::IndexDraftLines(f);
    EXPECT_EQ(f.List22.items(), (QStringList{"0", "3", "3", "3"}));
}

TEST(LineIndex, EmptiesTheScratchListsAndReplacesTheOldIndex)
{
    BuildRig rig;
    Form1& f = rig.f();
    f.ListK.addItem(QStringLiteral("picture"));
    f.ListS.addItem(QStringLiteral("item"));
    f.Text5.setText(QStringLiteral("a\r\nb"));
    post::IndexDraftLines(f);
    f.Text5.setText(QStringLiteral("x"));
    post::IndexDraftLines(f);
    EXPECT_EQ(f.ListK.listCount(), 0);
    EXPECT_EQ(f.ListS.listCount(), 0);
    EXPECT_EQ(f.List55.items(), (QStringList{"0", "1"}));
}

TEST(DraftLine, LinesAreReadWithoutTheirBreakAndTheLastOneWhole)
{
    BuildRig rig;
    Form1& f = rig.f();
    f.Text3.setText(QStringLiteral("ab\r\n\r\nxyz"));
    post::IndexDraftLines(f);
    f.Text3.setSelStart(1);
    f.Text3.setSelLength(4);
    const post::DraftField full = post::FullNewsField(f);
    EXPECT_EQ(full.lastLine(), 2);
    EXPECT_EQ(full.line(0), QStringLiteral("ab"));
    EXPECT_TRUE(full.isEmptyLine(1));
    EXPECT_EQ(full.line(1), QString());
    EXPECT_EQ(full.line(2), QStringLiteral("xyz"));
    EXPECT_FALSE(full.isEmptyLine(2));
    // The probe runs on over a short line's break; at the end it is shorter.
    EXPECT_EQ(full.probe(0), QStringLiteral("ab\r\n\r\n"));
    EXPECT_EQ(full.probe(2), QStringLiteral("xyz"));
    EXPECT_EQ(full.piece(0), QStringLiteral("ab\r\n"));
    EXPECT_EQ(full.piece(2), QStringLiteral("xyz"));
    EXPECT_EQ(full.piece(3), QString());   // between the two length entries
    // Reading leaves the caret and selection where the user left them.
    EXPECT_EQ(f.Text3.selStart(), 1);
    EXPECT_EQ(f.Text3.selLength(), 4);
}

TEST(DraftLine, ShortNewsLinesThatCarryText)
{
    // Every line longer than its break, and a short last line such as "OK"; never an empty
    // line, nor the lone break of a two-character short news.
    const struct {
        QString text;
        QList<bool> hasText;
    } cases[] = {
        {QStringLiteral("abc\r\n\r\nOK"), {true, false, true, false}},
        {QStringLiteral("abc\r\nv"), {true, true, false}},
        {QStringLiteral("abc\r\n"), {true, false, false}},
        {QStringLiteral("\r\n"), {false, false}},
        {QString(), {false, false}},
    };
    for (const auto& c : cases) {
        BuildRig rig;
        rig.f().Text2.setText(c.text);
        post::IndexDraftLines(rig.f());
        const post::DraftField news = post::ShortNewsField(rig.f());
        QList<bool> got;
        for (int k = 0; k <= news.count() - 2; ++k) got << post::ShortNewsLineHasText(news, k);
        EXPECT_EQ(got, c.hasText) << visible(c.text).toStdString();
    }
}

TEST(TrimPostEnd, CutsUpToThreeBlanksAndThreeLineBreaksOffTheEnd)
{
    const struct {
        QString before, after;
    } cases[] = {
        {QStringLiteral("x\r\n \r\n \r\n "), QStringLiteral("x")},
        {QStringLiteral("x \r\n \r\n \r\n"), QStringLiteral("x ")},
        {QStringLiteral("x\r\n\r\n\r\n\r\n"), QStringLiteral("x\r\n")},
        {QStringLiteral("x\r\n  "), QStringLiteral("x")},
        {QStringLiteral("x   "), QStringLiteral("x")},
        {QStringLiteral("x\t\r\n"), QStringLiteral("x\t")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        BuildRig rig;
        rig.f().Text7.setText(c.before);
        post::TrimPostEnd(rig.f());
        EXPECT_EQ(rig.f().Text7.text(), c.after) << visible(c.before).toStdString();
    }
}

} // namespace
