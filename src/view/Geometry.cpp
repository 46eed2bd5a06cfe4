#include "view/FormView.h"

#include "view/Keys.h"
#include "view/TextMapping.h"

#include <QMenuBar>
#include <QWidget>
#include <algorithm>

namespace view {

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

} // namespace view
