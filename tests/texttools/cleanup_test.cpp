// The typographic clean-up: the text rules as tables of inputs and exact outputs, then one run
// on the window and the clean-up of a switch to the templates mode.
#include "app/Form1.h"
#include "support/TestSupport.h"
#include "texttools/Cleanup.h"

#include <gtest/gtest.h>

using namespace texttools;

namespace {

// The line break the boxes use, a carriage return and a line feed, so every NL counts as two
// characters in the positions the address-span tests expect.
const QString NL = QStringLiteral("\r\n");

// A text rule, an input and the exact output.
struct Case {
    const char* name;
    QString input;
    QString expected;
};

// Google Test finds this overload beside Case and prints only the case name in a failure message,
// instead of the raw bytes of the two strings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The rule is a template argument, so each alias below is its own fixture type with its own
// parameter table, and all of them share the single check.
template <QString (*Rule)(const QString&)>
class TextRule : public testing::TestWithParam<Case> {
protected:
    // The output must match character for character, trailing blanks included.
    void check() { EXPECT_EQ(Rule(GetParam().input), GetParam().expected); }
};

// ---- Title ------------------------------------------------------------------------------

using TitleRules = TextRule<CleanTitle>;
TEST_P(TitleRules, CleansTheTitle) { check(); }

// The rows pin the edges of the dot rule. A dot between digits stays unspaced, and so does a dot
// before a file type in any case. A lower-case web ending stays, but an upper-case one gets the
// space. Near the end of the text "x.y" is spaced while "x.yz" is not. A bracket gets no space in
// the short title "Cat(2010)" or when it ends the title, but a bracket at the start gets a space
// put before it.
INSTANTIATE_TEST_SUITE_P(Cleanup, TitleRules, testing::Values(
    Case{"dot_before_word", "Part 2.Episode", "Part 2. Episode"},
    Case{"dot_in_number", "Version 1.5", "Version 1.5"},
    Case{"only_last_dot_of_a_run", "Wait...what", "Wait... what"},
    Case{"web_ending_kept", "index.htm", "index.htm"},
    Case{"web_ending_is_case_sensitive", "index.HTM", "index. HTM"},
    Case{"file_type_in_any_case", "setup.EXE", "setup.EXE"},
    Case{"lookahead_reaches_back_at_end", "ab x.y", "ab x. y"},
    Case{"lookahead_at_end_sees_the_dot", "ab x.yz", "ab x.yz"},
    Case{"final_dot", "The end.", "The end."},
    Case{"comma", "Title,sub", "Title, sub"},
    Case{"comma_in_number", "Price 1,5", "Price 1,5"},
    Case{"closing_bracket", "Say (text)more", "Say (text) more"},
    Case{"closing_bracket_before_colon", "Say (text): more", "Say (text): more"},
    Case{"closing_bracket_before_dot", "Say (text). More", "Say (text). More"},
    Case{"opening_bracket", "Title(2010)", "Title (2010)"},
    Case{"short_title_no_bracket_space", "Cat(2010)", "Cat(2010)"},
    Case{"bracket_ending_the_title", "Long title(", "Long title("},
    Case{"bracket_at_start_gets_a_space", "(2010) Long title", " (2010) Long title"},
    Case{"square_brackets", "Episode[1]x", "Episode [1] x"}));

// ---- Tags -------------------------------------------------------------------------------

TEST(Cleanup, TagsGetASpaceAfterEachComma)
{
    // A comma gets a space only when a non-blank follows it. A comma between two digits is left as
    // it is, as the next line shows.
    EXPECT_EQ(CleanTags("tag1,tag2,tag3"), "tag1, tag2, tag3");
    EXPECT_EQ(CleanTags("1,5"), "1,5");
    EXPECT_EQ(CleanTags(" a,bcd "), " a, bcd ");   // the tags are never trimmed
    EXPECT_EQ(CleanTags("x 1,b"), "x 1,b");   // near the end the look-ahead reaches back to "1,b"
}

// ---- Size units -------------------------------------------------------------------------

using SizeUnits = TextRule<SpaceSizeUnits>;
// One test body serves every row of the size-unit table.
TEST_P(SizeUnits, SpacesTheFirstUnitAfterANumber) { check(); }

// Each unit is spaced only at its first occurrence, and a unit that is already spaced counts as
// that first one. A unit inside a word such as "Зомби" is skipped. A text as short as "a 700mb"
// and a unit inside an address are left untouched.
INSTANTIATE_TEST_SUITE_P(Cleanup, SizeUnits, testing::Values(
    Case{"first_occurrence_only", "Size: 700mb, second part 50mb", "Size: 700 mb, second part 50mb"},
    Case{"already_spaced", "Size: 700 MB", "Size: 700 MB"},
    Case{"spaced_one_counts_as_first", "Size: 700 MB, part 50mb", "Size: 700 MB, part 50mb"},
    Case{"each_unit_once", "Size 700mb and 2GB", "Size 700 mb and 2 GB"},
    Case{"cyrillic_units", "Размер 700мб, 1,4гб", "Размер 700 мб, 1,4 гб"},
    Case{"word_holding_a_unit_stays_whole", "Фильм Зомби, размер 1.4гб", "Фильм Зомби, размер 1.4 гб"},
    Case{"real_unit_after_such_a_word", "Зомби весит 700мб", "Зомби весит 700 мб"},
    Case{"short_text_left_alone", "a 700mb", "a 700mb"},
    Case{"unit_inside_an_address", "http://host.test/file700mb.rar", "http://host.test/file700mb.rar"}));

// ---- Boxes ------------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    // The box number chooses the rules. With 2 the lines are joined, with 3 they are kept, and
    // with 5 the dots and brackets stay as they are while the other punctuation still gets its
    // space.
    int box;
    QString input;
    QString expected;
};

