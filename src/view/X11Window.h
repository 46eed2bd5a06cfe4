#pragma once
// What the view asks of an X11 display beyond Qt: whether a window manager runs there (without
// one a window cannot be minimised and stays on the screen), keeping a dialog out of the task
// bar, a fixed window's title bar free of minimise and maximise buttons, and the moves of the
// keyboard focus as the display reports them. Off X11 there is always a window system that
// minimises, and nothing to do.
#include <QtGlobal>
#include <functional>
#include <memory>

class QAbstractNativeEventFilter;
class QWidget;

namespace view::x11 {

// A window manager manages the display's windows (off X11: always true).
bool windowManagerPresent();
// Marks a window that is not mapped yet so that task bars leave it out.
void skipTaskbar(QWidget* window);
// Marks a window of fixed size that is not mapped yet so that window managers which offer
// minimising and maximising against Qt's hints (openbox) offer neither.
void offerNoMinimise(QWidget* window);
// Asks the window manager to minimise the window, as ICCCM has a client ask it, and leaves its
// other states (maximised) as they are. Qt's own request takes a maximised window out of
// maximised on the way and puts it back after: the window manager carries out both steps, shows
// them, and reports the window as normal between. False where it cannot be asked (off X11).
bool minimise(QWidget* window);
// Asks the window manager to bring the window back from minimised and make it active, as EWMH has
// a client ask it, its other states kept; asked after a minimise, it is carried out after it.
// False where it cannot be asked (off X11, a window manager without _NET_ACTIVE_WINDOW).
bool bringBack(QWidget* window);
// A button of the pointer is held down on the display, whichever client it was pressed in (a
// window manager's drag of a window's edge holds one). Off X11: as Qt has the buttons.
bool pointerButtonHeld();
// Calls moved with the window and whether the focus left it (else came to it) at each move of
// the display's keyboard focus on a window of the application, as the X server tells it and
// before Qt takes it in: Qt takes a departure followed at once by a return as no move at all,
// which is how they come after a long handler. Moves of the pointer's focus, inside a window
// and the keyboard grabs (the focus stays) are left out. Installed while the filter lives;
// null off X11.
std::unique_ptr<QAbstractNativeEventFilter> watchFocus(std::function<void(quint64 window, bool left)> moved);

} // namespace view::x11
