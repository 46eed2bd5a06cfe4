#include "view/QtHost.h"

#include "forms/Form.h"
#include "runtime/Runtime.h"
#include "view/FacePainter.h"
#include "view/Keys.h"
#include "view/TextMapping.h"
#include "view/Widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace view {

using forms::Kind;
using forms::Prop;

namespace {

// The frame of a window as the model counts it (forms::Form): borders and title bar.
constexpr int FormBorderTwips = 120;
constexpr int FormTitleTwips = 450;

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
QFont baseFont()
{
    QFont f = QApplication::font();
    f.setPointSizeF(8.25);
    return f;
}

// A caption of a label: "&&" shows one "&", a single "&" marks the access key and is not
// shown; line breaks of any kind break the line.
QString labelText(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') { out.append(u'&'); ++i; }
            continue;
        }
        if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < caption.size() && caption.at(i + 1) == u'\n') ++i;
            continue;
        }
        out.append(c);
    }
    return out;
}

// The editor's text with one "\n" per line break.
QString plainEditText(const QPlainTextEdit* e)
{
    QString s = e->document()->toRawText();
    s.replace(QChar(QChar::ParagraphSeparator), QChar(u'\n'));
    return s;
}

void lineEditSelection(const QLineEdit* e, int& start, int& length)
{
    if (e->hasSelectedText()) {
        start = e->selectionStart();
        length = int(e->selectedText().size());
    } else {
        start = e->cursorPosition();
        length = 0;
    }
}

// Replaces the rows of a list widget so that it shows items; shown is what it showed.
void syncListWidget(QListWidget* w, QStringList& shown, const QStringList& items)
{
    const ListEdit e = diffLists(shown, items);
    if (e.removed == 0 && e.inserted == 0) return;
    if (e.removed == int(shown.size()) && e.removed > 0) {
        w->clear();
        w->addItems(items);
    } else {
        for (int i = 0; i < e.removed; ++i) delete w->takeItem(e.at);
        if (e.at == w->count()) w->addItems(items.mid(e.at, e.inserted));
        else
            for (int i = 0; i < e.inserted; ++i) w->insertItem(e.at + i, items.at(e.at + i));
    }
    shown = items;
}

void syncComboWidget(QComboBox* w, QStringList& shown, const QStringList& items)
{
    const ListEdit e = diffLists(shown, items);
    if (e.removed == 0 && e.inserted == 0) return;
    if (e.removed == int(shown.size()) && e.removed > 0) {
        w->clear();
        w->addItems(items);
    } else {
        for (int i = 0; i < e.removed; ++i) w->removeItem(e.at);
        w->insertItems(e.at, items.mid(e.at, e.inserted));
    }
    shown = items;
}

bool consumesMouse(Kind k)
{
    return k == Kind::Label || k == Kind::PictureBox || k == Kind::Image || k == Kind::Frame;
}

bool isContainerKind(Kind k) { return k == Kind::PictureBox || k == Kind::Frame; }

} // namespace

// ---- The view of one form ----------------------------------------------------------------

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
    bool dirty = false;            // changes wait: the control is hidden or being edited
    int inUserCall = 0;
    bool pressReported = false;    // a click of the current mouse press reached the model
    bool afterDoubleClick = false;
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
    void syncAll(ControlView& cv);
    void push(ControlView& cv, Prop what);
    void pushContainer(ControlView& cv);
    void pushGeometry(ControlView& cv);
    void pushVisible(ControlView& cv);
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
    void pushFocus();
    int menuHeight() const;

    // Widgets → model.
    bool mouseEvent(ControlView& cv, QObject* watched, QMouseEvent* e);
    bool formMouseEvent(QMouseEvent* e);
    bool keyEvent(forms::Control* target, QWidget* receiver, QKeyEvent* e);
    bool windowEvent(QEvent* e);
    void listRowChosen(forms::Control* c, int row, bool fromPress);
    forms::CommandButton* buttonFor(bool isDefault) const;
};

FormView::~FormView() { detach(); }

ControlView* FormView::viewOf(const forms::Control* c) const
{
    auto it = views.find(c);
    return it == views.end() ? nullptr : it->second.get();
}

ControlView* FormView::ready(const forms::Control& c)
{
    flushPending();
    ControlView* cv = viewOf(&c);
    if (cv && cv->dirty && !cv->inUserCall) syncAll(*cv);
    return cv;
}

void FormView::detach()
{
    if (form) {
        if (form->observer == this) form->observer = nullptr;
        for (forms::Control* c : form->controls())
            if (c->observer == this) c->observer = nullptr;
    }
    form = nullptr;
    for (auto& [c, cv] : views) {
        if (cv->timer) cv->timer->stop();
    }
    views.clear();
    byObject.clear();
    pending.clear();
    for (QEventLoop* loop : modalLoops) loop->exit(LoopFormHidden);
}

void FormView::build()
{
    window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setObjectName(form->name());
    window->setFont(baseFont());
    client = new QWidget;
    client->setObjectName(form->name() + QStringLiteral("_client"));
    client->setMouseTracking(true);
    window->setCentralWidget(client);
    window->installEventFilter(this);
    client->installEventFilter(this);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
    if (form->borderStyle != 3) flags |= Qt::WindowMinimizeButtonHint;
    if (form->maxButton && form->borderStyle == 2) flags |= Qt::WindowMaximizeButtonHint;
    window->setWindowFlags(flags);

    form->observer = this;
    Counter p(pushing);
    std::vector<ControlView*> made;
    for (forms::Control* c : form->controls()) made.push_back(create(*c));
    for (ControlView* cv : made) syncAll(*cv);
    window->setWindowTitle(form->caption());
    pushWindowGeometry();
}

void FormView::track(ControlView& cv, QWidget* w)
{
    w->installEventFilter(this);
    w->setMouseTracking(true);
    byObject.insert(w, cv.control);
}

