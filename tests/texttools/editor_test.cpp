// The editor's text tools on the headless window: the tabs and the active box, the tag
// buttons of the toolbar, the revert button, the colour and spoiler choosers and clear-all.
#include "app/Form1.h"
#include "runtime/Runtime.h"
#include "app/Form3.h"
#include "support/TestSupport.h"
#include "texttools/Editor.h"
#include "texttools/TextTools.h"

#include <gtest/gtest.h>

namespace {

// The same two-character line break that the boxes hold.
const QString NL = QStringLiteral("\r\n");

using forms::FaceKind;
using forms::makeFace;

// The cast requires that the twin really is a CommandButton. Its three faces, Normal, Hover and
// Pressed, become the pictures that the toolbar tests compare against.
void giveFaces(forms::PictureSlots& twin, const QString& label)
{
    auto& b = static_cast<forms::CommandButton&>(twin);
    b.setPicture(makeFace(label, 10, 10, FaceKind::Normal));
    b.setDownPicture(makeFace(label, 10, 10, FaceKind::Hover));
    b.setDisabledPicture(makeFace(label, 10, 10, FaceKind::Pressed));
}

// Each tab gets faces labelled with its own name, so that a picture comparison tells the tabs
// apart.
void giveFaces(forms::OptionButton& tab, const QString& label)
{
    tab.setPicture(makeFace(label, 10, 10, FaceKind::Normal));
    tab.setDownPicture(makeFace(label, 10, 10, FaceKind::Hover));
    tab.setDisabledPicture(makeFace(label, 10, 10, FaceKind::Pressed));
}

class Editor : public testing::Test {
protected:
    testing_support::ProgramFolder pf;
    // The members are built in declaration order: the folder first, then the fake platform it
    // owns, then the window that uses it.
    platform::FakePlatform& fake = pf.platform();
    Form1 f{fake};
    int saves = 0;
    int loads = 0;
    // The value starts at 99, so a load that never ran is told apart from one that saw row -1.
    int loadSawRow = 99;

    void SetUp() override
    {
        // Toolbar pictures 1 to 21 are loaded where missing and shown.
        for (int i = 1; i <= 21; ++i)
            if (!f.PictCom2.exists(i)) f.PictCom2.load(i).setVisible(true);
        for (int i = 1; i <= 6; ++i)
            if (!f.PictCom3.exists(i)) f.PictCom3.load(i);
        forms::OptionButton* tabs[] = {&f.Option3, &f.Option4, &f.Option5, &f.Option6, &f.Option7};
        for (int k = 0; k < 5; ++k) giveFaces(*tabs[k], QStringLiteral("tab%1").arg(k));
        for (forms::CommandButton* twin : {&f.ComLoadDirList, &f.Command9, &f.ComMyBaza, &f.ComNewDir, &f.ComDir})
            giveFaces(*twin, twin->name());
        // The revert button starts on the revert twin's disabled face, so revertEnabled() is false
        // until a box is edited.
        f.PictCom2[20].setPicture(f.ComLoadDirList.disabledPicture());
        // The news store's commands, observed.
        f.ComSaveNews.Click = [this] { ++saves; };
        // The load records LastLoadedRow at the moment it runs, so a test can check what the
        // revert set before loading.
        f.ComLOADnews.Click = [this] {
            ++loads;
            loadSawRow = f.LastLoadedRow;
        };
    }