// This prints the case name for the box table, as the Case overload does.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxRules : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxRules, CleansTheBox)
{
    // The box number is passed with the text, because the same text is cleaned differently per
    // box.
    EXPECT_EQ(CleanBoxText(GetParam().input, GetParam().box), GetParam().expected);
}

// An image tag holding an address. A line that holds an address keeps its line break even in a box
// whose lines are joined.
const QString Picture = QStringLiteral("[img]http://pic.test/a.jpg[/img]");

// Joining removes the break and the blanks around it without adding a space, so "Line one" and
// "Line two" become "Line oneLine two". Only a dot before the join yields "Line one. Line two.".
// Spans are kept in step with the text: spaces put in before an address, or a join, move it and
// leave it whole.
INSTANTIATE_TEST_SUITE_P(Cleanup, BoxRules, testing::Values(
    BoxCase{"short_news_lines_joined", 2, "Line one." + NL + "Line two.", "Line one. Line two."},
    BoxCase{"lines_glued_without_punctuation", 2, "Line one" + NL + "Line two", "Line oneLine two"},
    BoxCase{"blanks_around_a_join_go", 2, " Line one.  " + NL + "  Line two. ", "Line one. Line two."},
    BoxCase{"address_line_keeps_its_break", 2, Picture + NL + "Text one." + NL + "Text two.",
            Picture + NL + "Text one. Text two."},
    BoxCase{"empty_line_after_address_stays", 2, Picture + NL + NL + "Text one." + NL + "Text two.",
            Picture + NL + NL + "Text one. Text two."},
    BoxCase{"leading_break_of_short_news", 2, NL + "Line.Next", "Line. Next"},
    BoxCase{"full_news_not_joined", 3, "Line one." + NL + "Line two.", "Line one." + NL + "Line two."},
    BoxCase{"dots_in_address_stay", 3, "See http://x.test/a.b" + NL + "ok.Fine",
            "See http://x.test/a.b" + NL + "ok. Fine"},
    BoxCase{"secure_address_stays_whole", 3, "See https://x.test/a.b" + NL + "ok",
            "See https://x.test/a.b" + NL + "ok"},
    BoxCase{"address_moves_with_insertions_before_it", 3, "A.B.C http://x.test/a.b",
            "A. B. C http://x.test/a.b"},
    BoxCase{"address_moves_with_a_join", 2, "One.Two." + NL + "Three.Four http://x.test/a.b",
            "One. Two. Three. Four http://x.test/a.b"},
    BoxCase{"comma_in_address_stays", 3, "Get http://x.test/?a=1,b=2", "Get http://x.test/?a=1,b=2"},
    BoxCase{"punctuation", 3, "a,b;c!d:e", "a, b; c! d: e"},
    BoxCase{"time_and_scheme_colons", 3, "At 12:30 see http://x.test", "At 12:30 see http://x.test"},
    BoxCase{"colon_before_word", 3, "Формат:AVI", "Формат: AVI"},
    BoxCase{"bold_tag", 3, "[b]Name[/b]text", "[b]Name[/b] text"},
    BoxCase{"bold_tag_before_comma_then_another", 3, "[b]A[/b],[b]B[/b]text", "[b]A[/b],[b]B[/b] text"},
    BoxCase{"bold_tag_before_line_break", 3, "[b]A[/b]" + NL + "x", "[b]A[/b]" + NL + "x"},
    BoxCase{"underline_tag_ending_text", 3, "[u]Under[/u]", "[u]Under[/u] "},
    BoxCase{"brackets", 3, "Release(2010)more", "Release (2010) more"},
    BoxCase{"links_box_keeps_dots_and_brackets", 5, "mirror.one(x)y" + NL + "a,b;c!d:e",
            "mirror.one(x)y" + NL + "a, b; c! d: e"}));

