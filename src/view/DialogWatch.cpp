#include "view/DialogWatch.h"

#include "view/X11Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace view {

namespace {

// Room in a title bar besides the title: the window's icon at the left, up to four buttons at
// the right (shade, minimise, maximise, close), and the bar's paddings between them.
constexpr int TitleBarButtons = 132;

} // namespace

int titleBarWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarButtons;
}

void widenForTitle(QWidget& dialog)
{
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    // The window manager's borders stay on the screen too.
    const int most = room.width() - 16;
    const int wanted = std::min(titleBarWidth(dialog.windowTitle()), most);
    if (dialog.width() >= wanted) return;
    const int grown = wanted - dialog.width();
    QLayout* layout = dialog.layout();
    const int height = layout && layout->hasHeightForWidth() ? std::max(layout->totalHeightForWidth(wanted), 1)
                                                               : dialog.height();
    if (dialog.minimumWidth() == dialog.maximumWidth()) {
        dialog.setFixedSize(wanted, height);
    } else {
        dialog.setMinimumWidth(wanted);
        dialog.resize(wanted, std::max(height, dialog.minimumHeight()));
    }
    // It stays centred where it stood, and on the screen.
    const int x = std::clamp(dialog.x() - grown / 2, room.left(), std::max(room.left(), room.right() + 1 - wanted));
    if (x != dialog.x()) dialog.move(x, dialog.y());
}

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
        if (event->spontaneous()) return false;
        // Sent before the window is mapped: the window manager reads the hint as it maps it.
        x11::offerNoMinimise(dialog);
        if (!qobject_cast<QMessageBox*>(dialog) && !qobject_cast<QInputDialog*>(dialog)) return false;
        // A message box sizes itself to its text as it is shown: that is done first, then the
        // box is widened where its title needs more, all before the window is mapped.
        static_cast<QObject*>(dialog)->event(event);
        widenForTitle(*dialog);
        return true;
    }
    if (dialog->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        QMetaObject::invokeMethod(dialog, [d = QPointer<QDialog>(dialog)] { if (d && d->isVisible()) d->showNormal(); },
                                  Qt::QueuedConnection);
    }
    return false;
}

} // namespace view