    // A press is a mouse-down with the first argument 1, on the toolbar picture at that index.
    void press(int index) { f.PictCom2[index].MouseDown(1, 0, 0, 0); }
    // The revert button counts as enabled while it shows the revert twin's normal face.
    bool revertEnabled() const { return f.PictCom2[20].picture() == f.ComLoadDirList.picture(); }
};

// ---- Tabs and the active box ----------------------------------------------------------------

TEST_F(Editor, TabShowsItsBoxSavesAndSetsTheActiveBox)
{
    f.Text2.setText("edited");
    // The edit enables revert first, so the check later in this test shows that the tab switch's
    // save turns it off.
    ASSERT_TRUE(revertEnabled());
    press(2);
    EXPECT_TRUE(f.Option5.value());
    EXPECT_FALSE(f.Option3.value());
    EXPECT_EQ(f.Frame3.caption(), "Информация о файле");
    EXPECT_TRUE(f.Text4.visible());
    for (auto* hidden : {&f.Text2, &f.Text3, &f.Text5, &f.Text9}) EXPECT_FALSE(hidden->visible()) << hidden->name().toStdString();
    EXPECT_EQ(f.CleanupBoxNumber, 4);
    EXPECT_EQ(f.vTextActive, 4);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(revertEnabled());
    // The chosen tab shows its disabled face, and each other tab shows its normal face.
    EXPECT_EQ(f.PictCom2[2].picture(), f.Option5.disabledPicture());   // selected face
    EXPECT_EQ(f.PictCom2[0].picture(), f.Option3.picture());
    for (int i : {0, 1, 3, 5, 6}) EXPECT_FALSE(f.PictCom3[i].visible()) << i;
    EXPECT_TRUE(f.PictCom3[4].visible());

    press(0);
    EXPECT_TRUE(f.PictCom3[0].visible());
    EXPECT_TRUE(f.PictCom3[1].visible());
    EXPECT_FALSE(f.PictCom3[4].visible());
    EXPECT_EQ(f.Frame3.caption(), "Краткая новость");
}

TEST_F(Editor, OpenTabAgainDoesNothing)
{
    f.Text2.setText("edited");
    // The first tab is already selected, so selecting it again neither saves nor disables revert,
    // and it leaves the active box at 0.
    f.Option3.setValue(true);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(revertEnabled());
    EXPECT_EQ(f.vTextActive, 0);
}

TEST_F(Editor, BoxEditsEnableRevertTitleEditsDoNot)
{
    // Edits to the title and tags fields do not enable revert, while an edit in a box such as
    // Text9 does.
    f.Text1.setText("title");
    f.Text8.setText("tags");
    EXPECT_FALSE(revertEnabled());
    f.Text9.setText("note");
    EXPECT_TRUE(revertEnabled());
}

TEST_F(Editor, ClickInABoxMakesItActive)
{
    f.Text5.Click();
    EXPECT_EQ(f.vTextActive, 5);
    f.Text3.DblClick();
    EXPECT_EQ(f.vTextActive, 3);
    // Clicking a box does not move the clean-up's box number; only the tabs set it.
    EXPECT_EQ(f.CleanupBoxNumber, 2);
}

// ---- Tag buttons --------------------------------------------------------------------------

struct WrapCase {
    const char* name;
    int button;
    QString text;
    int start, length;
    QString expected;
};

void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

// The Editor fixture is reused, so every row runs on a fully prepared window.
class TagButtons : public Editor, public testing::WithParamInterface<WrapCase> {};

TEST_P(TagButtons, WrapTheSelectionAndPutTheCaretBeforeTheTag)
{
    const WrapCase& c = GetParam();
    f.vTextActive = 3;
    f.Text3.setVisible(true);
    // The selection runs from start over length characters, and the button wraps exactly that
    // span.
    f.Text3.setText(c.text);
    f.Text3.setSelStart(c.start);
    f.Text3.setSelLength(c.length);
    press(c.button);
    EXPECT_EQ(f.Text3.text(), c.expected);
    EXPECT_EQ(f.Text3.selStart(), c.start);
    EXPECT_EQ(f.Text3.selLength(), 0);
    EXPECT_EQ(f.vTextSel, c.start);
    EXPECT_EQ(f.activeControl(), &f.Text3);
}

// Buttons 11 to 16 and 19 give b, u, i, left, center, right and video. In "left_over_lines" the
// span 1..6 covers a break, "y" and a break, so the tags sit around those five characters.
// Existing tags are not looked at, so "[b]" nests.
INSTANTIATE_TEST_SUITE_P(Toolbar, TagButtons, testing::Values(
    WrapCase{"bold_at_caret", 11, "ab", 1, 0, "a[b][/b]b"},
    WrapCase{"underline_whole_text", 12, "abc", 0, 3, "[u]abc[/u]"},
    WrapCase{"italic_appended_at_end", 13, "abc", 3, 0, "abc[i][/i]"},
    WrapCase{"left_over_lines", 14, "x" + NL + "y" + NL + "z", 1, 5, "x[left]" + NL + "y" + NL + "[/left]z"},
    WrapCase{"center", 15, "one two", 4, 3, "one [center]two[/center]"},
    WrapCase{"right", 16, "one two", 0, 3, "[right]one[/right] two"},
    WrapCase{"video", 19, "clip", 0, 4, "[video]clip[/video]"},
    WrapCase{"inside_tags_nests", 11, "[b]x[/b]", 3, 1, "[b][b]x[/b][/b]"}));

TEST_F(Editor, SecondPressInsertsAnEmptyPairBeforeTheFirst)
{
    f.vTextActive = 9;
    f.Text9.setVisible(true);
    f.Text9.setText("note");
    f.Text9.setSelLength(4);
    // The first press leaves the caret at 0 with nothing selected, so the second press inserts an
    // empty pair there.
    press(11);
    press(11);
    EXPECT_EQ(f.Text9.text(), "[b][/b][b]note[/b]");
    EXPECT_EQ(f.Text9.selStart(), 0);
}

TEST_F(Editor, NoActiveBoxOnlyShowsThePressedFace)
{
    f.Text2.setText("ab");
    f.Text2.setSelLength(2);
    // With no active box (0), the press only shows the pressed face, and the mouse-up brings the
    // normal face back.
    press(11);
    EXPECT_EQ(f.Text2.text(), "ab");
    EXPECT_EQ(f.PictCom2[11].picture(), f.ComMyBaza.disabledPicture());
    f.PictCom2[11].MouseUp(1, 0, 0, 0);
    EXPECT_EQ(f.PictCom2[11].picture(), f.ComMyBaza.picture());
}

TEST_F(Editor, DecorativeElementsDoNothing)
{
    f.vTextActive = 2;
    f.Text2.setText("ab");
    // Pictures 9, 10 and 21 are decorative: a press changes neither their face, the text nor the
    // save count.
    for (int i : {9, 10, 21}) {
        const forms::Picture before = f.PictCom2[i].picture();
        press(i);
        EXPECT_EQ(f.PictCom2[i].picture(), before);
    }
    EXPECT_EQ(f.Text2.text(), "ab");
    EXPECT_EQ(saves, 0);
}

// ---- Revert -------------------------------------------------------------------------------------

TEST_F(Editor, RevertActsOnlyWhileEnabledAndForcesTheLoad)
{
    f.LastLoadedRow = 3;
    // Revert is still disabled here, so the press loads nothing.
    press(20);
    EXPECT_EQ(loads, 0);

    f.Text2.setText("edited");
    press(20);
    EXPECT_EQ(loads, 1);
    // The revert sets the row to -1 before the load, so the load reads the file again.
    EXPECT_EQ(loadSawRow, -1);   // the load reads the file even for the row loaded last
    EXPECT_FALSE(revertEnabled());
}

// ---- Colour and spoiler choosers --------------------------------------------------------------

TEST_F(Editor, ColourChooserWrapsTheSavedSelection)
{
    f.vTextActive = 2;
    f.Text2.setText("ab");
    f.Text2.setSelStart(1);
    QString caption;
    bool onlyColourPage = false;
    // The script runs when the chooser opens modally. It checks that only the colour page shows at
    // 3250 by 3390, then chooses index 4.
    fake.modalScript().push_back([&](forms::Form& form) {
        auto& d = static_cast<Form3&>(form);
        caption = d.caption();
        onlyColourPage = d.Frame12.visible() && !d.Frame13.visible() && d.width() == 3250 && d.height() == 3390;
        d.Pict3Com5[4].MouseDown(1, 0, 0, 0);   // orange
    });
    press(18);
    EXPECT_EQ(caption, "Выбор цвета");
    EXPECT_TRUE(onlyColourPage);
    // Nothing was selected, so the empty colour pair goes in at the caret, 1.
    EXPECT_EQ(f.Text2.text(), "a[color=orange][/color]b");
    EXPECT_EQ(f.Text2.selStart(), 1);
    EXPECT_EQ(f.activeControl(), &f.Text2);
    // A choice closes the chooser and unloads it, and the toolbar button returns to its normal
    // face.
    EXPECT_FALSE(f.Form3Slot.isLoaded());
    EXPECT_EQ(f.PictCom2[18].picture(), f.ComNewDir.picture());
}

struct ChoiceCase {
    bool spoiler;
    int index;
    const char* open;
    const char* close;
};

// The opening tag is what tells the chooser cases apart in the report.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.open; }

class Choosers : public Editor, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choosers, EachButtonHasItsTags)
{
    const ChoiceCase& c = GetParam();
    f.vTextActive = 5;
    f.Text5.setVisible(true);
    f.Text5.setText("one" + NL + "two end");
    f.Text5.setSelStart(0);
    // Eight characters cover "one", the two-character break and "two", leaving " end" outside the
    // tags.
    f.Text5.setSelLength(8);
    fake.modalScript().push_back([&](forms::Form& form) {
        auto& d = static_cast<Form3&>(form);
        (c.spoiler ? d.Pict3Com6 : d.Pict3Com5)[c.index].MouseDown(2, 0, 0, 0);
    });
    press(c.spoiler ? 17 : 18);
    EXPECT_EQ(f.Text5.text(), QString::fromUtf8(c.open) + "one" + NL + "two" + QString::fromUtf8(c.close) + " end");
}