TEST(Cleanup, EveryAddressIsKeptHoweverMany)
{
    QString text;
    QString expected;
    // Twenty-five addresses, each on its own line, must all come back unchanged.
    for (int i = 1; i <= 25; ++i) {
        text += QStringLiteral("http://site%1.test/a.b").arg(i) + NL;
        expected += QStringLiteral("http://site%1.test/a.b").arg(i) + NL;
    }
    // The last line has no address, so its dot still gets a space after all the spans have been
    // skipped.
    text += "End.Here";
    expected += "End. Here";
    EXPECT_EQ(CleanBoxText(text, 3), expected);
    EXPECT_EQ(CollectAddressSpans(text).size(), 25);
}

TEST(Cleanup, AddressSpansRunToTheLineBreak)
{
    const QString text = "x http://a.test/p" + NL + "y https://b.test";
    // Positions count from one. The first "h" is the third character, so its span starts at 3, and
    // the span ends at 18, where the line break begins. The second starts at 22, and with no break
    // after it the span ends at the text's length, 35.
    const QVector<AddressSpan> expected{{3, 18}, {22, int(text.size())}};
    EXPECT_EQ(CollectAddressSpans(text), expected);

    QVector<AddressSpan> moved;
    // The third argument receives the spans as they stand after cleaning. "A.B" becomes "A. B", so
    // the span found at {5, 20} in the input comes back as {6, 21}.
    CleanBoxText("A.B http://a.test/p" + NL + "y", 3, &moved);
    EXPECT_EQ(moved, (QVector<AddressSpan>{{6, 21}}));   // one space put in before it
}

// ---- Trimming ---------------------------------------------------------------------------

