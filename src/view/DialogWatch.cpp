#include "view/DialogWatch.h"

#include "view/X11Window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace view {

DialogWatch::DialogWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

DialogWatch::~DialogWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool DialogWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::WindowStateChange) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    if (type == QEvent::Show) {
        // Sent before the window is mapped: the window manager reads the hint as it maps it.
        if (!event->spontaneous()) x11::offerNoMinimise(dialog);
        return false;
    }
    if (dialog->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        QMetaObject::invokeMethod(dialog, [d = QPointer<QDialog>(dialog)] { if (d && d->isVisible()) d->showNormal(); },
                                  Qt::QueuedConnection);
    }
    return false;
}

} // namespace view
