#pragma once
// The program's dialogs that the view does not make itself: message boxes and input boxes,
// shown by the platform. Like the fixed dialogs, they offer neither minimising nor maximising,
// and a window manager that minimises one anyway (another program asked it to) gets it back in
// the normal state: a minimised question would leave the program waiting with nothing to click.
// A box is never narrower than its title needs: the window manager would cut the title short.
#include <QObject>

class QString;
class QWidget;

namespace view {

// The width a window needs for its whole title in the window manager's title bar: the title in
// a bold face of the application's font, with room for the bar's icon and buttons. The window
// manager's own font is unknown; a bold face of the application's font is no narrower than the
// usual ones.
int titleBarWidth(const QString& title);

// The width a window needs for its title, no wider than its screen leaves room for (with the
// window manager's borders); 0 for a window without a title.
int titleRoom(const QWidget& window);

// Widens a shown dialog that is narrower than its title needs (within its screen).
void widenForTitle(QWidget& dialog);

class DialogWatch : public QObject {
public:
    // Watches every dialog of the application while it lives.
    DialogWatch();
    ~DialogWatch() override;
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace view