// Button 18 opens the colours (Pict3Com5) and button 17 the spoilers (Pict3Com6); index n of each
// gives row n of its kind.
INSTANTIATE_TEST_SUITE_P(Toolbar, Choosers, testing::Values(
    ChoiceCase{false, 0, "[color=red]", "[/color]"}, ChoiceCase{false, 1, "[color=blue]", "[/color]"},
    ChoiceCase{false, 2, "[color=purple]", "[/color]"}, ChoiceCase{false, 3, "[color=yellow]", "[/color]"},
    ChoiceCase{false, 4, "[color=orange]", "[/color]"}, ChoiceCase{false, 5, "[color=green]", "[/color]"},
    ChoiceCase{true, 0, "[spoiler]", "[/spoiler]"}, ChoiceCase{true, 1, "[spoiler=Скриншоты]", "[/spoiler]"},
    ChoiceCase{true, 2, "[spoiler=Ссылки]", "[/spoiler]"}, ChoiceCase{true, 3, "[spoiler=Трэклист]", "[/spoiler]"},
    ChoiceCase{true, 4, "[spoiler=Картинки]", "[/spoiler]"}, ChoiceCase{true, 5, "[spoiler=Скачать]", "[/spoiler]"}));

TEST_F(Editor, ChooserWithoutActiveBoxStaysOpen)
{
    f.Text2.setText("ab");
    bool stillOpen = false;
    bool pressedFace = false;
    fake.modalScript().push_back([&](forms::Form& form) {
        auto& d = static_cast<Form3&>(form);
        EXPECT_TRUE(d.Frame13.visible());
        d.Pict3Com6[0].MouseDown(1, 0, 0, 0);
        // With no active box the choice inserts nothing, and the chooser stays loaded and visible.
        stillOpen = d.visible() && d.loaded();
        pressedFace = d.Pict3Com6[0].picture() == d.Command29.disabledPicture();
        // The script unloads the chooser itself, so the modal call can return.
        d.unload();
    });
    press(17);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(pressedFace);
    EXPECT_EQ(f.Text2.text(), "ab");
}

