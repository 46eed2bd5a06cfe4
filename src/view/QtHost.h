#pragma once
// The Qt view: renders any form of the model as a real top-level window and turns the user's
// actions into the model's events.
//
// - One widget per control at its twips geometry (15 twips = 1 pixel), parented to the widget
//   of its container (frame or picture box; coordinates relative to it). Controls created or
//   removed at run time (control arrays) get or lose their widgets; a new element's widget is
//   made when control returns to the event loop (or at once when asked for by widget()).
// - Every property change is mirrored; changes to hidden controls are applied when they are
//   shown. While the view pushes model values into widgets, the widgets' signals are blocked.
// - User actions reach the model synchronously: typing (TextBox::userEdited with the text
//   and selection, CR LF counted as two characters), selection moves, clicks, double clicks,
//   mouse down/up/move (button 1 left, 2 right, 4 middle; shift 1, ctrl 2, alt 4; x and y in
//   twips), focus (Form::setActiveControl), keys (Windows virtual-key codes through
//   Form::keyDown/keyPress/keyUp, the form first with key preview), menus, window resizing,
//   minimising and closing by the title bar (Form::userClosed; the model decides).
// - Every call from Qt into the model goes through one guard: platform::ProgramEnded ends the
//   application (every modal loop returns and its runModal rethrows ProgramEnded, so nothing
//   further of the model runs); a run-time error that escapes a handler is shown as
//   "Произошла ошибка № N" in a critical message box titled with the form's caption.
#include "forms/FormHost.h"
#include "platform/Platform.h"
#include "view/DeferredFlush.h"
#include "view/DialogWatch.h"
#include "view/InputOrder.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractNativeEventFilter;
class QAction;
class QMainWindow;
class QTimer;
class QWidget;

namespace forms {
class Control;
class Form;
class MenuItem;
class Timer;
}

namespace view {

class FormView;

class QtHost : public QObject, public forms::FormHost {
public:
    explicit QtHost(platform::Platform& platform);
    ~QtHost() override;

    // forms::FormHost
    void formShown(forms::Form& form) override;
    void formHidden(forms::Form& form) override;
    void runModal(forms::Form& form) override;
    void doEvents() override;

    // Runs call under the guard as soon as no handler runs and no modal window is open: queued
    // to the event loop, then, while either lasts, looked at again when the handler returns or
    // the modal window closes (nothing wakes the program meanwhile). Calls run in the order
    // asked. Nothing runs once the program has ended.
    void whenIdle(forms::Form& form, std::function<void()> call) override;
    // As whenIdle, once ms milliseconds have passed, while the form still has its view here.
    void whenIdleAfter(forms::Form& form, int ms, std::function<void()> call) override;
    void letGoOfLeftTexts(forms::Form& form) override;

    // Runs a call into the model under the guard (for main: the start-up). False when an
    // exception stopped it.
    bool guard(forms::Form& form, const std::function<void()>& call);
    // The program has ended: ProgramEnded reached the guard or the platform ended it.
    bool ended() const;
    // How often the user has left the program for another one (no window of it active any
    // more) since the program first became active; also a departure Qt never reported, made
    // and undone while a handler ran (the display's focus left a window and came back to it).
    int timesAway() const { return timesAway_; }
    // Brings the form's window forward, as a click on its task-bar entry would: restored when
    // minimised, raised and activated (a modal window of the program stays on top of it).
    void bringForward(const forms::Form& form) override;

    // What the view shows (null when the form has no window or the control no widget).
    // Pending updates of the form are applied first.
    QMainWindow* window(const forms::Form& form);
    QWidget* widget(const forms::Control& control);
    QTimer* timer(const forms::Timer& timer);
    QAction* action(const forms::MenuItem& item);

private:
    friend class FormView;
    friend class EventRouter;
    FormView* find(const forms::Form& form) const;
    FormView* attach(forms::Form& form);
    void release(FormView* view);
    // title: the caption for an error message (read only when one is shown).
    bool guardImpl(const std::function<QString()>& title, const std::function<void()>& call);
    // No handler runs and no modal form's loop (a message box runs inside a handler).
    bool idle() const;
    // The host has become idle (a handler returned, a modal loop or window ended): what waited
    // for it is looked at from the event loop.
    void becameIdle();
    void runIdleCalls();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The user came back (a return seen while a handler ran, or one Qt never reported): the
    // window active now is told once no handler runs.
    void returnSeen();
    void tellReturn();
    // The display's keyboard focus left a window of the program (left) or came to one.
    void focusMoved(quint64 window, bool left);
    void endProgram();
    // A window the code has not placed opens centred on the window that opens it (the active
    // one of ours), or on the screen when there is none.
    QWidget* ownerFor(const FormView* view) const;
    void placeCentred(FormView& view);
    // The windows of the program that must stay above the one just raised: the modal window on
    // top (a form or a box) and the windows it opens over, down to the raised one, raised again
    // in their order.
    static void keepModalsAbove(QWidget* raised);
    // A sizable window opens within the free area of its screen.
    void fitOnScreen(FormView& view);
    void reportError(const std::function<QString()>& title, const QString& text);

    // Text boxes written inside a call from Qt, and the rows and selection of the lists that
    // show, are brought up to date once the call has returned (or control is back in the
    // event loop).
    void postTextFlush();
    void flushTexts();

    platform::Platform& platform_;
    std::map<const forms::Form*, FormView*> views_;
    bool ended_ = false;
    int runningModalLoops_ = 0;
    int callDepth_ = 0;
    int timesAway_ = 0;
    bool activeNow_ = false;
    bool returnWaiting_ = false;   // a return is still to be told, once the host is idle
    quint64 focusLeft_ = 0;        // the window the display's focus last left, until it comes to one
    int awayAtFocusLeft_ = 0;      // timesAway_ when it left
    struct IdleCall {
        forms::Form* form;
        std::function<void()> call;
    };
    std::vector<IdleCall> idleCalls_;
    QPointer<QWidget> watchedModal_;   // the modal window an idle call waits for
    std::unique_ptr<QAbstractNativeEventFilter> focusWatch_;
    InputOrder inputOrder_;   // every window of the program takes the user's input in its order
    DeferredFlush textFlush_;
    DialogWatch dialogs_;      // message boxes and input boxes: fixed dialogs too
};

} // namespace view
