#pragma once
// The view of one form, shared by the files of the view: what each control shows
// (ControlView) and the form's window (FormView). Internal to view/; QtHost.h is the
// interface.
//
// FormView's work lies in several files, one per concern:
//   FormView.cpp      the form's window, control life, calls into the model, the push dispatch
//   WidgetMaking.cpp  the widget made for each kind of control and its signals
//   PropertyPush      model → widget: enabled, font, colours, captions, pictures, texts
//   ListPush          model → widget: list boxes, drop-downs and list views
//   Geometry.cpp      places, sizes, containers and visibility; the window's size and state
//   Events            widget → model: mouse, keys and window events (EventRouter)
// Each concern with a header of its own is a class that keeps its state to itself; FormView
// holds them. DeferredFlush batches work until control returns to the event loop.
#include "view/DeferredFlush.h"
#include "view/EditorSync.h"
#include "view/Events.h"
#include "view/ListPush.h"
#include "view/PropertyPush.h"
#include "view/QtHost.h"

#include "forms/Form.h"

#include <QEventLoop>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QAction>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QPlainTextEdit;

namespace view {

struct Insert;

using forms::Kind;
using forms::Prop;

// Modal loops end with these codes.
constexpr int LoopFormHidden = 1;
constexpr int LoopProgramEnded = 2;

struct Counter {
    int& n;
    explicit Counter(int& n) : n(n) { ++n; }
    ~Counter() { --n; }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
};

// The font the controls use unless the model sets one: 8 points, the size the forms' twips
// geometry is laid out for.
QFont baseFont();
// The program's own icon, carried by every window.
QIcon programIcon();
// The window shows on the screen: visible, and not minimised (or minimised in name only, where
// no window manager could take it off the screen).
bool onScreen(const QWidget* w);
// The editor's text with one "\n" per line break.
QString plainEditText(const QPlainTextEdit* e);
// The control and every frame or picture box it lies in are visible in the model.
bool shownInModel(const forms::Control& c);

struct ControlView {
    forms::Control* control = nullptr;
    Kind kind = Kind::Label;
    quint64 serial = 0;
    QPointer<QWidget> widget;      // null for timers and menu items
    QPointer<QWidget> viewport;    // scroll areas: the part that receives the mouse
    QPointer<QTimer> timer;
    QPointer<QAction> action;
    QPointer<QMenu> menu;          // a menu item's drop-down (top level, or one with children)
    bool dirty = false;            // changes wait: the control is hidden or being edited
    quint64 textHistory = 0;       // text boxes: the model's history the widget's undo steps belong to (0: none)
    int inUserCall = 0;
    ListPush::Shown shown;         // lists: what the widget shows
    EventRouter::Press press;      // the mouse press the control is in
    EditorSync sync;               // multi-line text boxes: the editor and the box in step
};

class FormView : public QObject, public forms::FormObserver, public forms::ControlObserver {
public:
    FormView(QtHost& host, forms::Form& form);
    ~FormView() override;

    // forms::FormObserver
    void controlAdded(forms::Control& c) override;
    void controlRemoved(forms::Control& c) override;
    void formChanged(Prop what) override;
    void formDestroyed(forms::Form& f) override;
    // forms::ControlObserver
    void propertyChanged(forms::Control& c, Prop what) override;

    // The window's life (QtHost).
    void build();
    void detach();
    // Hides the window and lets it go once control returns to the event loop.
    void closeWindow();
    // Makes the widgets of the controls added since control last left the event loop.
    void flushPending();
    // Brings up to date the text boxes and the lists that show whose changes wait.
    void flushDirty();
    // Whether a text box's widget still shows a long text the model let go of (a page hidden
    // then: it waits until it shows or the heap is given back).
    bool holdsTextLeft(const ControlView& cv) const;
    // The hidden text boxes let go of such texts (forms::FormHost::letGoOfLeftTexts).
    void letGoOfLeftTexts();
    // The control's view with every change applied, widget made and list filled.
    ControlView* ready(const forms::Control& c);
    void pushWindowGeometry();
    void pushFocus();
    // The window system cannot minimise the window (X11 without a window manager).
    void minimiseRefused();
    // Brings the window the program minimised from maximised back maximised and active; false
    // when it is not such a window or only Qt can ask it back.
    bool bringBackMaximised();
    // The modal loops that run for the form: they end when it hides or the program ends.
    void addModalLoop(QEventLoop* loop) { modalLoops_.push_back(loop); }
    void removeModalLoop(QEventLoop* loop);
    void exitModalLoops(int code);
    bool inModalLoop() const { return !modalLoops_.empty(); }
    // The user came back to the window (QtHost, once no handler runs).
    void tellReturn() { events_.tellReturn(); }

