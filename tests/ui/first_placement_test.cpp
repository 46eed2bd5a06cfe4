// The main window's first placement on a screen smaller than its design (the offscreen
// screen is 800 × 600): it opens within the screen's free area, its exit face on the screen.
#include "RealWindow.h"

#include "ui/Layout.h"

#include <QScreen>

#include <algorithm>

namespace {

using FirstPlacement = real_window::Test;

TEST_F(FirstPlacement, TheWindowOpensWithinTheScreensFreeArea)
{
    QMainWindow* window = host->window(*f);
    ASSERT_NE(window, nullptr);
    const QRect area = window->screen()->availableGeometry();
    ASSERT_LT(area.width(), 1024) << "a screen as large as the design shows nothing";
    // The design's 1024 × 768 fitted to the area; the layout's minimum size still holds.
    EXPECT_LE(f->width(), std::max(15 * area.width(), ui::MinimumWidth));
    EXPECT_GE(f->left(), 15 * area.left());
    EXPECT_GE(f->top(), 15 * area.top());
    EXPECT_LE(f->left() + f->width(), 15 * (area.right() + 1));
    QWidget* exitFace = host->widget(f->PictCom[7]);
    ASSERT_TRUE(exitFace && exitFace->isVisible());
    const QRect exitOnScreen(exitFace->mapToGlobal(QPoint(0, 0)), exitFace->size());
    EXPECT_TRUE(area.contains(exitOnScreen)) << exitOnScreen.x() << "," << exitOnScreen.y() << " in " << area.width()
                                             << "x" << area.height();
}

} // namespace
