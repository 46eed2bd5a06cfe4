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

#include <QObject>
#include <QString>
#include <functional>
#include <map>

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
    // to the event loop, then a look every 50 ms while either lasts. Nothing runs once the
    // program has ended.
    void whenIdle(forms::Form& form, std::function<void()> call);

    // Runs a call into the model under the guard (for main: the start-up). False when an
    // exception stopped it.
    bool guard(forms::Form& form, const std::function<void()>& call);
    // The program has ended: ProgramEnded reached the guard or the platform ended it.
    bool ended() const;
    // How often the user has left the program for another one (no window of it active any
    // more) since the program first became active.
    int timesAway() const { return timesAway_; }
    // Brings the form's window forward, as a click on its task-bar entry would: restored when
    // minimised, raised and activated (a modal window of the program stays on top of it).
    void bringForward(const forms::Form& form);

    // What the view shows (null when the form has no window or the control no widget).
    // Pending updates of the form are applied first.
    QMainWindow* window(const forms::Form& form);
    QWidget* widget(const forms::Control& control);
    QTimer* timer(const forms::Timer& timer);
    QAction* action(const forms::MenuItem& item);

private:
    friend class FormView;
    FormView* find(const forms::Form& form) const;
    FormView* attach(forms::Form& form);
    void release(FormView* view);
    // title: the caption for an error message (read only when one is shown).
    bool guardImpl(const std::function<QString()>& title, const std::function<void()>& call);
    void runWhenIdle(forms::Form* form, std::function<void()> call);
    void endProgram();
    // A window the code has not placed opens centred on the window that opens it (the active
    // one of ours), or on the screen when there is none.
    QWidget* ownerFor(const FormView* view) const;
    void placeCentred(FormView& view);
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
    DeferredFlush textFlush_;
    DialogWatch dialogs_;      // message boxes and input boxes: fixed dialogs too
};

} // namespace view