ControlView* FormView::create(forms::Control& c)
{
    auto owned = std::make_unique<ControlView>();
    ControlView& cv = *owned;
    cv.control = &c;
    cv.kind = c.kind();
    cv.serial = nextSerial++;
    c.observer = this;
    forms::Control* cp = &c;
    QWidget* parent = client;

    switch (cv.kind) {
    case Kind::TextBox: {
        auto& t = static_cast<forms::TextBox&>(c);
        if (t.multiLine) {
            auto* e = new QPlainTextEdit(parent);
            e->setTabChangesFocus(true);
            e->setLineWrapMode((t.scrollBars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            e->setVerticalScrollBarPolicy((t.scrollBars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((t.scrollBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            cv.widget = e;
            cv.viewport = e->viewport();
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, cp] {
                ControlView* v = viewOf(cp);
                if (pushing || !v) return;
                auto* ed = static_cast<QPlainTextEdit*>(v->widget.data());
                auto* box = static_cast<forms::TextBox*>(cp);
                const QString next = applyWidgetEdit(box->text(), plainEditText(ed));
                const QTextCursor cur = ed->textCursor();
                const ModelSelection sel = toModelSelection(next, cur.anchor(), cur.position());
                if (next == box->text()) {
                    call([&] { box->userSelected(sel.start, sel.length); });
                    return;
                }
                userCall(cp, [&] { box->userEdited(next, sel.start, sel.length); });
            });
            auto selected = [this, cp] {
                ControlView* v = viewOf(cp);
                if (pushing || !v) return;
                auto* ed = static_cast<QPlainTextEdit*>(v->widget.data());
                auto* box = static_cast<forms::TextBox*>(cp);
                // While an edit is on its way the model's text is not the editor's yet.
                if (toWidgetText(box->text()) != plainEditText(ed)) return;
                const QTextCursor cur = ed->textCursor();
                const ModelSelection sel = toModelSelection(box->text(), cur.anchor(), cur.position());
                call([&] { box->userSelected(sel.start, sel.length); });
            };
            QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, e, selected);
            QObject::connect(e, &QPlainTextEdit::selectionChanged, e, selected);
        } else {
            auto* e = new QLineEdit(parent);
            e->setMaxLength(std::numeric_limits<int>::max());
            cv.widget = e;
            QObject::connect(e, &QLineEdit::textEdited, e, [this, cp](const QString& text) {
                ControlView* v = viewOf(cp);
                if (pushing || !v) return;
                int start = 0, length = 0;
                lineEditSelection(static_cast<QLineEdit*>(v->widget.data()), start, length);
                auto* box = static_cast<forms::TextBox*>(cp);
                userCall(cp, [&] { box->userEdited(text, start, length); });
            });
            auto selected = [this, cp] {
                ControlView* v = viewOf(cp);
                if (pushing || !v) return;
                auto* ed = static_cast<QLineEdit*>(v->widget.data());
                auto* box = static_cast<forms::TextBox*>(cp);
                if (ed->text() != box->text()) return;
                int start = 0, length = 0;
                lineEditSelection(ed, start, length);
                call([&] { box->userSelected(start, length); });
            };
            QObject::connect(e, &QLineEdit::cursorPositionChanged, e, selected);
            QObject::connect(e, &QLineEdit::selectionChanged, e, selected);
        }
        break;
    }
    case Kind::Label: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        cv.widget = l;
        break;
    }
    case Kind::ListBox:
    case Kind::DirList:
    case Kind::FileList: {
        auto* w = new QListWidget(parent);
        w->setUniformItemSizes(true);
        w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (cv.kind == Kind::ListBox) {
            const int multi = static_cast<forms::ListBox&>(c).multiSelect;
            w->setSelectionMode(multi == 0 ? QAbstractItemView::SingleSelection
                                : multi == 1 ? QAbstractItemView::MultiSelection
                                             : QAbstractItemView::ExtendedSelection);
        } else {
            w->setSelectionMode(QAbstractItemView::SingleSelection);
        }
        cv.widget = w;
        cv.viewport = w->viewport();
        QObject::connect(w, &QListWidget::currentRowChanged, w, [this, cp](int row) {
            listRowChosen(cp, row, false);
        });
        QObject::connect(w, &QAbstractItemView::pressed, w, [this, cp](const QModelIndex& index) {
            listRowChosen(cp, index.row(), true);
        });
        QObject::connect(w, &QListWidget::itemSelectionChanged, w, [this, cp] {
            ControlView* v = viewOf(cp);
            if (pushing || !v || v->kind != Kind::ListBox) return;
            auto* lb = static_cast<forms::ListBox*>(cp);
            if (!lb->multiSelect) return;
            for (int i = 0; i < lb->listCount(); ++i) {
                v = viewOf(cp);
                if (!v) return;
                auto* lw = static_cast<QListWidget*>(v->widget.data());
                const bool on = i < lw->count() && lw->item(i)->isSelected();
                if (on != lb->selected(i)) {
                    if (!userCall(cp, [&] { lb->setSelected(i, on); })) return;
                }
            }
        });
        QObject::connect(w, &QListWidget::itemDoubleClicked, w, [this, cp](QListWidgetItem* item) {
            ControlView* v = viewOf(cp);
            if (pushing || !v) return;
            const int row = static_cast<QListWidget*>(v->widget.data())->row(item);
            if (v->kind == Kind::DirList) {
                auto* d = static_cast<forms::DirList*>(cp);
                if (row >= 0 && row < d->listCount()) {
                    const QString folder = d->list(row);
                    QString base = d->path();
                    if (!base.endsWith(u'/')) base += u'/';
                    if (!userCall(cp, [&] { d->setPath(base + folder); })) return;
                }
            }
            userCall(cp, [&] { forms::fire(cp->DblClick); });
        });
        break;
    }
    case Kind::ComboBox:
    case Kind::DriveList: {
        auto* w = new QComboBox(parent);
        w->setEditable(false);
        w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cv.widget = w;
        QObject::connect(w, &QComboBox::activated, w, [this, cp](int index) {
            ControlView* v = viewOf(cp);
            if (pushing || !v) return;
            if (v->kind == Kind::ComboBox) {
                auto* cb = static_cast<forms::ComboBox*>(cp);
                if (index < 0 || index >= cb->listCount()) return;
                v = userCall(cp, [&] { cb->userSelected(index); });
            } else {
                auto* d = static_cast<forms::DriveList*>(cp);
                if (index < 0 || index >= d->drives.size()) return;
                const QString drive = d->drives.at(index);
                v = userCall(cp, [&] { d->setDrive(drive); });
            }
            if (v) syncAll(*v);
        });
        break;
    }
    case Kind::CheckBox: {
        auto* w = new QCheckBox(parent);
        cv.widget = w;
        QObject::connect(w, &QCheckBox::clicked, w, [this, cp] {
            if (pushing || !viewOf(cp)) return;
            auto* cb = static_cast<forms::CheckBox*>(cp);
            const int next = cb->value() == 0 ? 1 : 0;
            if (ControlView* v = userCall(cp, [&] { cb->setValue(next); })) syncAll(*v);
        });
        break;
    }
    case Kind::OptionButton: {
        auto* w = new QRadioButton(parent);
        w->setAutoExclusive(false);   // the model keeps the groups
        cv.widget = w;
        QObject::connect(w, &QRadioButton::clicked, w, [this, cp] {
            if (pushing || !viewOf(cp)) return;
            auto* ob = static_cast<forms::OptionButton*>(cp);
            if (ControlView* v = userCall(cp, [&] { ob->setValue(true); })) syncAll(*v);
        });
        break;
    }
    case Kind::CommandButton: {
        auto* w = new FaceButton(parent);
        w->setAutoDefault(false);
        cv.widget = w;
        QObject::connect(w, &QPushButton::clicked, w, [this, cp] {
            if (pushing || !viewOf(cp)) return;
            userCall(cp, [&] { static_cast<forms::CommandButton*>(cp)->press(); });
        });
        break;
    }
    case Kind::PictureBox:
    case Kind::Image: {
        auto* w = new PictureWidget(parent);
        cv.widget = w;
        break;
    }
    case Kind::Frame: {
        if (static_cast<forms::Frame&>(c).borderStyle != 0) cv.widget = new QGroupBox(parent);
        else cv.widget = new QWidget(parent);
        break;
    }
    case Kind::Timer: {
        auto* t = new QTimer(this);
        cv.timer = t;
        QObject::connect(t, &QTimer::timeout, this, [this, cp] {
            ControlView* v = viewOf(cp);
            if (!v || !form || !form->loaded()) return;
            auto* timer = static_cast<forms::Timer*>(cp);
            if (timer->ticking()) return;     // a tick that waits holds back the next ones
            userCall(cp, [&] { timer->tick(); });
        });
        break;
    }
    case Kind::Menu: {
        auto& m = static_cast<forms::MenuItem&>(c);
        auto addDropDown = [this, cp](QMenu* menu) {
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this, cp] {
                if (pushing || !viewOf(cp)) return;
                userCall(cp, [&] { forms::fire(cp->Click); });
            });
        };
        if (!m.parentMenu()) {
            auto* menu = new QMenu(m.caption(), window);
            // After the elements of the same array that are already there.
            QAction* before = nullptr;
            if (m.index() >= 0) {
                bool after = false;
                for (forms::Control* o : form->controls()) {
                    if (o == &c) break;
                    if (o->kind() == Kind::Menu && o->name() == m.name()) after = true;
                    else if (after && o->kind() == Kind::Menu && !static_cast<forms::MenuItem*>(o)->parentMenu()) {
                        if (ControlView* ov = viewOf(o)) before = ov->action;
                        break;
                    }
                }
            }
            QMenuBar* bar = window->menuBar();
            if (before) bar->insertMenu(before, menu);
            else bar->addMenu(menu);
            cv.menu = menu;
            cv.action = menu->menuAction();
            addDropDown(menu);
        } else {
            ControlView* pv = viewOf(m.parentMenu());
            if (!pv || !pv->action) break;
            if (!pv->menu) {
                pv->menu = new QMenu(window);
                pv->action->setMenu(pv->menu);
                addDropDown(pv->menu);
            }
            auto* a = new QAction(m.caption(), pv->menu);
            // Run-time elements of an array stand after the array's other elements.
            QAction* before = nullptr;
            if (m.index() > 0) {
                const QList<QAction*> actions = pv->menu->actions();
                int last = -1;
                for (int i = 0; i < actions.size(); ++i) {
                    const forms::Control* o = byObject.value(actions[i], nullptr);
                    if (o && o->name() == m.name()) last = i;
                }
                if (last >= 0 && last + 1 < actions.size()) before = actions[last + 1];
            }
            pv->menu->insertAction(before, a);
            cv.action = a;
            QObject::connect(a, &QAction::triggered, a, [this, cp] {
                if (pushing || !viewOf(cp)) return;
                userCall(cp, [&] { forms::fire(cp->Click); });
            });
        }
        if (cv.action) byObject.insert(cv.action, &c);
        break;
    }
    case Kind::ScrollBar: {
        auto& s = static_cast<forms::ScrollBar&>(c);
        auto* w = new QScrollBar(s.vertical ? Qt::Vertical : Qt::Horizontal, parent);
        cv.widget = w;
        QObject::connect(w, &QScrollBar::valueChanged, w, [this, cp](int value) {
            ControlView* v = viewOf(cp);
            if (pushing || !v) return;
            auto* sb = static_cast<forms::ScrollBar*>(cp);
            const bool dragging = static_cast<QScrollBar*>(v->widget.data())->isSliderDown();
            if (ControlView* after = userCall(cp, [&] {
                    sb->setValue(value);
                    if (dragging) forms::fire(sb->Scroll);
                }))
                syncAll(*after);
        });
        break;
    }
    case Kind::ListView: {
        auto* w = new QTreeWidget(parent);
        w->setRootIsDecorated(false);
        w->setUniformRowHeights(true);
        w->setAllColumnsShowFocus(true);
        w->setSelectionMode(QAbstractItemView::SingleSelection);
        w->setIconSize(QSize(16, 16));
        cv.widget = w;
        cv.viewport = w->viewport();
        auto chosen = [this, cp](QTreeWidgetItem* item, bool fromPress) {
            ControlView* v = viewOf(cp);
            if (pushing || !v || !item) return;
            auto* lv = static_cast<forms::ListView*>(cp);
            const int i = static_cast<QTreeWidget*>(v->widget.data())->indexOfTopLevelItem(item) + 1;
            if (i < 1 || i > lv->count()) return;
            if (fromPress) {
                if (v->pressReported) return;
            } else if (i == lv->selectedIndex()) {
                v->pressReported = true;
                return;
            }
            v->pressReported = true;
            userCall(cp, [&] { lv->select(i); });
        };
        QObject::connect(w, &QTreeWidget::currentItemChanged, w,
                         [chosen](QTreeWidgetItem* item, QTreeWidgetItem*) { chosen(item, false); });
        QObject::connect(w, &QTreeWidget::itemPressed, w,
                         [chosen](QTreeWidgetItem* item, int) { chosen(item, true); });
        QObject::connect(w, &QTreeWidget::itemDoubleClicked, w, [this, cp](QTreeWidgetItem*, int) {
            if (pushing || !viewOf(cp)) return;
            userCall(cp, [&] { forms::fire(cp->DblClick); });
        });
        break;
    }
    }

    if (cv.widget) {
        cv.widget->setObjectName(c.fullName());
        track(cv, cv.widget);
        if (cv.viewport) track(cv, cv.viewport);
        if (cv.kind == Kind::Label || cv.kind == Kind::PictureBox || cv.kind == Kind::Image || cv.kind == Kind::Frame)
            cv.widget->setFocusPolicy(Qt::NoFocus);
        cv.widget->hide();
    }
    ControlView* result = owned.get();
    views[&c] = std::move(owned);
    return result;
}

