#include "view/FormView.h"

#include "platform/NoticeStrip.h"
#include "runtime/Runtime.h"
#include "view/Keys.h"
#include "view/TextMapping.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace view {

namespace {

bool consumesMouse(Kind k)
{
    return k == Kind::Label || k == Kind::PictureBox || k == Kind::Image || k == Kind::Frame;
}

bool isContainerKind(Kind k) { return k == Kind::PictureBox || k == Kind::Frame; }

} // namespace

// ---- Widgets → model ----------------------------------------------------------------------

bool EventRouter::takeRowChoice(ControlView& cv, bool fromPress, bool alreadySelected)
{
    const bool report = fromPress ? !cv.press.reported : !alreadySelected;
    cv.press.reported = true;
    return report;
}

void EventRouter::sizeRequested(QSize clientSize)
{
    requestedSizes_.append(clientSize);
    while (requestedSizes_.size() > 4) requestedSizes_.removeFirst();
}

void EventRouter::listRowChosen(forms::Control* c, int row, bool fromPress)
{
    ControlView* cv = v_.viewOf(c);
    if (v_.pushing() || !cv) return;
    auto* l = static_cast<forms::ListControl*>(c);
    if (cv->kind == Kind::ListBox && static_cast<forms::ListBox*>(c)->multiSelect) return;
    if (row < 0 || row >= l->listCount()) return;
    if (!takeRowChoice(*cv, fromPress, row == l->listIndex())) return;
    auto choose = [c, cv, row] {
        switch (cv->kind) {
        case Kind::ListBox: static_cast<forms::ListBox*>(c)->userSelected(row); break;
        case Kind::DirList: static_cast<forms::DirList*>(c)->setListIndex(row); break;
        case Kind::FileList: static_cast<forms::FileList*>(c)->setListIndex(row); break;
        default: break;
        }
    };
    if (ControlView* after = v_.userCall(c, choose)) v_.syncAll(*after);
}

