#include "view/FormView.h"

#include "view/Keys.h"
#include "view/TextMapping.h"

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
    cv.widget->setVisible(cv.control->visible());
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
    const QSize outer(clientSize.width(), clientSize.height() + menuHeight());
    // A size the window has already brings no answer from the window system: only the others
    // are remembered, to tell their echoes from the user's sizes.
    if (window->size() != outer) {
        requestedSizes.append(clientSize);
        while (requestedSizes.size() > 4) requestedSizes.removeFirst();
    }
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

} // namespace view