// ---- Control life -----------------------------------------------------------------------

void FormView::controlAdded(forms::Control& c)
{
    // The control is still being constructed (and an array element not yet copied from
    // element 0): its widget is made once control returns to the event loop.
    c.observer = this;
    pending.push_back(&c);
    if (!flushScheduled) {
        flushScheduled = true;
        QMetaObject::invokeMethod(this, [this] {
            flushScheduled = false;
            flushPending();
        }, Qt::QueuedConnection);
    }
}

void FormView::flushPending()
{
    if (pending.empty() || !form) return;
    const std::vector<forms::Control*> list = std::move(pending);
    pending.clear();
    Counter p(pushing);
    std::vector<forms::Control*> made;
    for (forms::Control* c : list) {
        if (viewOf(c)) continue;
        create(*c);
        made.push_back(c);
    }
    for (forms::Control* c : made)
        if (ControlView* cv = viewOf(c)) syncAll(*cv);
}

void FormView::controlRemoved(forms::Control& c)
{
    pending.erase(std::remove(pending.begin(), pending.end(), &c), pending.end());
    auto it = views.find(&c);
    if (it == views.end()) return;
    ControlView& cv = *it->second;
    // The control is being destroyed: whatever the widgets report while they go (a focus
    // change finishing an edit) must not reach it.
    Counter p(pushing);
    if (cv.widget) {
        byObject.remove(cv.widget);
        if (cv.viewport) byObject.remove(cv.viewport);
        cv.widget->removeEventFilter(this);
        if (cv.viewport) cv.viewport->removeEventFilter(this);
        cv.widget->hide();
        cv.widget->deleteLater();
    }
    if (cv.timer) {
        cv.timer->stop();
        cv.timer->deleteLater();
    }
    if (cv.action) {
        byObject.remove(cv.action);
        cv.action->setVisible(false);
        if (!cv.menu || cv.action != cv.menu->menuAction()) cv.action->deleteLater();
    }
    if (cv.menu) cv.menu->deleteLater();
    views.erase(it);
}