TEST_F(Editor, ChooserButtonsSitInTwoColumns)
{
    // Opening the chooser loads it, and the unload at the end releases it.
    Form3& d = f.form3();
    EXPECT_EQ(d.Pict3Com5[0].left(), 120);
    EXPECT_EQ(d.Pict3Com5[0].top(), 320);
    // Buttons go down a column with a gap of 120, three to a column.
    EXPECT_EQ(d.Pict3Com5[1].top(), 320 + d.Pict3Com5[0].height() + 120);
    // The fourth button starts the second column, one width plus 120 to the right, at the same
    // top.
    EXPECT_EQ(d.Pict3Com5[3].left(), 120 + d.Pict3Com5[0].width() + 120);
    EXPECT_EQ(d.Pict3Com5[3].top(), 320);
    EXPECT_EQ(d.Pict3Com6[5].top(), d.Pict3Com6[2].top());
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(d.Pict3Com6[i].visible());
        EXPECT_EQ(d.Pict3Com6[i].container(), &d.Frame13);
    }
    d.unload();
}

// ---- Clear all ------------------------------------------------------------------------------------

class ClearAll : public Editor {
protected:
    // Each box holds its own name, a category is chosen, and button 8 shows its pressed face, so
    // the tests can see what clear-all resets.
    void fill()
    {
        for (forms::TextBox* b : {&f.Text1, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text8, &f.Text9})
            b->setText(b->name());
        f.Combo2.clear();
        f.Combo2.addItem("");
        f.Combo2.addItem("Игры");
        f.Combo2.setListIndex(1);
        f.PictCom2[8].setPicture(f.Command9.disabledPicture());
    }
};