    // What the concerns of the view share.
    QtHost& host() const { return host_; }
    // No handler of the program runs and no modal window of it is open.
    bool hostIdle() const { return host_.callDepth_ == 0 && host_.runningModalLoops_ == 0; }
    forms::Form* form() const { return form_; }
    QMainWindow* window() const { return window_; }
    QWidget* client() const { return client_; }
    // How far right of the client area's left edge the form's own surface begins: a fixed
    // window widened for its title keeps its content in the middle (pixels).
    int clientShift() const { return clientShift_; }
    // The view is writing model values into widgets: what the widgets report is its own echo.
    bool pushing() const { return pushing_ > 0; }
    [[nodiscard]] Counter pushingScope() { return Counter(pushing_); }
    ControlView* viewOf(const forms::Control* c) const;
    // The control whose widget, viewport or menu action o is.
    forms::Control* controlOf(const QObject* o) const { return byObject_.value(o, nullptr); }
    // Calls into the model on behalf of control c; returns its view when it is still there.
    ControlView* userCall(forms::Control* c, const std::function<void()>& call);
    bool call(const std::function<void()>& call);
    // Whether the text box c takes what the user pastes or drops into it (in its widget's terms).
    bool pasteAccepted(forms::Control* c, const Insert& insert);
    // Brings the widget up to date; a list that does not show gets its rows once it shows,
    // unless evenHidden.
    void syncAll(ControlView& cv, bool evenHidden = false);
    // A list's rows and selection, when it waits for them.
    void syncListContent(ControlView& cv);
    // The window's height beyond its client area: the menu bar, and a strip it keeps for a notice.
    int menuHeight() const;
    // Takes in the strip the window now keeps below its pages (a notice's), which menuHeight counts
    // from then on: a size the window had before it, reported meanwhile, is read with the strip
    // it had.
    void takeStrip();
    // The user changed the window's size to reported (a drag of an edge, another program's
    // request): once no button is held any more, a window reported below its smallest size is
    // asked for it again, and one whose frame leaves the screen's free area is moved onto it
    // where it fits.
    void sizedByUser(QSize reported);
    // Takes the focus from the control's widget (or a widget inside it) before it goes.
    void releaseFocus(ControlView& cv);
    // Gives the focus back to the model's active control once it shows (and is enabled) again.
    void regainFocus(ControlView& cv);

private:
    ControlView* create(forms::Control& c);
    void track(ControlView& cv, QWidget* w);
    void postSync(forms::Control* c);
    void push(ControlView& cv, Prop what);
    void pushContainer(ControlView& cv);
    // Orders the widgets of a container as the controls stack (Geometry.cpp); restackAll
    // does it for every container of the form.
    void restack(QWidget* container);
    void restackAll();
    void pushGeometry(ControlView& cv);
    void pushVisible(ControlView& cv);
    void pushWindowState();
    // The smallest size the window manager lets the user give a sizable window: the form's
    // smallest, with the menu and the strip a notice takes at that width.
    void pushMinimumSize();
    // The check sizedByUser arms: while a button is held it looks again later.
    void settleSize();
    // The window's frame within the screen's free area where it fits: how far it moves.
    QPoint ontoScreen() const;
    void pushTimer(ControlView& cv);
    void pushMenu(ControlView& cv);
    void updateMenuBar();

    QtHost& host_;
    forms::Form* form_;
    QPointer<QMainWindow> window_;
    QPointer<QWidget> client_;
    std::unordered_map<const forms::Control*, std::unique_ptr<ControlView>> views_;
    QHash<const QObject*, forms::Control*> byObject_;
    std::vector<forms::Control*> pending_;   // controls whose widgets are still to be made
    DeferredFlush makePending_;
    std::vector<QEventLoop*> modalLoops_;
    int pushing_ = 0;
    int holdStacking_ = 0;         // containers are restacked once the batch is done
    int clientShift_ = 0;
    int strip_ = 0; // the strip below the pages menuHeight counts
    int stripAtSmallest_ = 0; // the strip a notice takes at the window's smallest width
    QTimer settle_; // sizedByUser's check
    bool belowSmallest_ = false; // the window system reported the window below its smallest size
    quint64 nextSerial_ = 1;
    EventRouter events_;
    PropertyPush props_;
};

} // namespace view
