#pragma once
// The view of one form, shared by the files of the view: what each control shows
// (ControlView) and the form's window (FormView). Internal to view/; QtHost.h is the
// interface.
//
// FormView's work lies in several files, one per concern:
//   FormView.cpp      the form's window, control life, calls into the model, the push dispatch
//   WidgetMaking.cpp  the widget made for each kind of control and its signals
//   PropertyPush.cpp  model → widget: enabled, font, colours, captions, pictures, texts
//   ListPush.cpp      model → widget: list boxes, drop-downs and list views
//   Geometry.cpp      places, sizes, containers and visibility; the window's size and state
//   Events.cpp        widget → model: mouse, keys and window events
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

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMouseEvent;
class QWheelEvent;
class QPlainTextEdit;

namespace view {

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

// The font the controls use unless the model sets one: the size of the original toolkit's
// default (8 points).
QFont baseFont();
// The program's own icon, carried by every window.
QIcon programIcon();
// The window shows on the screen: visible, and not minimised (or minimised in name only, where
// no window manager could take it off the screen).
bool onScreen(const QWidget* w);
// The editor's text with one "\n" per line break.
QString plainEditText(const QPlainTextEdit* e);
// Replaces the rows of a list widget or drop-down so that it shows items; shown is what it showed.
void syncListWidget(QListWidget* w, QStringList& shown, const QStringList& items);
void syncComboWidget(QComboBox* w, QStringList& shown, const QStringList& items);

// Lists whose rows and selection the view brings up to date once control returns to the event
// loop, and only while they show.
inline bool isListKind(Kind k)
{
    return k == Kind::ListBox || k == Kind::ComboBox || k == Kind::FileList || k == Kind::DirList ||
           k == Kind::ListView;
}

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
    QStringList shownItems;        // list widgets: the rows they show
    std::vector<size_t> shownRows;   // list views: a print of each row they show
    QStringList shownHeaders;      // list views: the column headers they show
    bool dirty = false;            // changes wait: the control is hidden or being edited
    int inUserCall = 0;
    bool pressReported = false;    // a click of the current mouse press reached the model
    bool afterDoubleClick = false;

    // Whether a row the user chose in a list reaches the model: the row the widget makes
    // current, once per mouse press, and a press on the row already selected, which the
    // original lists report too.
    bool takeRowChoice(bool fromPress, bool alreadySelected)
    {
        const bool report = fromPress ? !pressReported : !alreadySelected;
        pressReported = true;
        return report;
    }
};

class FormView : public QObject, public forms::FormObserver, public forms::ControlObserver {
public:
    FormView(QtHost& host, forms::Form& form) : host(host), form(&form) {}
    ~FormView() override;

    QtHost& host;
    forms::Form* form;
    QPointer<QMainWindow> window;
    QPointer<QWidget> client;
    std::unordered_map<const forms::Control*, std::unique_ptr<ControlView>> views;
    QHash<const QObject*, forms::Control*> byObject;
    std::vector<forms::Control*> pending;
    std::vector<QEventLoop*> modalLoops;
    QList<QSize> requestedSizes;   // client sizes asked of the window system, not yet seen
    int pushing = 0;
    int holdStacking = 0;          // containers are restacked once the batch is done
    quint64 nextSerial = 1;
    bool flushScheduled = false;

    // forms::FormObserver
    void controlAdded(forms::Control& c) override;
    void controlRemoved(forms::Control& c) override;
    void formChanged(Prop what) override;
    void formDestroyed(forms::Form& f) override;
    // forms::ControlObserver
    void propertyChanged(forms::Control& c, Prop what) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    void build();
    void detach();
    void flushPending();
    ControlView* viewOf(const forms::Control* c) const;
    ControlView* ready(const forms::Control& c);
    ControlView* create(forms::Control& c);
    void track(ControlView& cv, QWidget* w);

    // Calls into the model on behalf of control c; returns its view when it is still there.
    ControlView* userCall(forms::Control* c, const std::function<void()>& call);
    bool call(const std::function<void()>& call);
    void postSync(forms::Control* c);

    // Model → widgets.
    // Brings the widget up to date; a list that does not show gets its rows once it shows,
    // unless evenHidden.
    void syncAll(ControlView& cv, bool evenHidden = false);
    // A list's rows and selection, when it waits for them.
    void syncListContent(ControlView& cv);
    void push(ControlView& cv, Prop what);
    void pushContainer(ControlView& cv);
    // Orders the widgets of a container as the controls stack (Geometry.cpp); restackAll
    // does it for every container of the form.
    void restack(QWidget* container);
    void restackAll();
    void pushGeometry(ControlView& cv);
    void pushVisible(ControlView& cv);
    // Takes the focus from the control's widget (or a widget inside it) before it goes.
    void releaseFocus(ControlView& cv);
    // Gives the focus back to the model's active control once it shows (and is enabled) again.
    void regainFocus(ControlView& cv);
    void pushEnabled(ControlView& cv);
    void pushFont(ControlView& cv);
    void pushColors(ControlView& cv);
    void pushContent(ControlView& cv, Prop what);
    void pushText(ControlView& cv, bool withText);
    void pushList(ControlView& cv, bool withItems);
    void pushListView(ControlView& cv, bool withItems);
    void pushTimer(ControlView& cv);
    void pushMenu(ControlView& cv);
    void updateMenuBar();
    void pushWindowGeometry();
    void pushWindowState();
    // The window system cannot minimise the window (X11 without a window manager).
    void minimiseRefused();
    void pushFocus();
    int menuHeight() const;

    // Widgets → model.
    bool mouseEvent(ControlView& cv, QObject* watched, QMouseEvent* e);
    bool formMouseEvent(QMouseEvent* e);
    bool wheelEvent(ControlView& cv, QWheelEvent* e);
    bool keyEvent(forms::Control* target, QWidget* receiver, QKeyEvent* e);
    bool windowEvent(QEvent* e);
    void listRowChosen(forms::Control* c, int row, bool fromPress);
    forms::CommandButton* buttonFor(bool isDefault) const;
};

} // namespace view