void FormView::formDestroyed(forms::Form&)
{
    host.release(this);
}

// ---- Calls into the model -----------------------------------------------------------------

bool FormView::call(const std::function<void()>& fn)
{
    QPointer<FormView> self(this);
    return host.guardImpl([self] { return self && self->form ? self->form->caption() : QString(); }, fn);
}

ControlView* FormView::userCall(forms::Control* c, const std::function<void()>& fn)
{
    ControlView* cv = viewOf(c);
    if (!cv) return nullptr;
    const quint64 serial = cv->serial;
    ++cv->inUserCall;
    QPointer<FormView> self(this);
    call(fn);
    if (!self) return nullptr;
    cv = viewOf(c);
    if (!cv || cv->serial != serial) return nullptr;
    --cv->inUserCall;
    if (cv->dirty && cv->inUserCall == 0) postSync(c);
    return cv;
}

void FormView::postSync(forms::Control* c)
{
    ControlView* cv = viewOf(c);
    if (!cv) return;
    const quint64 serial = cv->serial;
    QMetaObject::invokeMethod(this, [this, c, serial] {
        ControlView* v = viewOf(c);
        if (!v || v->serial != serial || !v->dirty || v->inUserCall) return;
        syncAll(*v);
    }, Qt::QueuedConnection);
}

// ---- Model → widgets ----------------------------------------------------------------------

void FormView::propertyChanged(forms::Control& c, Prop what)
{
    ControlView* cv = viewOf(&c);
    if (!cv) return;                       // not made yet: it is made with all it holds
    if (what == Prop::Container) {         // at once, so no widget is lost with its parent
        Counter p(pushing);
        pushContainer(*cv);
        return;
    }
    if (cv->kind == Kind::TextBox && (cv->inUserCall || host.callDepth_ > 0) && c.visible()) {
        // Not while the editor is telling us of its edit, and once at the end of a handler
        // that writes a box many times (a post is built section by section).
        cv->dirty = true;
        host.postTextFlush();
        return;
    }
    if (cv->kind != Kind::Timer && cv->kind != Kind::Menu && !c.visible() && what != Prop::Visible) {
        cv->dirty = true;                  // hidden: brought up to date when shown
        return;
    }
    if (what == Prop::Visible && c.visible() && cv->dirty) {
        syncAll(*cv);
        return;
    }
    push(*cv, what);
}

void FormView::syncAll(ControlView& cv)
{
    Counter p(pushing);
    cv.dirty = false;
    if (cv.kind == Kind::Timer) { pushTimer(cv); return; }
    if (cv.kind == Kind::Menu) { pushMenu(cv); return; }
    if (!cv.widget) return;
    pushContainer(cv);
    pushGeometry(cv);
    pushFont(cv);
    pushColors(cv);
    cv.widget->setToolTip(cv.control->toolTipText());
    pushEnabled(cv);
    pushContent(cv, Prop::Other);
    pushVisible(cv);
}

void FormView::push(ControlView& cv, Prop what)
{
    Counter p(pushing);
    if (cv.kind == Kind::Timer) { pushTimer(cv); return; }
    if (cv.kind == Kind::Menu) { pushMenu(cv); return; }
    if (!cv.widget) return;
    switch (what) {
    case Prop::Geometry: pushGeometry(cv); break;
    case Prop::Visible: pushVisible(cv); break;
    case Prop::Enabled: pushEnabled(cv); break;
    case Prop::ToolTip: cv.widget->setToolTip(cv.control->toolTipText()); break;
    case Prop::Font: pushFont(cv); break;
    case Prop::Colors: pushColors(cv); break;
    case Prop::Container: pushContainer(cv); break;
    default: pushContent(cv, what); break;
    }
}

void FormView::pushContainer(ControlView& cv)
{
    if (!cv.widget) return;
    QWidget* target = client;
    if (forms::Control* k = cv.control->container()) {
        ControlView* kv = viewOf(k);
        if (kv && kv->widget && kv->widget != cv.widget) target = kv->widget;
    }
    if (!target || cv.widget->parentWidget() == target) return;
    cv.widget->setParent(target);
    pushGeometry(cv);
    pushVisible(cv);
}

void FormView::pushGeometry(ControlView& cv)
{
    const forms::Control& c = *cv.control;
    cv.widget->setGeometry(toPixels(c.left()), toPixels(c.top()), std::max(0, toPixels(c.width())),
                           std::max(0, toPixels(c.height())));
}

void FormView::pushVisible(ControlView& cv)
{
    cv.widget->setVisible(cv.control->visible());
}

void FormView::pushEnabled(ControlView& cv)
{
    cv.widget->setEnabled(cv.control->enabled());
}

void FormView::pushFont(ControlView& cv)
{
    const forms::Control& c = *cv.control;
    QFont f = baseFont();
    if (c.fontSize() > 0) f.setPointSize(c.fontSize());
    f.setBold(c.fontBold());
    f.setUnderline(c.fontUnderline());
    f.setItalic(c.fontItalic());
    cv.widget->setFont(f);
}

void FormView::pushColors(ControlView& cv)
{
    const forms::Control& c = *cv.control;
    const QColor back = vbColor(c.backColor());
    const QColor fore = vbColor(c.foreColor());
    if (!back.isValid() && !fore.isValid()) {
        if (cv.widget->testAttribute(Qt::WA_SetPalette)) cv.widget->setPalette(QPalette());
        cv.widget->setAutoFillBackground(false);
        return;
    }
    QPalette pal = cv.widget->palette();
    if (back.isValid())
        for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button}) pal.setColor(r, back);
    if (fore.isValid())
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) pal.setColor(r, fore);
    cv.widget->setPalette(pal);
    const bool transparent = cv.kind == Kind::Label && static_cast<const forms::Label&>(c).transparent;
    cv.widget->setAutoFillBackground(back.isValid() && !transparent);
}

