#pragma once
// Widget → model: the event filter of a form's window, its client area and every control
// widget. Mouse, keys, the wheel and the window's own events reach the model through the
// FormView's calls.
#include <QList>
#include <QObject>
#include <QSize>

class QKeyEvent;
class QMouseEvent;
class QScrollBar;
class QWheelEvent;
class QWidget;

namespace forms {
class CommandButton;
class Control;
}

namespace view {

class FormView;
struct ControlView;

class EventRouter : public QObject {
public:
    // The mouse press a control is in; only EventRouter reads or writes it.
    class Press {
        friend class EventRouter;
        bool reported = false;           // a click of the current mouse press reached the model
        bool afterDoubleClick = false;
    };

    explicit EventRouter(FormView& view) : v_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The user chose row (from 0) of a list box, file or folder list.
    void listRowChosen(forms::Control* c, int row, bool fromPress);
    // Whether a row the user chose in a list reaches the model: the row the widget makes
    // current, once per mouse press, and a press on the row already selected, which a list
    // box reports as a Click too.
    static bool takeRowChoice(ControlView& cv, bool fromPress, bool alreadySelected);
    // The view asked the window system for this client size on the model's behalf: its echo
    // is no size of the user's.
    void sizeRequested(QSize clientSize);
    // Tells the form that the user came back to its window from another program, once per
    // return (none since the last one told: nothing). False when a handler runs: the host
    // tells it once the handler has returned.
    bool tellReturn();
    // The window of outer size has a client area of another size than the model's: the user's
    // size, or the echo of one the view asked for.
    void clientSized(QSize outer);

private:
    bool mouseEvent(ControlView& cv, QObject* watched, QMouseEvent* e);
    bool formMouseEvent(QMouseEvent* e);
    bool wheelEvent(ControlView& cv, QWheelEvent* e);
    void scrollByWheel(QScrollBar* bar, QWheelEvent* e);
    bool keyEvent(forms::Control* target, QWidget* receiver, QKeyEvent* e);
    bool windowEvent(QEvent* e);
    forms::CommandButton* buttonFor(bool isDefault) const;

    FormView& v_;
    int awaySeen_ = 0;              // the host's times away from the program, at the last return told
    QList<QSize> requestedSizes_;   // client sizes asked of the window system, not yet seen
};

} // namespace view
