#pragma once
// The program's dialogs that the view does not make itself: message boxes and input boxes,
// shown by the platform. Like the fixed dialogs, they offer neither minimising nor maximising,
// and a window manager that minimises one anyway (another program asked it to) gets it back in
// the normal state: a minimised question would leave the program waiting with nothing to click.
#include <QObject>

namespace view {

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