TEST(Cleanup, TrimmingRemovesOneDotAndOneLineBreak)
{
    // Blanks go first, then a single final dot, so "Title..." loses only one dot and a lone "." is
    // kept.
    EXPECT_EQ(TrimTitle("  Title.  "), "Title");
    EXPECT_EQ(TrimTitle("Title..."), "Title..");
    EXPECT_EQ(TrimTitle("."), ".");
    // When a line break ends the title, the break is what goes and the dot before it stays.
    EXPECT_EQ(TrimTitle("Title." + NL), "Title.");
    // A box loses at most one leading and one trailing break. A box that holds nothing but one
    // break keeps it.
    EXPECT_EQ(TrimBox(NL + "word" + NL), "word");
    EXPECT_EQ(TrimBox(NL + NL + "word" + NL + NL), NL + "word" + NL);
    EXPECT_EQ(TrimBox(NL), NL);
    EXPECT_EQ(TrimBox("  a  " + NL), "a  ");   // blanks first, then the break
}

// ---- On the window ----------------------------------------------------------------------

class CleanupOnWindow : public testing::Test {
protected:
    // The folder is declared before the window so it exists when the window takes its platform;
    // members are built in this order.
    testing_support::ProgramFolder pf;
    Form1 f{pf.platform()};
    // "YES" switches the typographic clean-up on for every test of this fixture; the first test
    // switches it off.
    void SetUp() override { f.sDopOption3 = "YES"; }
};

TEST_F(CleanupOnWindow, SwitchedOffChangesNothing)
{
    f.sDopOption3 = "NO";
    f.Text1.setText("Title.Sub.");
    f.Text2.setText("a,b" + NL + "c");
    // An item in ListK shows that a switched-off run also leaves the list of address positions
    // alone.
    f.ListK.addItem("7");
    f.CleanupBoxNumber = 2;
    ComText_Click(f);
    EXPECT_EQ(f.Text1.text(), "Title.Sub.");
    EXPECT_EQ(f.Text2.text(), "a,b" + NL + "c");
    EXPECT_EQ(f.ListK.items(), QStringList{"7"});
}

TEST_F(CleanupOnWindow, OneRunCleansTitleTagsUnitsTheChosenBoxAndTrims)
{
    f.Text1.setText(" Game(2010).Repack. ");
    f.Text8.setText("action,shooter");
    f.Text2.setText("short,news" + NL);
    f.Text4.setText("Size: 4,3gb" + NL + "See http://x.test/a.b");
    f.Text9.setText(NL + "note" + NL);
    // Copies equal to the current texts mean that no box has changed since its last clean-up.
    f.CleanedCopies = {f.Text2.text(), f.Text3.text(), f.Text4.text()};
    f.CleanupBoxNumber = 4;
    ComText_Click(f);
    EXPECT_EQ(f.Text1.text(), "Game (2010). Repack");
    EXPECT_EQ(f.Text8.text(), "action, shooter");
    EXPECT_EQ(f.Text2.text(), "short,news");   // not the chosen box: trimmed only
    EXPECT_EQ(f.Text4.text(), "Size: 4,3 gb" + NL + "See http://x.test/a.b");
    EXPECT_EQ(f.Text9.text(), "note");
    // ListK receives the span of the one address in the cleaned Text4. "Size: 4,3 gb", the break
    // and "See " put the "h" at 19, and the address ends with the text at 35.
    EXPECT_EQ(f.ListK.items(), (QStringList{"19", "35"}));
    // The cleaned box is recorded as its new clean copy.
    EXPECT_EQ(f.CleanedCopies.Text4, f.Text4.text());
}

TEST_F(CleanupOnWindow, OnePressCleansEveryChangedBoxSoLaterPressesFindThemClean)
{
    // The switch presses once per changed box; the first press does the work of all.
    f.CleanedCopies = {"old", "old", f.Text4.text()};
    f.Text1.setText("Title...");
    f.Text2.setText("a,b" + NL);
    f.Text3.setText(NL + NL + "c,d");
    f.CleanupBoxNumber = 2;
    ComText_Click(f);
    EXPECT_EQ(f.Text1.text(), "Title..");
    EXPECT_EQ(f.Text2.text(), "a, b");
    // Box 3 is not joined, so its text only loses one of its two leading breaks.
    EXPECT_EQ(f.Text3.text(), NL + "c, d");
    EXPECT_EQ(f.CleanedCopies.Text2, f.Text2.text());
    EXPECT_EQ(f.CleanedCopies.Text3, f.Text3.text());
    // The box number is left at the last changed box cleaned, 3 here, so a later press for that
    // box finds it clean.
    EXPECT_EQ(f.CleanupBoxNumber, 3);
}

