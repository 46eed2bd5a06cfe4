// The wheel over the constructor panel on the real Qt view (offscreen): a notch moves the rows
// by at least one row, over a closed list of the panel and over the panel's scroll bar alike.
#include "RealWindow.h"

#include <QWheelEvent>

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

} // namespace
