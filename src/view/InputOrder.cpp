#include "view/InputOrder.h"

#include <QInputEvent>
#include <QWindow>

namespace view {

void InputOrder::watch(QWindow* window)
{
    // A filter installed again stays installed once.
    if (window) window->installEventFilter(this);
}

bool InputOrder::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    if (!event->spontaneous()) return false;
    const auto time = quint32(static_cast<QInputEvent*>(event)->timestamp());
    if (time == 0) return false;
    // The window system's clock is 32 bits of milliseconds: it wraps after some 49 days.
    const bool older = seen_ && qint32(time - latest_) < 0;
    if (older && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        return true;
    if (!older) {
        latest_ = time;
        seen_ = true;
    }
    return false;
}

} // namespace view