void FormView::pushContent(ControlView& cv, Prop what)
{
    forms::Control& c = *cv.control;
    QWidget* w = cv.widget;
    QSignalBlocker block(w);
    switch (cv.kind) {
    case Kind::TextBox:
        pushText(cv, what != Prop::Selection);
        break;
    case Kind::Label: {
        auto& l = static_cast<forms::Label&>(c);
        auto* q = static_cast<QLabel*>(w);
        q->setText(labelText(l.caption()));
        const Qt::Alignment h = l.alignment == 1 ? Qt::AlignRight : l.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        q->setAlignment(h | Qt::AlignTop);
        q->setWordWrap(!l.autoSize || l.wordWrap);
        break;
    }
    case Kind::ListBox:
    case Kind::DirList:
    case Kind::FileList:
    case Kind::ComboBox:
        pushList(cv, what != Prop::Index && what != Prop::Selection);
        break;
    case Kind::DriveList: {
        auto& d = static_cast<forms::DriveList&>(c);
        auto* q = static_cast<QComboBox*>(w);
        syncComboWidget(q, cv.shownItems, d.drives);
        q->setCurrentIndex(int(d.drives.indexOf(d.drive())));
        break;
    }
    case Kind::CheckBox: {
        auto& k = static_cast<forms::CheckBox&>(c);
        auto* q = static_cast<QCheckBox*>(w);
        q->setText(k.caption());
        q->setCheckState(k.value() == 1 ? Qt::Checked : k.value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        if (k.style == 1 && k.picture()) q->setIcon(QIcon(iconPixmap(*k.picture(), 16)));
        else q->setIcon(QIcon());
        break;
    }
    case Kind::OptionButton: {
        auto& o = static_cast<forms::OptionButton&>(c);
        auto* q = static_cast<QRadioButton*>(w);
        q->setText(o.caption());
        q->setChecked(o.value());
        if (o.style == 1 && o.picture()) q->setIcon(QIcon(iconPixmap(*o.picture(), 16)));
        else q->setIcon(QIcon());
        break;
    }
    case Kind::CommandButton: {
        auto& b = static_cast<forms::CommandButton&>(c);
        auto* q = static_cast<FaceButton*>(w);
        q->setText(b.caption());
        q->setPictures(b.style == 1, b.picture(), b.downPicture(), b.disabledPicture());
        break;
    }
    case Kind::PictureBox: {
        auto& p = static_cast<forms::PictureBox&>(c);
        auto* q = static_cast<PictureWidget*>(w);
        q->setBorder(p.borderStyle == 1);
        q->setPicture(p.picture());
        break;
    }
    case Kind::Image: {
        auto& i = static_cast<forms::Image&>(c);
        auto* q = static_cast<PictureWidget*>(w);
        q->setStretch(i.stretch);
        q->setPicture(i.picture());
        break;
    }
    case Kind::Frame: {
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(static_cast<forms::Frame&>(c).caption());
        break;
    }
    case Kind::ScrollBar: {
        auto& s = static_cast<forms::ScrollBar&>(c);
        auto* q = static_cast<QScrollBar*>(w);
        q->setOrientation(s.vertical ? Qt::Vertical : Qt::Horizontal);
        const bool inverted = s.min > s.max;
        q->setInvertedAppearance(inverted);
        q->setInvertedControls(inverted);
        q->setRange(std::min(s.min, s.max), std::max(s.min, s.max));
        q->setSingleStep(s.smallChange);
        q->setPageStep(s.largeChange);
        q->setValue(s.value());
        break;
    }
    case Kind::ListView:
        pushListView(cv, what != Prop::Index);
        break;
    case Kind::Timer:
    case Kind::Menu:
        break;
    }
}

void FormView::pushText(ControlView& cv, bool withText)
{
    auto& t = static_cast<forms::TextBox&>(*cv.control);
    if (auto* e = qobject_cast<QPlainTextEdit*>(cv.widget)) {
        QSignalBlocker block(e);
        if (e->isReadOnly() != t.locked) {
            e->setReadOnly(t.locked);
            if (t.locked) e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
        const QString& model = t.text();
        if (withText) {
            const QString want = toWidgetText(model);
            if (plainEditText(e) != want) e->setPlainText(want);
        }
        QTextCursor cur(e->document());
        cur.setPosition(modelToWidgetOffset(model, t.selStart()));
        cur.setPosition(modelToWidgetOffset(model, t.selStart() + t.selLength()), QTextCursor::KeepAnchor);
        e->setTextCursor(cur);
    } else if (auto* l = qobject_cast<QLineEdit*>(cv.widget)) {
        QSignalBlocker block(l);
        l->setReadOnly(t.locked);
        if (withText && l->text() != t.text()) l->setText(t.text());
        if (t.selLength() > 0) l->setSelection(t.selStart(), t.selLength());
        else {
            l->deselect();
            l->setCursorPosition(t.selStart());
        }
    }
}

void FormView::pushList(ControlView& cv, bool withItems)
{
    auto& l = static_cast<forms::ListControl&>(*cv.control);
    if (auto* q = qobject_cast<QComboBox*>(cv.widget)) {
        QSignalBlocker block(q);
        if (withItems) syncComboWidget(q, cv.shownItems, l.items());
        q->setCurrentIndex(l.listIndex() < q->count() ? l.listIndex() : -1);
        return;
    }
    auto* q = static_cast<QListWidget*>(cv.widget.data());
    QSignalBlocker block(q);
    if (withItems) syncListWidget(q, cv.shownItems, l.items());
    const int index = l.listIndex();
    const bool multi = cv.kind == Kind::ListBox && static_cast<forms::ListBox&>(l).multiSelect != 0;
    if (multi) {
        auto& lb = static_cast<forms::ListBox&>(l);
        for (int i = 0; i < q->count() && i < lb.listCount(); ++i) q->item(i)->setSelected(lb.selected(i));
        if (index >= 0 && index < q->count())
            q->selectionModel()->setCurrentIndex(q->model()->index(index, 0), QItemSelectionModel::NoUpdate);
    } else if (index >= 0 && index < q->count()) {
        q->setCurrentRow(index);
        q->scrollToItem(q->item(index));
    } else {
        q->setCurrentRow(-1);
        q->clearSelection();
    }
}

void FormView::pushListView(ControlView& cv, bool withItems)
{
    auto& l = static_cast<forms::ListView&>(*cv.control);
    auto* q = static_cast<QTreeWidget*>(cv.widget.data());
    QSignalBlocker block(q);
    if (withItems) {
        int columns = std::max(1, int(l.columnHeaders.size()));
        for (int i = 1; i <= l.count(); ++i) columns = std::max(columns, 1 + int(l.item(i).subItems.size()));
        q->clear();
        q->setColumnCount(columns);
        if (!l.columnHeaders.isEmpty()) q->setHeaderLabels(l.columnHeaders);
        q->setHeaderHidden(l.view != 3 || l.columnHeaders.isEmpty());
        QList<QTreeWidgetItem*> rows;
        rows.reserve(l.count());
        QHash<QString, QIcon> icons;
        for (int i = 1; i <= l.count(); ++i) {
            const auto& it = l.item(i);
            auto* row = new QTreeWidgetItem(QStringList{it.text} + it.subItems);
            if (!it.smallIcon.isEmpty()) {
                auto found = l.smallIcons.find(it.smallIcon);
                if (found != l.smallIcons.end() && found->second) {
                    auto ic = icons.find(it.smallIcon);
                    if (ic == icons.end()) ic = icons.insert(it.smallIcon, QIcon(iconPixmap(*found->second, 16)));
                    row->setIcon(0, ic.value());
                }
            }
            rows.append(row);
        }
        q->addTopLevelItems(rows);
    }
    const int sel = l.selectedIndex();
    if (sel >= 1 && sel <= q->topLevelItemCount()) {
        q->setCurrentItem(q->topLevelItem(sel - 1));
        q->scrollToItem(q->topLevelItem(sel - 1));
    } else {
        q->setCurrentItem(nullptr);
        q->clearSelection();
    }
}

void FormView::pushTimer(ControlView& cv)
{
    auto& t = static_cast<forms::Timer&>(*cv.control);
    if (!cv.timer) return;
    if (cv.timer->interval() != std::max(1, t.interval())) cv.timer->setInterval(std::max(1, t.interval()));
    const bool run = t.enabled() && t.interval() > 0;
    if (run && !cv.timer->isActive()) cv.timer->start();
    else if (!run && cv.timer->isActive()) cv.timer->stop();
}

void FormView::pushMenu(ControlView& cv)
{
    auto& m = static_cast<forms::MenuItem&>(*cv.control);
    if (!cv.action) return;
    QSignalBlocker block(cv.action);
    const bool separator = m.caption() == QStringLiteral("-");
    if (cv.menu && !m.parentMenu()) cv.menu->setTitle(m.caption());
    else if (!cv.menu) cv.action->setSeparator(separator);
    cv.action->setText(separator ? QString() : m.caption());   // a separator shows no text
    if (m.checked()) cv.action->setCheckable(true);
    cv.action->setChecked(m.checked());
    cv.action->setEnabled(m.enabled());
    cv.action->setVisible(m.visible());
    if (!m.parentMenu()) updateMenuBar();
}

void FormView::updateMenuBar()
{
    auto* bar = qobject_cast<QMenuBar*>(window ? window->menuWidget() : nullptr);
    if (!bar) return;
    bool any = false;
    for (QAction* a : bar->actions()) any = any || a->isVisible();
    if (any == !bar->isHidden()) return;
    bar->setVisible(any);
    pushWindowGeometry();       // the client area keeps its size
}

int FormView::menuHeight() const
{
    auto* bar = qobject_cast<QMenuBar*>(window ? window->menuWidget() : nullptr);
    return bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
}

void FormView::pushWindowGeometry()
{
    if (!window || !form) return;
    Counter p(pushing);
    const QSize clientSize(toPixels(form->scaleWidth()), toPixels(form->scaleHeight()));
    requestedSizes.append(clientSize);
    while (requestedSizes.size() > 4) requestedSizes.removeFirst();
    const QSize outer(clientSize.width(), clientSize.height() + menuHeight());
    window->move(toPixels(form->left()), toPixels(form->top()));
    if (form->borderStyle == 2) {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(outer);
    } else {
        window->setFixedSize(outer);
    }
}

void FormView::pushWindowState()
{
    if (!window || !form || !window->isVisible()) return;
    Counter p(pushing);
    switch (form->windowState()) {
    case forms::vbMinimized: if (!window->isMinimized()) window->showMinimized(); break;
    case forms::vbMaximized: if (!window->isMaximized()) window->showMaximized(); break;
    default: if (window->isMinimized() || window->isMaximized()) window->showNormal(); break;
    }
}

void FormView::pushFocus()
{
    if (!form || !window) return;
    forms::Control* c = form->activeControl();
    if (!c) return;
    ControlView* cv = ready(*c);
    if (!cv || !cv->widget || cv->widget->hasFocus()) return;
    Counter p(pushing);
    cv->widget->setFocus(Qt::OtherFocusReason);
}

void FormView::formChanged(Prop what)
{
    if (!window || !form) return;
    switch (what) {
    case Prop::Caption: window->setWindowTitle(form->caption()); break;
    case Prop::Geometry: pushWindowGeometry(); break;
    case Prop::Focus: pushFocus(); break;
    case Prop::Other: pushWindowState(); break;
    default: break;
    }
}

// ---- Widgets → model ----------------------------------------------------------------------

void FormView::listRowChosen(forms::Control* c, int row, bool fromPress)
{
    ControlView* cv = viewOf(c);
    if (pushing || !cv) return;
    auto* l = static_cast<forms::ListControl*>(c);
    if (cv->kind == Kind::ListBox && static_cast<forms::ListBox*>(c)->multiSelect) return;
    if (row < 0 || row >= l->listCount()) return;
    if (fromPress) {
        // A press on the row already selected: the original list reports the click too.
        if (cv->pressReported) return;
    } else if (row == l->listIndex()) {
        cv->pressReported = true;
        return;
    }
    cv->pressReported = true;
    auto choose = [c, cv, row] {
        switch (cv->kind) {
        case Kind::ListBox: static_cast<forms::ListBox*>(c)->userSelected(row); break;
        case Kind::DirList: static_cast<forms::DirList*>(c)->setListIndex(row); break;
        case Kind::FileList: static_cast<forms::FileList*>(c)->setListIndex(row); break;
        default: break;
        }
    };
    if (ControlView* after = userCall(c, choose)) syncAll(*after);
}

bool FormView::mouseEvent(ControlView& cv, QObject* watched, QMouseEvent* e)
{
    QWidget* w = cv.widget;
    const bool consume = consumesMouse(cv.kind);
    // A disabled control hears nothing: the event goes on to what lies beneath it.
    if (!w || !w->isEnabled()) return false;
    QPoint pos = e->position().toPoint();
    if (watched != w) pos = static_cast<QWidget*>(watched)->mapTo(w, pos);
    // A container hears its own mouse only, not the events its controls pass on.
    if (isContainerKind(cv.kind) && watched == w) {
        QWidget* child = w->childAt(pos);
        if (child && child->isEnabled()) return true;
    }
    forms::Control* c = cv.control;
    const int x = toTwips(pos.x()), y = toTwips(pos.y());
    const int shift = shiftMask(e->modifiers());
    ControlView* alive = &cv;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        cv.pressReported = false;
        cv.afterDoubleClick = false;
        const int b = mouseButton(e->button());
        alive = userCall(c, [&] { if (c->MouseDown) c->MouseDown(b, shift, x, y); });
        break;
    }
    case QEvent::MouseButtonDblClick: {
        cv.pressReported = false;
        if (consume) {
            cv.afterDoubleClick = true;
            alive = userCall(c, [&] { forms::fire(c->DblClick); });
        } else {
            const int b = mouseButton(e->button());
            alive = userCall(c, [&] { if (c->MouseDown) c->MouseDown(b, shift, x, y); });
        }
        break;
    }
    case QEvent::MouseMove: {
        const int b = mouseButtons(e->buttons());
        alive = userCall(c, [&] { if (c->MouseMove) c->MouseMove(b, shift, x, y); });
        break;
    }
    case QEvent::MouseButtonRelease: {
        const int b = mouseButton(e->button());
        const bool inside = w->rect().contains(pos);
        const bool afterDouble = cv.afterDoubleClick;
        cv.afterDoubleClick = false;
        alive = userCall(c, [&] { if (c->MouseUp) c->MouseUp(b, shift, x, y); });
        if (alive && consume && inside && !afterDouble && e->button() != Qt::NoButton)
            alive = userCall(c, [&] { forms::fire(c->Click); });
        break;
    }
    default: break;
    }
    if (!alive) return true;                // the control went away: the event ends here
    if (consume) {
        e->accept();
        return true;
    }
    return false;
}