bool EventRouter::mouseEvent(ControlView& cv, QObject* watched, QMouseEvent* e)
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
        cv.press.reported = false;
        cv.press.afterDoubleClick = false;
        const int b = mouseButton(e->button());
        alive = v_.userCall(c, [&] { if (c->MouseDown) c->MouseDown(b, shift, x, y); });
        break;
    }
    case QEvent::MouseButtonDblClick: {
        cv.press.reported = false;
        if (consume) {
            cv.press.afterDoubleClick = true;
            alive = v_.userCall(c, [&] { forms::fire(c->DblClick); });
        } else {
            const int b = mouseButton(e->button());
            alive = v_.userCall(c, [&] { if (c->MouseDown) c->MouseDown(b, shift, x, y); });
        }
        break;
    }
    case QEvent::MouseMove: {
        const int b = mouseButtons(e->buttons());
        alive = v_.userCall(c, [&] { if (c->MouseMove) c->MouseMove(b, shift, x, y); });
        break;
    }
    case QEvent::MouseButtonRelease: {
        const int b = mouseButton(e->button());
        const bool inside = w->rect().contains(pos);
        const bool afterDouble = cv.press.afterDoubleClick;
        cv.press.afterDoubleClick = false;
        alive = v_.userCall(c, [&] { if (c->MouseUp) c->MouseUp(b, shift, x, y); });
        if (alive && consume && inside && !afterDouble && e->button() != Qt::NoButton)
            alive = v_.userCall(c, [&] { forms::fire(c->Click); });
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

void EventRouter::scrollByWheel(QScrollBar* bar, QWheelEvent* e)
{
    // A notch moves the panel by the wheel's lines of small changes, and at least by the
    // bar's wheel step, which a panel of rows sets to a row. The bar's own page (the track,
    // Page Up and Page Down) stays its large change.
    const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    if (delta == 0) return;
    int notches = delta / 120;
    if (notches == 0) notches = delta > 0 ? 1 : -1;
    const forms::Control* model = v_.controlOf(bar);
    const int least =
        model && model->kind() == Kind::ScrollBar ? static_cast<const forms::ScrollBar*>(model)->wheelStep : 1;
    const int step = std::max(QApplication::wheelScrollLines() * bar->singleStep(), least);
    bar->setValue(bar->value() - (e->inverted() ? -notches : notches) * step);
}

bool EventRouter::wheelEvent(ControlView& cv, QWheelEvent* e)
{
    // The wheel over a scroll bar of the model moves it as over the panel it scrolls.
    if (cv.kind == Kind::ScrollBar) {
        scrollByWheel(static_cast<QScrollBar*>(cv.widget.data()), e);
        e->accept();
        return true;
    }
    // A closed drop-down changes its choice by the wheel only while it has the focus: one the
    // mouse merely passes over must not change a setting unseen. Its wheel, and the wheel over
    // a frame or picture box, scrolls the panel: the vertical scroll bar of the nearest
    // container that has one.
    const bool dropDown = cv.kind == Kind::ComboBox || cv.kind == Kind::DriveList;
    if (dropDown && cv.widget->hasFocus()) return false;
    if (!dropDown && !isContainerKind(cv.kind)) return false;
    for (QWidget* area = dropDown ? cv.widget->parentWidget() : cv.widget.data(); area; area = area->parentWidget()) {
        for (QObject* o : area->children()) {
            auto* bar = qobject_cast<QScrollBar*>(o);
            if (!bar || bar->orientation() != Qt::Vertical || !bar->isVisible() || !bar->isEnabled() ||
                !v_.controlOf(bar))
                continue;
            scrollByWheel(bar, e);
            e->accept();
            return true;
        }
        if (area == v_.client()) break;
    }
    if (!dropDown) return false;
    e->accept();                 // the drop-down keeps its choice
    return true;
}

bool EventRouter::formMouseEvent(QMouseEvent* e)
{
    forms::Form* form = v_.form();
    const QPoint pos = e->position().toPoint();
    QWidget* child = v_.client()->childAt(pos);
    if (child && child->isEnabled()) return true;   // passed on by a control
    const int x = toTwips(pos.x() - v_.clientShift()), y = toTwips(pos.y());
    const int shift = shiftMask(e->modifiers());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const int b = mouseButton(e->button());
        v_.call([&] { if (form && form->MouseDown) form->MouseDown(b, shift, x, y); });
        break;
    }
    case QEvent::MouseMove: {
        const int b = mouseButtons(e->buttons());
        v_.call([&] { if (form && form->MouseMove) form->MouseMove(b, shift, x, y); });
        break;
    }
    case QEvent::MouseButtonRelease: {
        const int b = mouseButton(e->button());
        v_.call([&] { if (form && form->MouseUp) form->MouseUp(b, shift, x, y); });
        break;
    }
    default: break;
    }
    e->accept();
    return true;
}

forms::CommandButton* EventRouter::buttonFor(bool isDefault) const
{
    if (!v_.form()) return nullptr;
    for (forms::Control* c : v_.form()->controls()) {
        if (c->kind() != Kind::CommandButton || !c->visible() || !c->enabled()) continue;
        auto* b = static_cast<forms::CommandButton*>(c);
        if (isDefault ? b->isDefault : b->isCancel) return b;
    }
    return nullptr;
}

