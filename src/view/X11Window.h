#pragma once
// What the view asks of an X11 display beyond Qt: whether a window manager runs there (without
// one a window cannot be minimised and stays on the screen), keeping a dialog out of the task
// bar, and a fixed window's title bar free of minimise and maximise buttons. Off X11 there is
// always a window system that minimises, and nothing to do.
class QWidget;

namespace view::x11 {

// A window manager manages the display's windows (off X11: always true).
bool windowManagerPresent();
// Marks a window that is not mapped yet so that task bars leave it out.
void skipTaskbar(QWidget* window);
// Marks a window of fixed size that is not mapped yet so that window managers which offer
// minimising and maximising against Qt's hints (openbox) offer neither.
void offerNoMinimise(QWidget* window);

} // namespace view::x11
