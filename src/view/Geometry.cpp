#include "view/FormView.h"

#include "view/DialogWatch.h"
#include "view/Keys.h"
#include "view/TextMapping.h"
#include "view/X11Window.h"

#include "platform/NoticeStrip.h"

#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace view {

namespace {

// Labels and images are drawn on their container's surface: beneath every windowed control
// of the same container, whatever their order.
bool windowless(Kind k) { return k == Kind::Label || k == Kind::Image; }

// The stacking of the controls of one container, bottom first: the windowless ones beneath
// the windowed ones; within each layer by the model's stacking rank (the order the controls
// were made, run-time elements in front, as ZOrder moved them).
bool stacksBelow(const ControlView* a, const ControlView* b)
{
    const bool aw = !windowless(a->kind), bw = !windowless(b->kind);
    if (aw != bw) return bw;
    return a->control->stackOrder() < b->control->stackOrder();
}

} // namespace

void FormView::restack(QWidget* container)
{
    if (!container) return;
    std::vector<ControlView*> now;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        forms::Control* c = w ? byObject_.value(w, nullptr) : nullptr;
        ControlView* cv = c ? viewOf(c) : nullptr;
        if (cv && cv->widget == w) now.push_back(cv);
    }
    std::vector<ControlView*> wanted = now;
    std::stable_sort(wanted.begin(), wanted.end(), stacksBelow);
    if (wanted == now) return;
    for (ControlView* cv : wanted) cv->widget->raise();
}

void FormView::restackAll()
{
    restack(client_);
    for (auto& [c, cv] : views_)
        if ((cv->kind == Kind::Frame || cv->kind == Kind::PictureBox) && cv->widget) restack(cv->widget);
}

void FormView::pushContainer(ControlView& cv)
{
    if (!cv.widget) return;
    QWidget* target = client_;
    if (forms::Control* k = cv.control->container()) {
        ControlView* kv = viewOf(k);
        if (kv && kv->widget && kv->widget != cv.widget) target = kv->widget;
    }
    if (!target || cv.widget->parentWidget() == target) return;
    cv.widget->setParent(target);
    pushGeometry(cv);
    pushVisible(cv);
    if (!holdStacking_) restack(target);
}

void FormView::pushGeometry(ControlView& cv)
{
    const forms::Control& c = *cv.control;
    const int shift = cv.widget->parentWidget() == client_ ? clientShift_ : 0;
    cv.widget->setGeometry(toPixels(c.left()) + shift, toPixels(c.top()), std::max(0, toPixels(c.width())),
                           std::max(0, toPixels(c.height())));
}

void FormView::pushVisible(ControlView& cv)
{
    const bool shown = cv.control->visible();
    if (!shown) releaseFocus(cv);
    cv.widget->setVisible(shown);
    if (shown) regainFocus(cv);
}