bool FormView::formMouseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    QWidget* child = client->childAt(pos);
    if (child && child->isEnabled()) return true;   // passed on by a control
    const int x = toTwips(pos.x()), y = toTwips(pos.y());
    const int shift = shiftMask(e->modifiers());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const int b = mouseButton(e->button());
        call([&] { if (form && form->MouseDown) form->MouseDown(b, shift, x, y); });
        break;
    }
    case QEvent::MouseMove: {
        const int b = mouseButtons(e->buttons());
        call([&] { if (form && form->MouseMove) form->MouseMove(b, shift, x, y); });
        break;
    }
    case QEvent::MouseButtonRelease: {
        const int b = mouseButton(e->button());
        call([&] { if (form && form->MouseUp) form->MouseUp(b, shift, x, y); });
        break;
    }
    default: break;
    }
    e->accept();
    return true;
}

forms::CommandButton* FormView::buttonFor(bool isDefault) const
{
    if (!form) return nullptr;
    for (forms::Control* c : form->controls()) {
        if (c->kind() != Kind::CommandButton || !c->visible() || !c->enabled()) continue;
        auto* b = static_cast<forms::CommandButton*>(c);
        if (isDefault ? b->isDefault : b->isCancel) return b;
    }
    return nullptr;
}

bool FormView::keyEvent(forms::Control* target, QWidget* receiver, QKeyEvent* e)
{
    ControlView* cv = target ? viewOf(target) : nullptr;
    const quint64 serial = cv ? cv->serial : 0;
    QPointer<QWidget> w(receiver);
    auto gone = [&] {
        if (!form || !w) return true;
        if (!target) return false;
        ControlView* now = viewOf(target);
        return !now || now->serial != serial;
    };
    const int code = virtualKey(e->key(), e->modifiers());
    const int shift = shiftMask(e->modifiers());
    if (e->type() == QEvent::KeyPress) {
        int result = code;
        if (code) {
            call([&] { result = form->keyDown(target, code, shift); });
            if (gone()) return true;
            if (result == 0) { e->accept(); return true; }
        }
        // The default button takes Enter, the cancel button Escape.
        if (code == rt::vk::Return || code == rt::vk::Escape) {
            forms::CommandButton* b = nullptr;
            if (code == rt::vk::Return && target && target->kind() == Kind::CommandButton)
                b = static_cast<forms::CommandButton*>(target);
            else
                b = buttonFor(code == rt::vk::Return);
            if (b) {
                call([&] { b->press(); });
                e->accept();
                return true;
            }
        }
        // No character for Tab (it moves the focus), Delete, or keys held with Alt (menus).
        const bool none = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Delete ||
                          e->modifiers().testFlag(Qt::AltModifier);
        const int ascii = none ? 0 : keyAscii(e->text());
        if (ascii) {
            int typed = ascii;
            call([&] { typed = form->keyPress(target, ascii); });
            if (gone()) return true;
            if (typed == 0) { e->accept(); return true; }
            if (typed != ascii) {
                if (w.data() != window.data()) {
                    QKeyEvent changed(QEvent::KeyPress, e->key(), e->modifiers(), keyAsciiText(typed),
                                      e->isAutoRepeat(), ushort(e->count()));
                    static_cast<QObject*>(w.data())->event(&changed);
                }
                e->accept();
                return true;
            }
        }
    } else if (code && !e->isAutoRepeat()) {
        call([&] { form->keyUp(target, code, shift); });
        if (gone()) return true;
    }
    if (w.data() == window.data()) return false;   // the window's own keys go on as usual
    // The control takes the key itself, so it never travels on to the frames around it.
    static_cast<QObject*>(w.data())->event(e);
    e->accept();
    return true;
}