TEST_F(CleanupOnWindow, SizeUnitsOnlyWhenTheFileInformationIsCleaned)
{
    f.Text4.setText("Size: 700mb, AVI");
    f.Text2.setText("a,b");
    // Only Text2 differs from its copy, so Text4 is neither the chosen box nor a changed one.
    f.CleanedCopies = {"old", f.Text3.text(), f.Text4.text()};
    f.CleanupBoxNumber = 2;
    ComText_Click(f);
    EXPECT_EQ(f.Text2.text(), "a, b");
    // The unit and the comma are both untouched while box 2 is the one cleaned.
    EXPECT_EQ(f.Text4.text(), "Size: 700mb, AVI");

    f.Text4.setText("Size: 700mb,AVI");
    // With box 4 chosen, the unit and the comma after it are both spaced.
    f.CleanupBoxNumber = 4;
    ComText_Click(f);
    EXPECT_EQ(f.Text4.text(), "Size: 700 mb, AVI");
}

TEST_F(CleanupOnWindow, NotesBoxOnlyTrimmed)
{
    f.Text9.setText("a,b");
    // Box 9 has no text rules, so the comma stays and the box is only trimmed.
    f.CleanupBoxNumber = 9;
    ComText_Click(f);
    EXPECT_EQ(f.Text9.text(), "a,b");
}

TEST_F(CleanupOnWindow, SwitchCleansChangedBoxesWithOneTrim)
{
    // All three copies differ, so boxes 2, 3 and 4 are all cleaned.
    f.CleanedCopies = {"old", "old", "old"};
    f.Text1.setText("Title...");
    f.Text2.setText(NL + NL + "a,b" + NL + NL);
    f.Text3.setText(NL + NL + "c,d");
    f.Text4.setText("e,f");
    // Text5 has no copy among the three, so it is only trimmed and loses one break at each end.
    f.Text5.setText(NL + NL + "link" + NL + NL);
    CleanChangedBoxes(f);
    EXPECT_EQ(f.Text1.text(), "Title..");
    EXPECT_EQ(f.Text2.text(), "a, b");   // joined, so no breaks are left
    EXPECT_EQ(f.Text3.text(), NL + "c, d");
    EXPECT_EQ(f.Text4.text(), "e, f");
    EXPECT_EQ(f.Text5.text(), NL + "link" + NL);
    // The number stops at 4, the last box that has a copy.
    EXPECT_EQ(f.CleanupBoxNumber, 4);
    EXPECT_EQ(f.CleanedCopies.Text2, f.Text2.text());
    EXPECT_EQ(f.CleanedCopies.Text3, f.Text3.text());
    EXPECT_EQ(f.CleanedCopies.Text4, f.Text4.text());
}

TEST_F(CleanupOnWindow, SwitchWithoutChangesCleansNothing)
{
    f.Text1.setText("Title.");
    f.Text3.setText("c,d");
    // The copies match the boxes, so nothing counts as changed.
    f.CleanedCopies = {f.Text2.text(), f.Text3.text(), f.Text4.text()};
    f.CleanupBoxNumber = 7;
    CleanChangedBoxes(f);
    EXPECT_EQ(f.Text1.text(), "Title.");
    EXPECT_EQ(f.Text3.text(), "c,d");
    // Neither the title nor the box number is touched when nothing has changed.
    EXPECT_EQ(f.CleanupBoxNumber, 7);
}

} // namespace
