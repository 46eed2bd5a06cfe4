#include "view/FormView.h"

#include "view/Keys.h"
#include "view/TextMapping.h"
#include "view/X11Window.h"

#include <QMenuBar>
#include <QWidget>
#include <algorithm>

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
        forms::Control* c = w ? byObject.value(w, nullptr) : nullptr;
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
    restack(client);
    for (auto& [c, cv] : views)
        if ((cv->kind == Kind::Frame || cv->kind == Kind::PictureBox) && cv->widget) restack(cv->widget);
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
    if (!holdStacking) restack(target);
}

void FormView::pushGeometry(ControlView& cv)
{
    const forms::Control& c = *cv.control;
    cv.widget->setGeometry(toPixels(c.left()), toPixels(c.top()), std::max(0, toPixels(c.width())),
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
    if (!window || !form || !form->activeControl()) return;
    ControlView* active = viewOf(form->activeControl());
    QWidget* target = active ? active->widget.data() : nullptr;
    if (!target || (target != cv.widget && !cv.widget->isAncestorOf(target))) return;
    QWidget* focused = window->focusWidget();
    if ((!focused || focused == client) && target->isVisibleTo(window) && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

void FormView::releaseFocus(ControlView& cv)
{
    // A widget that goes while it has the focus would pass it on to the next one of the
    // window's chain, as if the user had pressed Tab: a line edit then selects all its text and
    // the next key replaces it. The focus goes nowhere instead (the window's own surface), and
    // the keys reach only the window until the user chooses a control.
    if (!window || !client || !cv.widget) return;
    QWidget* focused = window->focusWidget();
    if (!focused || (focused != cv.widget && !cv.widget->isAncestorOf(focused))) return;
    client->setFocus(Qt::OtherFocusReason);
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
    // A maximised or minimised window has the place and size its state gives it: moving or
    // resizing it would take it out of that state, half off the screen. The model's size is
    // then the one the window reported, and its normal place comes back with the normal state.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) return;
    Counter p(pushing);
    const QSize clientSize(toPixels(form->scaleWidth()), toPixels(form->scaleHeight()));
    const QSize outer(clientSize.width(), clientSize.height() + menuHeight());
    // A size the window has already brings no answer from the window system: only the others
    // are remembered, to tell their echoes from the user's sizes.
    if (window->size() != outer) {
        requestedSizes.append(clientSize);
        while (requestedSizes.size() > 4) requestedSizes.removeFirst();
    }
    const QPoint at(toPixels(form->left()), toPixels(form->top()));
    if (window->pos() != at) window->move(at);
    if (form->borderStyle == 2) {
        if (window->minimumSize() != QSize(0, 0)) window->setMinimumSize(0, 0);
        if (window->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (window->size() != outer) window->resize(outer);
    } else if (window->minimumSize() != outer || window->maximumSize() != outer) {
        window->setFixedSize(outer);
    }
}

void FormView::minimiseRefused()
{
    // Without a window manager nothing can minimise the window: it stays on the screen as it
    // was, and the model learns it is in the normal state again (and lays it out for it) once
    // the handler that asked has returned.
    QPointer<FormView> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (!self || !self->form || !self->window || !self->window->isVisible()) return;
        if (self->form->windowState() != forms::vbMinimized) return;
        self->call([&] { self->form->setWindowState(forms::vbNormal); });
    }, Qt::QueuedConnection);
}

void FormView::pushWindowState()
{
    if (!window || !form || !window->isVisible()) return;
    Counter p(pushing);
    switch (form->windowState()) {
    case forms::vbMinimized:
        if (window->isMinimized()) break;
        if (x11::windowManagerPresent()) window->showMinimized();
        else minimiseRefused();
        break;
    case forms::vbMaximized: if (!window->isMaximized()) window->showMaximized(); break;
    default: if (window->isMinimized() || window->isMaximized()) window->showNormal(); break;
    }
}

} // namespace view
