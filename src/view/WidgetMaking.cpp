/*
 * Builds the view of one control: a widget for most kinds, a QTimer for a timer, and a menu or
 * action for a menu item, all recorded in a ControlView that views_ owns. The signal handlers
 * connected here carry user actions into the model through call or userCall, and they do nothing
 * while pushing_ is set, since the view itself is then writing those widgets. Each handler looks
 * the control's view up again with viewOf before using it, because a model handler may remove the
 * control. Where a widget may now show a state the model did not take, the view returned by
 * userCall is checked and syncAll writes the model's values back. pasteAccepted lets the model
 * decide on text pasted or dropped into the editors made here.
 */
#include "view/FormView.h"

#include "view/TextMapping.h"
#include "view/Widgets.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>
#include <limits>
#include <optional>

namespace view {

namespace {

// Runs a call from the event loop, once the events posted before it of a higher priority are
// handled, then goes.
class LaterCall : public QObject {
public:
    explicit LaterCall(std::function<void()> call) : call_(std::move(call)) {}
    bool event(QEvent* e) override
    {
        // Only the posted QEvent::User runs the call; every other event goes on to QObject.
        if (e->type() != QEvent::User) return QObject::event(e);
        // The call is moved onto the stack first. deleteLater deletes this object only once
        // control is back in the event loop, and the call runs from its own copy, so it runs at
        // most once.
        const std::function<void()> call = std::move(call_);
        deleteLater();
        call();
        return true;
    }
private:
    std::function<void()> call_;
};

// A single-line editor's text is the box's text, so its offsets need no mapping. selectionStart is
// the lower end whichever way the user dragged; with no selection, the result is the caret with
// length 0.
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

} // namespace

// Asks the model whether a paste or drop into the text box c may happen. It first turns the
// editor's text and offsets, and those of the text box a drag was taken from, into model text and
// model offsets. The result is true only when call returned true, the model accepted, and this
// FormView and the control's view both still exist.
bool FormView::pasteAccepted(forms::Control* c, const Insert& insert)
{
    // Widget offsets and text as the model's: a multi-line editor holds one "\n" a line break.
    auto modelText = [](const forms::TextBox& box, const QString& text) {
        return box.multiLine ? fromWidgetText(text) : text;
    };
    auto modelRange = [this](const forms::TextBox& box, int start, int end, int& modelStart, int& modelLength) {
        // An editor in step with its box maps through its lines, without a look at the whole text.
        ControlView* v = viewOf(&box);
        auto* edit = v ? qobject_cast<QPlainTextEdit*>(v->widget.data()) : nullptr;
        const bool inStep = edit && v->sync.inStep(box.revision()) && v->sync.matches(*edit->document());
        // A single-line box's offsets are already model offsets. A multi-line one maps through its
        // editor sync when the sync matches the box's revision and document, and otherwise through
        // the whole text: for "a\r\nb", widget range 1..2 becomes start 1, length 2.
        const ModelSelection sel = !box.multiLine ? ModelSelection{start, end - start}
                                   : inStep       ? v->sync.toModelSelection(*edit->document(), start, end)
                                                  : toModelSelection(box.text(), start, end);
        modelStart = sel.start;
        modelLength = sel.length;
    };
    auto* box = static_cast<forms::TextBox*>(c);
    forms::TextBox::Insertion in;
    in.text = modelText(*box, insert.text);
    modelRange(*box, insert.start, insert.end, in.start, in.replaced);
    // The widget a drag came from counts only when controlOf finds a text box for it; that box's
    // range is then mapped in the same way.
    forms::Control* from = insert.movedFrom ? controlOf(insert.movedFrom) : nullptr;
    if (from && from->kind() == Kind::TextBox) {
        in.movedFrom = static_cast<forms::TextBox*>(from);
        modelRange(*in.movedFrom, insert.movedStart, insert.movedEnd, in.movedStart, in.movedLength);
    }
    if (insert.dropped) {
        // For a drop, the model gets a way to tell the user later: the message runs from the event
        // loop through a LaterCall and call, and only while this FormView still exists.
        in.tellLater = [self = QPointer<FormView>(this)](std::function<void()> tell) {
            // After the events the drag leaves behind (its button release, re-sent to the
            // window): a box opened before them holds them back, and the box that dragged
            // believes its button still down.
            auto* later = new LaterCall([self, tell] {
                if (self) self->call(tell);
            });
            QCoreApplication::postEvent(later, new QEvent(QEvent::User), Qt::LowEventPriority);
        };
    }
    bool accepted = false;
    // The model decides (and tells the user why not); the box may have gone meanwhile.
    QPointer<FormView> self(this);
    // The model's handler may destroy this FormView or the control, so both are checked again
    // after the call.
    const bool returned = call([&] { accepted = box->userPasting(in); });
    return returned && accepted && self && viewOf(c);
}

ControlView* FormView::create(forms::Control& c)
{
    // The ControlView is filled in here and moved into views_ only at the end; every widget starts
    // as a child of client_.
    auto owned = std::make_unique<ControlView>();
    ControlView& cv = *owned;
    cv.control = &c;
    cv.kind = c.kind();
    cv.serial = nextSerial_++;
    c.observer = this;
    forms::Control* cp = &c;
    QWidget* parent = client_;

    switch (cv.kind) {
    case Kind::TextBox: {
        auto& t = static_cast<forms::TextBox&>(c);
        if (t.multiLine) {
            auto* e = new TextEdit(parent);
            e->accepts = [this, cp](const Insert& insert) { return pasteAccepted(cp, insert); };
            e->setTabChangesFocus(true);
            // Bit 1 of scrollBars is the horizontal bar and bit 2 the vertical. With 1, lines do
            // not wrap and scroll sideways; with 2, only the vertical bar shows when needed; with
            // 3, both show. With 0, lines wrap at the widget's width and no bar shows.
            e->setLineWrapMode((t.scrollBars & 1) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            e->setVerticalScrollBarPolicy((t.scrollBars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((t.scrollBars & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            cv.widget = e;
            cv.viewport = e->viewport();
            // Each change of the editor's text is taken as it comes, in the box's terms; the box
            // takes it once the editor has told its text changed (its caret moved by then).
            QObject::connect(e->document(), &QTextDocument::contentsChange, e,
                             [this, cp](int position, int removed, int added) {
                ControlView* v = viewOf(cp);
                if (!v) return;
                auto* box = static_cast<forms::TextBox*>(cp);
                // The view's own pushes tell the box nothing: the push counts the text afresh.
                if (pushing_ || !v->sync.inStep(box->revision())) {
                    v->sync.lose();
                    return;
                }
                auto* ed = static_cast<QPlainTextEdit*>(v->widget.data());
                v->sync.documentChanged(*ed->document(), *box, position, removed, added);
            });
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, cp] {
                ControlView* v = viewOf(cp);
                if (pushing_ || !v) return;
                auto* ed = static_cast<QPlainTextEdit*>(v->widget.data());
                auto* box = static_cast<forms::TextBox*>(cp);
                const QTextCursor cur = ed->textCursor();
                // The revision the box should reach if it takes exactly this user edit. Any other
                // revision afterwards means the text was changed again or the edit was not taken.
                const quint64 next = box->revision() + 1;
                if (const std::optional<EditorSync::Edit> edit = v->sync.takePending()) {
                    // The caret is mapped through the sync after the change, so a CR LF before it
                    // counts as two characters.
                    const ModelSelection sel = v->sync.toModelSelection(*ed->document(), cur.anchor(), cur.position());
                    // Only the lines' looks changed (an input method composing): the text is as it was.
                    if (edit->removed == 0 && edit->text.isEmpty()) {
                        call([&] { box->userSelected(sel.start, sel.length); });
                        return;
                    }
                    // Only the changed span goes to the model (where, how many characters removed,
                    // the new text), not the whole text.
                    v = userCall(cp, [&] { box->userReplaced(edit->at, edit->removed, edit->text, sel.start, sel.length); });
                    // A handler that set the text again has the view push it.
                    if (v && box->revision() == next) v->sync.advance(next);
                    else if (v) v->sync.lose();
                    return;
                }
                // A change the sync could not follow: the whole texts compared.
                const QString shown = plainEditText(ed);
                const QString model = applyWidgetEdit(box->text(), shown);
                const ModelSelection sel = toModelSelection(model, cur.anchor(), cur.position());
                if (model == box->text()) {
                    call([&] { box->userSelected(sel.start, sel.length); });
                } else {
                    v = userCall(cp, [&] { box->userEdited(model, sel.start, sel.length); });
                    // There is no reset when the control has gone or the model's text moved past
                    // this edit.
                    if (!v || box->revision() != next) return;
                }
                // The sync starts again only when the editor and the model agree, so that the next
                // edit can be followed piece by piece.
                if (toWidgetText(box->text()) == shown) v->sync.reset(*ed->document(), box->text(), box->revision());
            });
            auto selected = [this, cp] {
                ControlView* v = viewOf(cp);
                if (pushing_ || !v) return;
                auto* ed = static_cast<QPlainTextEdit*>(v->widget.data());
                auto* box = static_cast<forms::TextBox*>(cp);
                // While an edit is on its way the model's text is not the editor's yet.
                if (v->sync.pending()) return;
                const QTextCursor cur = ed->textCursor();
                // An out-of-step sync is reset when the editor shows the model's text. When the
                // two differ, no selection is sent, as the offsets would not fit the model's text.
                if (!v->sync.inStep(box->revision()) || !v->sync.matches(*ed->document())) {
                    const QString shown = plainEditText(ed);
                    if (toWidgetText(box->text()) != shown) return;
                    v->sync.reset(*ed->document(), box->text(), box->revision());
                }
                const ModelSelection sel = v->sync.toModelSelection(*ed->document(), cur.anchor(), cur.position());
                call([&] { box->userSelected(sel.start, sel.length); });
            };
            QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, e, selected);
            QObject::connect(e, &QPlainTextEdit::selectionChanged, e, selected);
        } else {
            auto* e = new LineEdit(parent);
            e->accepts = [this, cp](const Insert& insert) { return pasteAccepted(cp, insert); };
            // Raised to the largest int, so the editor itself cuts no text short.
            e->setMaxLength(std::numeric_limits<int>::max());
            cv.widget = e;
            // textEdited comes only from the user's editing, not from setText. The text is handed
            // over as it is, with the selection read after the edit.
            QObject::connect(e, &QLineEdit::textEdited, e, [this, cp](const QString& text) {
                ControlView* v = viewOf(cp);
                if (pushing_ || !v) return;
                int start = 0, length = 0;
                lineEditSelection(static_cast<QLineEdit*>(v->widget.data()), start, length);
                auto* box = static_cast<forms::TextBox*>(cp);
                userCall(cp, [&] { box->userEdited(text, start, length); });
            });
            auto selected = [this, cp] {
                ControlView* v = viewOf(cp);
                if (pushing_ || !v) return;
                auto* ed = static_cast<QLineEdit*>(v->widget.data());
                auto* box = static_cast<forms::TextBox*>(cp);
                // A caret move while the widget's text differs from the model's sends nothing.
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
            // multiSelect 0 gives single selection, 1 toggles a row on each click, and 2 extends
            // the selection with Shift and Ctrl.
            w->setSelectionMode(multi == 0 ? QAbstractItemView::SingleSelection
                                : multi == 1 ? QAbstractItemView::MultiSelection
                                             : QAbstractItemView::ExtendedSelection);
        } else {
            w->setSelectionMode(QAbstractItemView::SingleSelection);
        }
        cv.widget = w;
        cv.viewport = w->viewport();
        // A change of the current row and a press both go to events_.listRowChosen; the flag tells
        // a press apart.
        QObject::connect(w, &QListWidget::currentRowChanged, w, [this, cp](int row) {
            events_.listRowChosen(cp, row, false);
        });
        QObject::connect(w, &QAbstractItemView::pressed, w, [this, cp](const QModelIndex& index) {
            events_.listRowChosen(cp, index.row(), true);
        });
        QObject::connect(w, &QListWidget::itemSelectionChanged, w, [this, cp] {
            ControlView* v = viewOf(cp);
            if (pushing_ || !v || v->kind != Kind::ListBox) return;
            auto* lb = static_cast<forms::ListBox*>(cp);
            // Only multi-select list boxes report their selection row by row here; single-select
            // ones rely on the row signals above.
            if (!lb->multiSelect) return;
            for (int i = 0; i < lb->listCount(); ++i) {
                // The view is looked up again for each row, because a handler run by setSelected
                // may remove the control; the loop stops as soon as a call returns no view.
                v = viewOf(cp);
                if (!v) return;
                auto* lw = static_cast<QListWidget*>(v->widget.data());
                // Rows the widget lacks count as unselected.
                const bool on = i < lw->count() && lw->item(i)->isSelected();
                if (on != lb->selected(i)) {
                    if (!userCall(cp, [&] { lb->setSelected(i, on); })) return;
                }
            }
        });
        QObject::connect(w, &QListWidget::itemDoubleClicked, w, [this, cp](QListWidgetItem* item) {
            ControlView* v = viewOf(cp);
            if (pushing_ || !v) return;
            const int row = static_cast<QListWidget*>(v->widget.data())->row(item);
            if (v->kind == Kind::DirList) {
                auto* d = static_cast<forms::DirList*>(cp);
                if (row >= 0 && row < d->listCount()) {
                    const QString folder = d->list(row);
                    QString base = d->path();
                    // A double-clicked folder row opens that folder: with path "/data" and row
                    // "src", the new path is "/data/src". DblClick fires afterwards, unless that
                    // call returned no view.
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
        // The wheel never gives a drop-down the focus: a closed one without the focus leaves
        // the wheel to the panel it lies on (Events.cpp).
        w->setFocusPolicy(Qt::StrongFocus);
        w->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cv.widget = w;
        // activated comes only from the user's choice. Indices outside the list or the drive list
        // are ignored, and syncAll afterwards shows what the model holds, which may differ from
        // the row picked.
        QObject::connect(w, &QComboBox::activated, w, [this, cp](int index) {
            ControlView* v = viewOf(cp);
            if (pushing_ || !v) return;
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
            if (pushing_ || !viewOf(cp)) return;
            auto* cb = static_cast<forms::CheckBox*>(cp);
            // The click flips 0 to 1 and any other value, such as 2, to 0. Qt has already toggled
            // the box, so syncAll shows the model's value instead.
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
            if (pushing_ || !viewOf(cp)) return;
            auto* ob = static_cast<forms::OptionButton*>(cp);
            // A click asks only for true; syncAll then shows what the model set on this button.
            if (ControlView* v = userCall(cp, [&] { ob->setValue(true); })) syncAll(*v);
        });
        break;
    }
    case Kind::CommandButton: {
        auto* w = new FaceButton(parent);
        w->setAutoDefault(false);
        cv.widget = w;
        QObject::connect(w, &QPushButton::clicked, w, [this, cp] {
            if (pushing_ || !viewOf(cp)) return;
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
        cv.widget = new FrameWidget(parent);
        break;
    }
    case Kind::Timer: {
        // The QTimer is a child of this FormView and has no widget.
        auto* t = new QTimer(this);
        cv.timer = t;
        QObject::connect(t, &QTimer::timeout, this, [this, cp] {
            ControlView* v = viewOf(cp);
            // Ticks stop reaching the model once the control's view is gone or the form is no
            // longer loaded.
            if (!v || !form_ || !form_->loaded()) return;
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
                if (pushing_ || !viewOf(cp)) return;
                userCall(cp, [&] { forms::fire(cp->Click); });
            });
        };
        if (!m.parentMenu()) {
            auto* menu = new QMenu(m.caption(), window_);
            // After the elements of the same array that are already there.
            QAction* before = nullptr;
            // An element of a control array goes before the first top-level menu of another name
            // listed between the array's earlier elements and this one. With File, Win(0), Help,
            // Win(1), the menu Win(1) goes before Help.
            if (m.index() >= 0) {
                bool after = false;
                for (forms::Control* o : form_->controls()) {
                    if (o == &c) break;
                    if (o->kind() == Kind::Menu && o->name() == m.name()) after = true;
                    else if (after && o->kind() == Kind::Menu && !static_cast<forms::MenuItem*>(o)->parentMenu()) {
                        if (ControlView* ov = viewOf(o)) before = ov->action;
                        break;
                    }
                }
            }
            QMenuBar* bar = window_->menuBar();
            if (before) bar->insertMenu(before, menu);
            else bar->addMenu(menu);
            cv.menu = menu;
            cv.action = menu->menuAction();
            addDropDown(menu);
        } else {
            ControlView* pv = viewOf(m.parentMenu());
            if (!pv || !pv->action) break;
            // The parent's drop-down is made when its first child item is added.
            if (!pv->menu) {
                pv->menu = new QMenu(window_);
                pv->action->setMenu(pv->menu);
                addDropDown(pv->menu);
            }
            auto* a = new QAction(m.caption(), pv->menu);
            // Run-time elements of an array stand after the array's other elements.
            QAction* before = nullptr;
            // Element 0 and items outside arrays are appended. A later element goes right after
            // the last action of its array: with Win(0), Win(1), Exit, the item Win(2) lands
            // before Exit, and it is appended when nothing follows Win(1).
            if (m.index() > 0) {
                const QList<QAction*> actions = pv->menu->actions();
                int last = -1;
                for (int i = 0; i < actions.size(); ++i) {
                    const forms::Control* o = byObject_.value(actions[i], nullptr);
                    if (o && o->name() == m.name()) last = i;
                }
                if (last >= 0 && last + 1 < actions.size()) before = actions[last + 1];
            }
            pv->menu->insertAction(before, a);
            cv.action = a;
            QObject::connect(a, &QAction::triggered, a, [this, cp] {
                if (pushing_ || !viewOf(cp)) return;
                // Qt turned a checkable item's check over before telling of the click; the
                // item shows what the model holds after it (a mode not entered stays unchecked).
                if (ControlView* after = userCall(cp, [&] { forms::fire(cp->Click); })) syncAll(*after);
            });
        }
        // byObject_ maps the action back to its control; the array search above reads it.
        if (cv.action) byObject_.insert(cv.action, &c);
        break;
    }
    case Kind::ScrollBar: {
        auto& s = static_cast<forms::ScrollBar&>(c);
        auto* w = new QScrollBar(s.vertical ? Qt::Vertical : Qt::Horizontal, parent);
        cv.widget = w;
        QObject::connect(w, &QScrollBar::valueChanged, w, [this, cp](int value) {
            ControlView* v = viewOf(cp);
            if (pushing_ || !v) return;
            auto* sb = static_cast<forms::ScrollBar*>(cp);
            // Scroll fires only while the thumb is held down, after the value is set; syncAll then
            // shows the model's value.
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
            if (pushing_ || !v || !item) return;
            auto* lv = static_cast<forms::ListView*>(cp);
            // The model's list view counts rows from 1, and a row outside 1..count is ignored.
            // EventRouter::takeRowChoice decides, from whether the row came from a press and
            // whether it is already selected, whether select runs.
            const int i = static_cast<QTreeWidget*>(v->widget.data())->indexOfTopLevelItem(item) + 1;
            if (i < 1 || i > lv->count()) return;
            if (!EventRouter::takeRowChoice(*v, fromPress, i == lv->selectedIndex())) return;
            userCall(cp, [&] { lv->select(i); });
        };
        QObject::connect(w, &QTreeWidget::currentItemChanged, w,
                         [chosen](QTreeWidgetItem* item, QTreeWidgetItem*) { chosen(item, false); });
        QObject::connect(w, &QTreeWidget::itemPressed, w,
                         [chosen](QTreeWidgetItem* item, int) { chosen(item, true); });
        QObject::connect(w, &QTreeWidget::itemDoubleClicked, w, [this, cp](QTreeWidgetItem*, int) {
            if (pushing_ || !viewOf(cp)) return;
            userCall(cp, [&] { forms::fire(cp->DblClick); });
        });
        break;
    }
    }

    if (cv.widget) {
        // The widget is named with the control's full name and tracked, together with its viewport
        // where the kind has one.
        cv.widget->setObjectName(c.fullName());
        track(cv, cv.widget);
        if (cv.viewport) track(cv, cv.viewport);
        // Labels, images and frames never take the focus. A picture box takes it when clicked
        // and holds it itself: a click on a picture button (an editor tab, a toolbar's button)
        // takes the keys away from the text boxes, so that the keys typed next reach no box out
        // of sight; the form still sees them first (its hot keys work).
        if (cv.kind == Kind::PictureBox) cv.widget->setFocusPolicy(Qt::ClickFocus);
        else if (cv.kind == Kind::Label || cv.kind == Kind::Image || cv.kind == Kind::Frame)
            cv.widget->setFocusPolicy(Qt::NoFocus);
        // Every widget starts hidden; nothing here shows it.
        cv.widget->hide();
    }
    ControlView* result = owned.get();
    // views_ takes ownership; the pointer returned stays valid while the entry stays in views_.
    views_[&c] = std::move(owned);
    return result;
}

} // namespace view