bool EventRouter::keyEvent(forms::Control* target, QWidget* receiver, QKeyEvent* e)
{
    ControlView* cv = target ? v_.viewOf(target) : nullptr;
    const quint64 serial = cv ? cv->serial : 0;
    QPointer<QWidget> w(receiver);
    auto gone = [&] {
        if (!v_.form() || !w) return true;
        if (!target) return false;
        ControlView* now = v_.viewOf(target);
        return !now || now->serial != serial;
    };
    const int code = virtualKey(e->key(), e->modifiers());
    const int shift = shiftMask(e->modifiers());
    if (e->type() == QEvent::KeyPress) {
        int result = code;
        if (code) {
            v_.call([&] { result = v_.form()->keyDown(target, code, shift); });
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
                v_.call([&] { b->press(); });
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
            v_.call([&] { typed = v_.form()->keyPress(target, ascii); });
            if (gone()) return true;
            if (typed == 0) { e->accept(); return true; }
            if (typed != ascii) {
                if (w.data() != v_.window()) {
                    QKeyEvent changed(QEvent::KeyPress, e->key(), e->modifiers(), keyAsciiText(typed),
                                      e->isAutoRepeat(), ushort(e->count()));
                    static_cast<QObject*>(w.data())->event(&changed);
                }
                e->accept();
                return true;
            }
        }
    } else if (code && !e->isAutoRepeat()) {
        v_.call([&] { v_.form()->keyUp(target, code, shift); });
        if (gone()) return true;
    }
    if (w.data() == v_.window()) return false;   // the window's own keys go on as usual
    // The control takes the key itself, so it never travels on to the frames around it.
    static_cast<QObject*>(w.data())->event(e);
    e->accept();
    return true;
}

bool EventRouter::tellReturn()
{
    forms::Form* form = v_.form();
    if (!form || awaySeen_ == v_.host().timesAway()) return true;
    if (!v_.hostIdle()) return false;
    awaySeen_ = v_.host().timesAway();
    v_.call([&] { form->userActivated(); });
    return true;
}

void EventRouter::clientSized(QSize outer)
{
    QMainWindow* window = v_.window();
    forms::Form* form = v_.form();
    if (v_.pushing() || !form || !window || !window->isVisible() || window->isMinimized()) return;
    const QSize clientSize(outer.width(), outer.height() - v_.menuHeight());
    // The size the model has already: whatever was asked before it is settled.
    if (clientSize == QSize(toPixels(form->scaleWidth()), toPixels(form->scaleHeight()))) {
        requestedSizes_.clear();
        return;
    }
    // The window system confirming a size the view asked for on the model's behalf, on
    // its way to the latest one: that and the requests before it are done.
    if (const qsizetype at = requestedSizes_.indexOf(clientSize); at >= 0) {
        requestedSizes_.remove(0, at + 1);
        return;
    }
    // The user's size: it supersedes every request still on its way.
    requestedSizes_.clear();
    const int width = toTwips(clientSize.width()) + form->frameWidth();
    const int height = toTwips(clientSize.height()) + form->frameHeight();
    // In the normal state the window stands where the window system has it now (a move
    // may come with the new size, its own event still on the way); maximised, the model
    // keeps the normal place.
    const bool normal = !window->isMaximized() && !window->isFullScreen();
    const int left = normal && window->x() != toPixels(form->left()) ? toTwips(window->x()) : form->left();
    const int top = normal && window->y() != toPixels(form->top()) ? toTwips(window->y()) : form->top();
    v_.call([&] { form->move(left, top, width, height); });
    v_.sizedByUser(outer);
}