TEST_F(ClearAll, YesEmptiesTheNewsAndRefillsTheCategories)
{
    fill();
    f.Option6.setValue(true);
    // Selecting the fourth tab already saved once, so the count is zeroed before clear-all.
    saves = 0;
    fake.answers.push_back(rt::vbYes);
    f.Edit_Clear.Click();
    const auto& box = fake.lastBox();
    EXPECT_EQ(box.text, "Вы точно хотите всё очистить?");
    EXPECT_EQ(box.style, rt::vbYesNo + rt::vbInformation);
    EXPECT_EQ(box.title, f.caption());
    for (forms::TextBox* b : {&f.Text1, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text8, &f.Text9})
        EXPECT_EQ(b->text(), "") << b->name().toStdString();
    // The categories are rebuilt in full after the empty first item, and none of them is selected.
    EXPECT_EQ(f.Combo2.items(), (QStringList{"", "Игры", "Видео", "Программы", "Музыка", "Другое"}));
    EXPECT_EQ(f.Combo2.listIndex(), -1);
    EXPECT_TRUE(f.Option3.value());
    EXPECT_EQ(saves, 1);   // the switch back to the short-news tab saves the emptied news
    EXPECT_EQ(f.PictCom2[8].picture(), f.Command9.picture());
}

TEST_F(ClearAll, YesOnTheShortNewsTabSavesNothingYet)
{
    fill();
    fake.answers.push_back(rt::vbYes);
    // A press of Command9 reaches the same clear-all as the menu item.
    f.Command9.press();
    EXPECT_EQ(f.Text2.text(), "");
    EXPECT_EQ(saves, 0);
    // Nothing is saved on the short-news tab, and the emptied box counts as an edit, so revert is
    // enabled.
    EXPECT_TRUE(revertEnabled());
}

TEST_F(ClearAll, NoKeepsEverything)
{
    fill();
    fake.answers.push_back(rt::vbNo);
    f.Command9.press();
    // One question is asked, and the answer No leaves the boxes and the category as they were.
    EXPECT_EQ(fake.boxes.size(), 1);
    EXPECT_EQ(f.Text1.text(), "Text1");
    EXPECT_EQ(f.Text9.text(), "Text9");
    EXPECT_EQ(f.Combo2.text(), "Игры");
    EXPECT_EQ(f.PictCom2[8].picture(), f.Command9.picture());
}

} // namespace
