// The constructor panel's scroll bar on the real Qt view (offscreen): a notch of the wheel
// moves the rows by at least one row, over a closed list of the panel and over the scroll bar
// alike, while the bar's arrows, its track and the page keys move it by one unit each.
#include "RealWindow.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <functional>

namespace {

class PanelWheel : public real_window::Test {
protected:
    void SetUp() override
    {
        real_window::Test::SetUp();
        mouseDown(f->PictCom, 2);
        mouseDown(f->PictCom4, 0);
        ASSERT_EQ(f->Check20.value(), 1);
        selectSite(QStringLiteral("relizy-portal.online"));
        run([&] { f->Combo4.setText(QStringLiteral("ВИД КОНСТРУКТОР")); });
        ASSERT_TRUE(f->Frame25.visible());
        ASSERT_GT(f->VScroll1.max, 20);
    }
    // Notches of the wheel turned towards the user over the control's widget.
    void wheel(const forms::Control& c, int notches)
    {
        QWidget* w = host->widget(c);
        ASSERT_NE(w, nullptr);
        const QPointF at = QPointF(w->rect().center());
        for (int i = 0; i < notches; ++i) {
            QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &e);
        }
        view_test::settle();
    }
    // The twips the rows have moved up.
    int moved() const { return 570 - f->Text11.top(); }
};

TEST_F(PanelWheel, ANotchMovesTheRowsByAtLeastARow)
{
    const int row = f->Label_[9].top() - f->Label_[8].top();
    ASSERT_GT(row, 0);
    const int choice = f->Combo[2].listIndex();
    for (const forms::Control* over : {static_cast<const forms::Control*>(&f->Combo[2]),
                                       static_cast<const forms::Control*>(&f->VScroll1)}) {
        SCOPED_TRACE(over->fullName().toStdString());
        run([&] { f->VScroll1.setValue(0); });
        wheel(*over, 1);
        EXPECT_GE(moved(), row);
        wheel(*over, 2);
        EXPECT_GE(moved(), 3 * row);
        EXPECT_EQ(f->Combo[2].listIndex(), choice);   // a closed list keeps its choice
    }
}

TEST_F(PanelWheel, ArrowsTrackAndPageKeysMoveOneUnit)
{
    EXPECT_EQ(f->VScroll1.smallChange, 1);
    EXPECT_EQ(f->VScroll1.largeChange, 1);
    auto* bar = qobject_cast<QScrollBar*>(host->widget(f->VScroll1));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->pageStep(), 1);
    // A click on a part of the bar: the track below or above the thumb, or an arrow.
    const auto click = [bar](QStyle::SubControl part) {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = opt.sliderValue = bar->value();
        opt.singleStep = bar->singleStep();
        opt.pageStep = bar->pageStep();
        opt.upsideDown = bar->invertedAppearance();
        const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
    };
    const auto key = [bar](Qt::Key k) {
        bar->setFocus();
        QTest::keyClick(bar, k);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int moved;
    };
    const Case cases[] = {
        {"the track below the thumb", [&] { click(QStyle::SC_ScrollBarAddPage); }, 1},
        {"the track above the thumb", [&] { click(QStyle::SC_ScrollBarSubPage); }, -1},
        {"the lower arrow", [&] { click(QStyle::SC_ScrollBarAddLine); }, 1},
        {"Page Down", [&] { key(Qt::Key_PageDown); }, 1},
        {"Page Up", [&] { key(Qt::Key_PageUp); }, -1},
        {"the down arrow key", [&] { key(Qt::Key_Down); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run([&] { f->VScroll1.setValue(10); });
        c.act();
        view_test::settle();
        EXPECT_EQ(f->VScroll1.value(), 10 + c.moved);
        EXPECT_EQ(moved(), (10 + c.moved) * 100);    // the rows follow the bar
    }
}

} // namespace