bool EventRouter::windowEvent(QEvent* e)
{
    QMainWindow* window = v_.window();
    forms::Form* form = v_.form();
    switch (e->type()) {
    case QEvent::Close:
        if (v_.host().ended() || !form) return false;
        e->ignore();
        v_.call([&] { form->userClosed(); });
        return true;
    case QEvent::Show:
        // The window manager mapped a minimised window again (the user restored it) and Qt
        // still holds it minimised: it is in the normal state, which the model learns from the
        // state change this sends.
        if (e->spontaneous() && !v_.pushing() && form && window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        return false;
    case QEvent::WindowActivate:
        // The user coming back to the window from another program. Not the window's first
        // show, nor a box of the program's own closing over it: the program was active all
        // along. A return while a handler runs is told once it has returned.
        if (!v_.pushing() && !tellReturn()) v_.host().returnSeen();
        return false;
    case QEvent::WindowStateChange: {
        if (v_.pushing() || !form) return false;
        const Qt::WindowStates s = window->windowState();
        if (form->borderStyle != 2 && (s & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            // A window of fixed border cannot be minimised or maximised, though some window
            // managers offer it anyway: it comes back as it was (a minimised modal dialog would
            // leave the program blocked with nothing to click).
            QMetaObject::invokeMethod(window, [w = QPointer<QMainWindow>(window)] { if (w) w->showNormal(); },
                                      Qt::QueuedConnection);
            return false;
        }
        const forms::WindowState state = s.testFlag(Qt::WindowMinimized) ? forms::vbMinimized
                                       : s.testFlag(Qt::WindowMaximized) ? forms::vbMaximized
                                                                          : forms::vbNormal;
        if (state != form->windowState()) v_.call([&] { form->setWindowState(state); });
        return false;
    }
    case QEvent::ContentsRectChange: {
        // The window keeps a strip below its pages, or gives it back (a notice). Measured for a
        // size being delivered, it is taken in now, and the pages are laid out for that size with
        // it once; where that size is the program's own, the window grows or shrinks by the
        // strip's change, so that the pages keep the height the model gave them.
        if (window && window->property(platform::StripWithSize).toBool()) {
            const bool ours = v_.pushing();
            v_.takeStrip();
            if (ours)
                QMetaObject::invokeMethod(this, [this] { v_.pushWindowGeometry(); }, Qt::QueuedConnection);
            return false;
        }
        // A notice come or gone: the pages are laid out in the client area left, once control is
        // back in the event loop (a notice may come in the middle of a handler).
        QMetaObject::invokeMethod(
            this,
            [this] {
                QMainWindow* w = v_.window();
                if (!w) return;
                v_.takeStrip();
                clientSized(w->size());
            },
            Qt::QueuedConnection);
        return false;
    }
    case QEvent::Resize:
        // Qt tells a change of the contents margins with a resize to the same size first: the
        // strip measured for a size being delivered is taken in with that size, just after.
        if (window && window->property(platform::StripWithSize).toBool()) return false;
        clientSized(static_cast<QResizeEvent*>(e)->size());
        return false;
    case QEvent::Move: {
        if (v_.pushing() || !form || !window->isVisible() || window->isMinimized() || window->isMaximized())
            return false;
        const QPoint at = window->pos();
        if (at == QPoint(toPixels(form->left()), toPixels(form->top()))) return false;
        const int left = toTwips(at.x()), top = toTwips(at.y());
        v_.call([&] { form->move(left, top); });
        return false;
    }
    default:
        return false;
    }
}

bool EventRouter::eventFilter(QObject* watched, QEvent* e)
{
    if (!v_.form()) return false;
    const QEvent::Type type = e->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (watched == v_.window()) {
        if (key) return keyEvent(nullptr, v_.window(), static_cast<QKeyEvent*>(e));
        return windowEvent(e);
    }
    if (watched == v_.client()) {
        if (mouse) return formMouseEvent(static_cast<QMouseEvent*>(e));
        return false;
    }
    forms::Control* c = v_.controlOf(watched);
    if (!c) return false;
    ControlView* cv = v_.viewOf(c);
    if (!cv) return false;
    if (mouse) return mouseEvent(*cv, watched, static_cast<QMouseEvent*>(e));
    if (type == QEvent::Wheel && watched == cv->widget) return wheelEvent(*cv, static_cast<QWheelEvent*>(e));
    if (key && watched == cv->widget) return keyEvent(c, cv->widget, static_cast<QKeyEvent*>(e));
    // A list whose frame was hidden gets the rows it waited for as it shows.
    if (type == QEvent::Show && watched == cv->widget && cv->dirty && !cv->inUserCall && ListPush::isList(cv->kind) &&
        c->visible())
        v_.syncListContent(*cv);
    // So does a text box whose widget kept a long text the model let go of.
    if (type == QEvent::Show && watched == cv->widget && cv->dirty && !cv->inUserCall && c->visible() &&
        v_.holdsTextLeft(*cv))
        v_.syncAll(*cv);
    if (type == QEvent::FocusIn && watched == cv->widget && !v_.pushing()) {
        if (v_.form()->activeControl() != c) v_.call([&] { v_.form()->setActiveControl(c); });
    }
    return false;
}

} // namespace view