bool FormView::windowEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Close:
        if (host.ended() || !form) return false;
        e->ignore();
        call([&] { form->userClosed(); });
        return true;
    case QEvent::WindowStateChange: {
        if (pushing || !form) return false;
        const Qt::WindowStates s = window->windowState();
        const forms::WindowState state = s.testFlag(Qt::WindowMinimized) ? forms::vbMinimized
                                       : s.testFlag(Qt::WindowMaximized) ? forms::vbMaximized
                                                                          : forms::vbNormal;
        if (state != form->windowState()) call([&] { form->setWindowState(state); });
        return false;
    }
    case QEvent::Resize: {
        if (pushing || !form || !window->isVisible() || window->isMinimized()) return false;
        const QSize outer = static_cast<QResizeEvent*>(e)->size();
        const QSize clientSize(outer.width(), outer.height() - menuHeight());
        if (!requestedSizes.isEmpty() && requestedSizes.last() == clientSize) {
            requestedSizes.clear();
            return false;
        }
        if (requestedSizes.contains(clientSize)) return false;
        if (clientSize == QSize(toPixels(form->scaleWidth()), toPixels(form->scaleHeight()))) return false;
        const int width = toTwips(clientSize.width()) + FormBorderTwips;
        const int height = toTwips(clientSize.height()) + FormBorderTwips + FormTitleTwips;
        call([&] { form->move(form->left(), form->top(), width, height); });
        return false;
    }
    case QEvent::Move: {
        if (pushing || !form || !window->isVisible() || window->isMinimized() || window->isMaximized()) return false;
        const QPoint at = window->pos();
        if (at == QPoint(toPixels(form->left()), toPixels(form->top()))) return false;
        const int left = toTwips(at.x()), top = toTwips(at.y());
        call([&] { form->move(left, top); });
        return false;
    }
    default:
        return false;
    }
}

bool FormView::eventFilter(QObject* watched, QEvent* e)
{
    if (!form) return false;
    const QEvent::Type type = e->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (watched == window) {
        if (key) return keyEvent(nullptr, window, static_cast<QKeyEvent*>(e));
        return windowEvent(e);
    }
    if (watched == client) {
        if (mouse) return formMouseEvent(static_cast<QMouseEvent*>(e));
        return false;
    }
    forms::Control* c = byObject.value(watched, nullptr);
    if (!c) return false;
    ControlView* cv = viewOf(c);
    if (!cv) return false;
    if (mouse) return mouseEvent(*cv, watched, static_cast<QMouseEvent*>(e));
    if (key && watched == cv->widget) return keyEvent(c, cv->widget, static_cast<QKeyEvent*>(e));
    if (type == QEvent::FocusIn && watched == cv->widget && !pushing) {
        if (form->activeControl() != c) call([&] { form->setActiveControl(c); });
    }
    return false;
}

