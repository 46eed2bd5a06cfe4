// The constructor panel's scroll bar: every row follows the bar's value, the thumb drag and
// the focus leaving the bar place the rows as a change does.
#include "app/Form1.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class PanelScroll : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    Form1 f{pf.platform()};
    void SetUp() override
    {
        f.Load();
        ASSERT_EQ(f.List.listCount(), 45) << "start-up did not record the rows' tops";
        f.VScroll1.max = 100;
    }
    int recorded(int label) const { return f.List.list(label).toInt(); }
};

TEST_F(PanelScroll, TenStepsMoveEveryElementAThousandTwipsUp)
{
    f.VScroll1.setValue(10);
    EXPECT_EQ(f.Text11.top(), -430);
    EXPECT_EQ(f.Label_[0].top(), -760);
    // Headings without a list move like the captions.
    for (int heading : {1, 7, 36, 38}) EXPECT_EQ(f.Label_[heading].top(), recorded(heading) - 1000) << heading;
    // Each list stays 50 twips above its caption; the hidden list 26 on the row of list 27.
    for (int option = 0; option <= 27; ++option)
        EXPECT_EQ(f.Combo[option].top(), f.Label_[option + 8].top() - 50) << option;
    EXPECT_EQ(f.Combo[28].top(), f.Label_[37].top() - 50);
    for (int option = 29; option <= 34; ++option)
        EXPECT_EQ(f.Combo[option].top(), f.Label_[option + 10].top() - 50) << option;
    EXPECT_EQ(f.Combo[26].top(), f.Combo[27].top());
}

TEST_F(PanelScroll, ThumbDragAndLeavingTheBarPlaceTheRowsForTheValue)
{
    f.VScroll1.setValue(3);
    for (auto* event : {&f.VScroll1.Scroll, &f.VScroll1.LostFocus}) {
        // Rows moved aside are put back where the value says.
        f.Label_[12].setTop(5);
        f.Combo[4].setTop(5);
        f.Text11.setTop(5);
        ASSERT_TRUE(*event);
        (*event)();
        EXPECT_EQ(f.Label_[12].top(), recorded(12) - 300);
        EXPECT_EQ(f.Combo[4].top(), recorded(12) - 350);
        EXPECT_EQ(f.Text11.top(), 270);
        // Once more changes nothing.
        (*event)();
        EXPECT_EQ(f.Label_[12].top(), recorded(12) - 300);
    }
}

} // namespace
