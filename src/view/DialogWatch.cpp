#include "view/DialogWatch.h"

#include "view/X11Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QVariant>
#include <algorithm>

namespace view {

namespace {

// Room in a title bar besides the title: the window's icon at the left, up to four buttons at
// the right (shade, minimise, maximise, close), and the bar's paddings between them.
constexpr int TitleBarButtons = 132;

QRect screenRoom(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

} // namespace

int titleBarWidth(const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + TitleBarButtons;
}

int titleRoom(const QWidget& window)
{
    const QString title = window.windowTitle();
    if (title.isEmpty()) return 0;
    // The window manager's borders stay on the screen too.
    return std::min(titleBarWidth(title), screenRoom(window).width() - 16);
}

void widenForTitle(QWidget& dialog)
{
    const QRect room = screenRoom(dialog);
    const int wanted = titleRoom(dialog);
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

namespace {

// A message box sizes itself to its text whenever it is laid out (as it shows, and again at each
// change): a row of its grid as wide as the title needs makes every one of those sizes wide
// enough. The row is empty and no taller than nothing.
void keepRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    const int wanted = std::max(0, titleRoom(box) - margins.left() - margins.right());
    auto* room = static_cast<QSpacerItem*>(box.property("kiporaTitleRoom").value<void*>());
    if (room && grid->indexOf(room) >= 0) {
        room->changeSize(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        grid->invalidate();
        return;
    }
    room = new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    grid->addItem(room, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    box.setProperty("kiporaTitleRoom", QVariant::fromValue<void*>(room));
}

} // namespace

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
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) keepRoomForTitle(*box);
        else if (qobject_cast<QInputDialog*>(dialog)) widenForTitle(*dialog);
        return false;
    }
    if (dialog->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        QMetaObject::invokeMethod(dialog, [d = QPointer<QDialog>(dialog)] { if (d && d->isVisible()) d->showNormal(); },
                                  Qt::QueuedConnection);
    }
    return false;
}

} // namespace view
