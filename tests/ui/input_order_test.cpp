// The real window takes the user's input in the order the user gave it. A window manager that
// holds the pointer at a press (its synchronous button grab, slow to be let go of on a busy
// machine) hands the press on late, after the keys typed since, and may never hand on the
// clicks between: such a press must not switch the editor's tab or press a tag button behind
// the user's back, nor the drag and release that follow it reach the tab.
#include "app/Form1.h"
#include "ui/RealWindow.h"

#include <QInputEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The window system's time of the latest input a window was given.
class LatestInput : public QObject {
public:
    quint32 latest = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            latest = std::max(latest, quint32(static_cast<QInputEvent*>(e)->timestamp()));
            break;
        default:
            break;
        }
        return false;
    }
};

class InputOrder : public real_window::Test {
protected:
    QWindow* window = nullptr;
    LatestInput seen;

    void SetUp() override
    {
        real_window::Test::SetUp();
        mouseDown(f->PictCom, 1);    // РЕДАКТОР
        mouseDown(f->PictCom2, 1);   // "Полная новость"
        ASSERT_EQ(f->vTextActive, 3);
        window = host->window(*f)->windowHandle();
        ASSERT_NE(window, nullptr);
        window->installEventFilter(&seen);
        run([this] { f->Text3.setText(QStringLiteral("полная")); f->Text3.setFocus(); });
        run([this] { f->Text4.setText(QStringLiteral("о файле")); });
    }
    void TearDown() override
    {
        if (window) window->removeEventFilter(&seen);
        real_window::Test::TearDown();
    }
    // Where the control's middle lies in the window.
    QPoint middle(const forms::Control& c)
    {
        QWidget* w = host->widget(c);
        return w ? w->mapTo(host->window(*f), w->rect().center()) : QPoint();
    }
    // A key typed as the window system hands it on (its time: the window system's now).
    void type(Qt::Key key, const QString& text)
    {
        qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
        view_test::settle();
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held, Qt::MouseButton button, quint32 time)
    {
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), held, button, type, Qt::NoModifier, int(time));
        view_test::settle();
    }
    // A press on the element at the given time, then a drag into the full news' box and the
    // release there, each a millisecond after the one before.
    void pressAndDragIntoTheBox(const forms::Control& element, quint32 time)
    {
        const QPoint box = middle(f->Text3);
        mouse(QEvent::MouseMove, middle(element), Qt::NoButton, Qt::NoButton, time);
        mouse(QEvent::MouseButtonPress, middle(element), Qt::LeftButton, Qt::LeftButton, time);
        mouse(QEvent::MouseMove, box, Qt::LeftButton, Qt::NoButton, time + 1);
        mouse(QEvent::MouseMove, box + QPoint(30, 15), Qt::LeftButton, Qt::NoButton, time + 2);
        mouse(QEvent::MouseButtonRelease, box + QPoint(30, 15), Qt::NoButton, Qt::LeftButton, time + 3);
    }
};

// The press on a tab or a tag button comes after the keys typed since it: the editor stays on
// the full news, the other part keeps its text, and the keys typed next go where the user sees.
TEST_F(InputOrder, APressHandedOnAfterLaterKeysPressesNoTabAndNoTagButton)
{
    const struct {
        const char* what;
        int element;
    } cases[] = {{"the tab \"О файле\"", 2}, {"the tag button Center", 15}, {"the tab \"Ссылки\"", 3}};
    const QString links = f->Text5.text();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        type(Qt::Key_N, QStringLiteral("n"));
        ASSERT_GT(seen.latest, 10u);
        // Before the key, and its drag too.
        pressAndDragIntoTheBox(f->PictCom2[c.element], seen.latest - std::min(seen.latest - 1, 500u));
        type(Qt::Key_U, QStringLiteral("u"));
        EXPECT_TRUE(f->Option4.value());
        EXPECT_EQ(f->vTextActive, 3);
        EXPECT_TRUE(host->widget(f->Text3)->isVisible());
        EXPECT_EQ(f->Text4.text(), QStringLiteral("о файле"));
        EXPECT_EQ(f->Text5.text(), links);
        // Typed at the caret, which the text set last left at the start; no tag wrapped anything.
        ASSERT_EQ(f->Text3.text(), QStringLiteral("nuполная"));
        run([this] { f->Text3.setText(QStringLiteral("полная")); f->Text3.setFocus(); });
    }
}

// A press in its order still chooses its tab, however late it comes.
TEST_F(InputOrder, APressInItsOrderChoosesItsTab)
{
    type(Qt::Key_N, QStringLiteral("n"));
    pressAndDragIntoTheBox(f->PictCom2[2], seen.latest + 1000);
    EXPECT_TRUE(f->Option5.value());
    EXPECT_EQ(f->vTextActive, 4);
    EXPECT_TRUE(host->widget(f->Text4)->isVisible());
}

} // namespace
