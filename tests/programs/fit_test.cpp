// Fitting the programs panel to the window's width: which slots stay in view for a panel
// measure, in and out of edit mode.
#include "programs/ProgramsWindow.h"

#include "ui/Layout.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using programs_test::Window;

std::set<int> range(std::initializer_list<std::pair<int, int>> spans)
{
    std::set<int> out;
    for (auto [a, b] : spans)
        for (int i = a; i <= b; ++i) out.insert(i);
    return out;
}

void fit(Form1& f, int measure)
{
    f.LabProg[1].setWidth(measure);
    ui::FitProgramsPanel(f);
}

TEST(ProgramsPanelFit, EditModeShowsTheSlotsThatFitWithTheirCompanions)
{
    Window w;
    w.toggleEditMode();
    Form1& f = w.f();
    const struct {
        int measure;
        std::set<int> visible;
    } cases[] = {
        {8700, range({{0, 5}, {12, 17}, {24, 26}, {30, 32}, {36, 38}, {42, 44}})},
        {16399, range({{0, 10}, {12, 22}, {24, 28}, {30, 34}, {36, 40}, {42, 46}})},
        {16400, range({{0, 47}})},
        {8700, range({{0, 5}, {12, 17}, {24, 26}, {30, 32}, {36, 38}, {42, 44}})},   // hidden again
    };
    for (const auto& c : cases) {
        fit(f, c.measure);
        for (int i = 0; i < 48; ++i) {
            const bool expected = c.visible.count(i) != 0;
            EXPECT_EQ(f.ComProg[i].visible(), expected) << "P " << c.measure << " slot " << i;
            EXPECT_EQ(f.ComProgS[i].visible(), expected) << "P " << c.measure << " slot " << i;
            EXPECT_EQ(f.CheckProg[i].visible(), expected) << "P " << c.measure << " slot " << i;
        }
    }
}

TEST(ProgramsPanelFit, OutOfEditModeTheMarginBelongsToTheSlot)
{
    Window w;
    Form1& f = w.f();
    // First row: shown slots 0 … 4 and 11, so slot 11 stands in column 5 (Left 7020).
    w.toggleEditMode();
    for (int i = 1; i <= 4; ++i) f.CheckProg[i].setValue(1);
    for (int i : {9, 10}) f.CheckProg[i].setValue(0);
    w.toggleEditMode();
    ASSERT_EQ(f.ComProg[11].left(), 7020);
    const std::pair<int, bool> cases[] = {{8119, false}, {8120, true}, {100, false}};
    for (const auto& [measure, shown] : cases) {
        fit(f, measure);
        EXPECT_EQ(f.ComProg[11].visible(), shown) << measure;
        EXPECT_FALSE(f.ComProgS[11].visible());
        EXPECT_FALSE(f.CheckProg[11].visible());
        // Unshown slots never come into view; the first four columns are never touched, a
        // fitted shown slot (4, in column 4) comes and goes with the measure.
        EXPECT_FALSE(f.ComProg[5].visible());
        EXPECT_TRUE(f.ComProg[0].visible());
        EXPECT_EQ(f.ComProg[4].visible(), measure >= 5640 + 1200) << measure;
    }
}

TEST(ProgramsPanelFit, TheWindowsResizeFitsThePanel)
{
    Window w;
    Form1& f = w.f();
    w.toggleEditMode();
    f.setWindowState(forms::vbNormal);
    f.move(f.left(), f.top(), 11700, 9945);
    EXPECT_EQ(f.LabProg[1].width(), 8700);
    EXPECT_TRUE(f.ComProg[5].visible());
    EXPECT_FALSE(f.ComProg[6].visible());
    EXPECT_FALSE(f.ComProgS[27].visible());
    f.move(f.left(), f.top(), 19400, 9945);
    EXPECT_TRUE(f.ComProg[47].visible());
    EXPECT_TRUE(f.CheckProg[47].visible());
}

} // namespace