// ---- The host -----------------------------------------------------------------------------

QtHost::QtHost(platform::Platform& platform) : platform_(platform)
{
    // The model decides when the program ends.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtHost::~QtHost()
{
    if (platform_.formHost() == this) platform_.setFormHost(nullptr);
    for (auto& [form, view] : views_) {
        view->detach();
        delete view->window;
        delete view;
    }
    views_.clear();
}

FormView* QtHost::find(const forms::Form& form) const
{
    auto it = views_.find(&form);
    return it == views_.end() ? nullptr : it->second;
}

FormView* QtHost::attach(forms::Form& form)
{
    auto* view = new FormView(*this, form);
    views_[&form] = view;
    view->build();
    return view;
}

void QtHost::release(FormView* view)
{
    for (auto it = views_.begin(); it != views_.end(); ++it) {
        if (it->second == view) {
            views_.erase(it);
            break;
        }
    }
    view->detach();
    if (view->window) {
        view->window->removeEventFilter(view);
        view->window->hide();
        view->window->deleteLater();
    }
    view->deleteLater();
}

void QtHost::formShown(forms::Form& form)
{
    FormView* view = find(form);
    if (!view) view = attach(form);
    view->flushPending();
    QMainWindow* w = view->window;
    {
        Counter p(view->pushing);
        if (!w->isVisible()) w->setWindowModality(form.modal() ? Qt::ApplicationModal : Qt::NonModal);
        w->setWindowTitle(form.caption());
        view->pushWindowGeometry();
        switch (form.windowState()) {
        case forms::vbMinimized: w->showMinimized(); break;
        case forms::vbMaximized: w->showMaximized(); break;
        default: w->show(); break;
        }
        w->raise();
        w->activateWindow();
    }
    view->pushFocus();
}

void QtHost::formHidden(forms::Form& form)
{
    FormView* view = find(form);
    if (!view) return;
    if (view->window) {
        Counter p(view->pushing);
        view->window->hide();
        view->window->setWindowModality(Qt::NonModal);
    }
    for (QEventLoop* loop : view->modalLoops) loop->exit(LoopFormHidden);
    // An unloaded form keeps no window: once the handler that unloaded it has returned, its
    // view goes (a form loaded again gets a new one when it is shown).
    QPointer<FormView> v(view);
    QMetaObject::invokeMethod(this, [this, v] {
        if (!v || !v->form) return;
        if (!v->form->loaded() && !v->form->visible() && v->modalLoops.empty()) release(v);
    }, Qt::QueuedConnection);
}

void QtHost::runModal(forms::Form& form)
{
    flushTexts();
    QPointer<FormView> view(find(form));
    while (!ended() && view && view->form == &form && form.visible()) {
        QEventLoop loop;
        view->modalLoops.push_back(&loop);
        ++runningModalLoops_;
        const int result = loop.exec();
        --runningModalLoops_;
        if (view) view->modalLoops.erase(std::remove(view->modalLoops.begin(), view->modalLoops.end(), &loop),
                                         view->modalLoops.end());
        if (result == LoopFormHidden) continue;
        if (result != LoopProgramEnded) ended_ = true;   // the application is quitting
        break;
    }
    if (ended()) throw platform::ProgramEnded();
}

void QtHost::doEvents()
{
    for (auto& [form, view] : views_) view->flushPending();
    flushTexts();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ended()) throw platform::ProgramEnded();
}

bool QtHost::ended() const { return ended_ || platform_.programEnded(); }

bool QtHost::guard(forms::Form& form, const std::function<void()>& call)
{
    forms::Form* f = &form;
    return guardImpl([f] { return f->caption(); }, call);
}

void QtHost::postTextFlush()
{
    if (textFlushPosted_) return;
    textFlushPosted_ = true;
    QMetaObject::invokeMethod(this, [this] {
        textFlushPosted_ = false;
        flushTexts();
    }, Qt::QueuedConnection);
}

void QtHost::flushTexts()
{
    for (auto& [form, view] : views_) {
        std::vector<ControlView*> due;
        for (auto& [c, cv] : view->views)
            if (cv->kind == Kind::TextBox && cv->dirty && !cv->inUserCall && c->visible()) due.push_back(cv.get());
        for (ControlView* cv : due) view->syncAll(*cv);
    }
}

bool QtHost::guardImpl(const std::function<QString()>& title, const std::function<void()>& call)
{
    if (ended()) return false;
    struct Depth {
        QtHost& h;
        explicit Depth(QtHost& h) : h(h) { ++h.callDepth_; }
        ~Depth()
        {
            if (--h.callDepth_ == 0) h.flushTexts();
        }
    } depth(*this);
    try {
        call();
        return true;
    } catch (const platform::ProgramEnded&) {
        endProgram();
    } catch (const rt::RuntimeError& e) {
        reportError(title, rt::numberedErrorText(e.number()));
    } catch (const std::exception& e) {
        reportError(title, QStringLiteral("Произошла ошибка: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(title, QStringLiteral("Произошла ошибка"));
    }
    return false;
}

void QtHost::reportError(const std::function<QString()>& title, const QString& text)
{
    try {
        platform_.msgBox(text, rt::vbOKOnly + rt::vbCritical, title());
    } catch (const platform::ProgramEnded&) {
        endProgram();
    } catch (...) {
    }
}

void QtHost::endProgram()
{
    const bool first = !ended_;
    ended_ = true;
    for (auto& [form, view] : views_) {
        for (QEventLoop* loop : view->modalLoops) loop->exit(LoopProgramEnded);
        if (first && view->window) view->window->hide();
    }
    // Quit the application's own loop too, when one runs beneath our modal loops.
    if (QThread::currentThread()->loopLevel() > runningModalLoops_) QCoreApplication::exit(0);
}

QMainWindow* QtHost::window(const forms::Form& form)
{
    FormView* view = find(form);
    if (!view) return nullptr;
    view->flushPending();
    return view->window;
}

QWidget* QtHost::widget(const forms::Control& control)
{
    FormView* view = find(control.form());
    if (!view) return nullptr;
    ControlView* cv = view->ready(control);
    return cv ? cv->widget.data() : nullptr;
}

QTimer* QtHost::timer(const forms::Timer& timer)
{
    FormView* view = find(timer.form());
    if (!view) return nullptr;
    ControlView* cv = view->ready(timer);
    return cv ? cv->timer.data() : nullptr;
}

QAction* QtHost::action(const forms::MenuItem& item)
{
    FormView* view = find(item.form());
    if (!view) return nullptr;
    ControlView* cv = view->ready(item);
    return cv ? cv->action.data() : nullptr;
}

} // namespace view