void FormView::regainFocus(ControlView& cv)
{
    // The box the model holds active gets the keys back when it can take them again, unless
    // the user has put the focus somewhere else meanwhile.
    if (!window_ || !form_ || !form_->activeControl()) return;
    ControlView* active = viewOf(form_->activeControl());
    QWidget* target = active ? active->widget.data() : nullptr;
    if (!target || (target != cv.widget && !cv.widget->isAncestorOf(target))) return;
    QWidget* focused = window_->focusWidget();
    if ((!focused || focused == client_) && target->isVisibleTo(window_) && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

void FormView::releaseFocus(ControlView& cv)
{
    // A widget that goes while it has the focus would pass it on to the next one of the
    // window's chain, as if the user had pressed Tab: a line edit then selects all its text and
    // the next key replaces it. The focus goes nowhere instead (the window's own surface), and
    // the keys reach only the window until the user chooses a control.
    if (!window_ || !client_ || !cv.widget) return;
    QWidget* focused = window_->focusWidget();
    if (!focused || (focused != cv.widget && !cv.widget->isAncestorOf(focused))) return;
    client_->setFocus(Qt::OtherFocusReason);
}

void FormView::updateMenuBar()
{
    auto* bar = qobject_cast<QMenuBar*>(window_ ? window_->menuWidget() : nullptr);
    if (!bar) return;
    bool any = false;
    for (QAction* a : bar->actions()) any = any || a->isVisible();
    if (any == !bar->isHidden()) return;
    bar->setVisible(any);
    pushWindowGeometry();       // the client area keeps its size
}

int FormView::menuHeight() const
{
    auto* bar = qobject_cast<QMenuBar*>(window_ ? window_->menuWidget() : nullptr);
    // The strip the window keeps below its client area (its contents margin: a notice's), as last
    // taken in.
    return strip_ + (bar && !bar->isHidden() ? bar->sizeHint().height() : 0);
}

void FormView::takeStrip()
{
    strip_ = window_ ? window_->contentsMargins().top() + window_->contentsMargins().bottom() : 0;
    stripAtSmallest_ = strip_ > 0 ? std::max(strip_, window_->property(platform::StripAtSmallest).toInt()) : 0;
    pushMinimumSize();
}

void FormView::pushMinimumSize()
{
    if (!window_ || !form_ || form_->borderStyle != 2) return;
    QSize least(0, 0);
    if (form_->minimumWidth > 0 || form_->minimumHeight > 0)
        least = QSize(toPixels(std::max(0, form_->minimumWidth - form_->frameWidth())),
                      toPixels(std::max(0, form_->minimumHeight - form_->frameHeight())) + menuHeight() - strip_ +
                          stripAtSmallest_);
    if (window_->minimumSize() == least) return;
    // Qt gives a window smaller than its new smallest size that size at once: the caller tells
    // the model the size the window has.
    Counter p(pushing_);
    window_->setMinimumSize(least);
}

void FormView::sizedByUser(QSize reported)
{
    if (!window_ || !window_->isVisible() || window_->windowState() != Qt::WindowNoState) return;
    const QSize least = window_->minimumSize();
    // The model has put a smaller size back already, and Qt holds the window at that size; a
    // window manager that sizes the window while the user drags may not have carried it out.
    belowSmallest_ = reported.width() < least.width() || reported.height() < least.height();
    if (belowSmallest_ || !ontoScreen().isNull()) settle_.start();
}

void FormView::settleSize()
{
    if (!window_ || !form_ || !window_->isVisible() || window_->windowState() != Qt::WindowNoState) return;
    // The user's hand still on the edge: the window manager sizes the window until it lets go.
    if (x11::pointerButtonHeld()) {
        settle_.start();
        return;
    }
    // Asked of the window system again, whatever size Qt holds the window at.
    if (std::exchange(belowSmallest_, false) && window_->windowHandle())
        window_->windowHandle()->resize(window_->size().expandedTo(window_->minimumSize()));
    if (const QPoint by = ontoScreen(); !by.isNull()) window_->move(window_->pos() + by);
}

QPoint FormView::ontoScreen() const
{
    const QScreen* screen = window_ ? window_->screen() : nullptr;
    if (!screen) return {};
    const QRect free = screen->availableGeometry();
    const QRect frame = window_->frameGeometry();
    const auto back = [](int over, int room) { return over > 0 ? -std::min(over, std::max(0, room)) : 0; };
    return {back(frame.right() - free.right(), frame.left() - free.left()),
            back(frame.bottom() - free.bottom(), frame.top() - free.top())};
}

void FormView::pushWindowGeometry()
{
    if (!window_ || !form_) return;
    // A maximised or minimised window has the place and size its state gives it: moving or
    // resizing it would take it out of that state, half off the screen. The model's size is
    // then the one the window reported, and its normal place comes back with the normal state.
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    Counter p(pushing_);
    const QSize clientSize(toPixels(form_->scaleWidth()), toPixels(form_->scaleHeight()));
    QSize outer(clientSize.width(), clientSize.height() + menuHeight());
    // A fixed window with a title bar is as wide as its whole title needs, lest the window
    // manager cut the title; the model keeps its size, and its content stands in the middle
    // of the added width.
    if (form_->borderStyle == 1 || form_->borderStyle == 3 || form_->borderStyle == 4)
        outer.setWidth(std::max(outer.width(), titleRoom(*window_)));
    const int shift = (outer.width() - clientSize.width()) / 2;
    if (shift != clientShift_) {
        clientShift_ = shift;
        for (auto& [c, cv] : views_)
            if (cv->widget && cv->widget->parentWidget() == client_) pushGeometry(*cv);
    }
    // A size the window has already brings no answer from the window system: only the others
    // are remembered, to tell their echoes from the user's sizes.
    if (window_->size() != outer) events_.sizeRequested(QSize(outer.width(), clientSize.height()));
    const QPoint at(toPixels(form_->left()), toPixels(form_->top()));
    if (window_->pos() != at) window_->move(at);
    if (form_->borderStyle == 2) {
        pushMinimumSize();
        if (window_->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (window_->size() != outer) window_->resize(outer);
        // A size below the smallest the window takes (Qt keeps it at that): the model learns the
        // size it has, once its handler is done.
        if (window_->size() != outer)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (window_ && window_->isVisible()) events_.clientSized(window_->size());
                },
                Qt::QueuedConnection);
    } else if (window_->minimumSize() != outer || window_->maximumSize() != outer) {
        window_->setFixedSize(outer);
    }
}

void FormView::minimiseRefused()
{
    // Without a window manager nothing can minimise the window: it stays on the screen as it
    // was, and the model learns it is in its state from before again (and lays it out for it)
    // once the handler that asked has returned.
    QPointer<FormView> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (!self || !self->form_ || !self->window_ || !self->window_->isVisible()) return;
        if (self->form_->windowState() != forms::vbMinimized) return;
        self->call([&] { self->form_->setWindowState(self->form_->restoredState()); });
    }, Qt::QueuedConnection);
}

bool FormView::bringBackMaximised()
{
    if (!window_ || !form_ || !window_->isVisible() || form_->windowState() != forms::vbMinimized) return false;
    if (form_->restoredState() != forms::vbMaximized || !window_->isMaximized()) return false;
    // Asked of the window manager after the minimise, whether or not it has carried that out
    // yet, and without Qt's step out of maximised and back.
    if (!x11::windowManagerPresent() || !x11::bringBack(window_)) return false;
    // The window manager's reports come later, or not at all when it has not minimised the
    // window yet: the model is in the state it asked for now, as after Qt's own restore.
    call([this] { form_->setWindowState(forms::vbMaximized); });
    return true;
}

void FormView::pushWindowState()
{
    if (!window_ || !form_ || !window_->isVisible()) return;
    Counter p(pushing_);
    switch (form_->windowState()) {
    case forms::vbMinimized:
        if (window_->isMinimized()) break;
        if (!x11::windowManagerPresent()) minimiseRefused();
        // Qt would take a maximised window out of maximised on its way: the window manager is
        // asked directly, and Qt and the model learn from it that the window is minimised.
        else if (!window_->isMaximized() || !x11::minimise(window_)) window_->showMinimized();
        break;
    case forms::vbMaximized: if (!window_->isMaximized()) window_->showMaximized(); break;
    default: if (window_->isMinimized() || window_->isMaximized()) window_->showNormal(); break;
    }
}

} // namespace view
