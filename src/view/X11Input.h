#pragma once
// What the order of the user's input asks of an X11 display: which input another client sent
// (XSendEvent, with a time of its own choosing), and the X server's clock now. Off X11 nothing
// is sent by another client and there is no server to ask.
#include <QEvent>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class QAbstractNativeEventFilter;

namespace view::x11 {

// Calls sent with the kind of Qt event the input becomes, its time and, for a key, its key code
// (0 for the pointer's input), for each key press or release, button press or release and
// pointer move that another client sent to a window of the application: the X server marks
// such an event (the top bit of its type). Called as the event comes from the display, before Qt
// makes its own event of it; the time sent returns is the event's from then on. Qt takes the
// time of such events as its own latest too (also of a wheel's button and of the pointer
// entering or leaving a window, for which sent is called with QEvent::None), and stamps its
// requests to the server with it. Installed while the filter lives; null where the program is
// built without X11.
std::unique_ptr<QAbstractNativeEventFilter> watchSentInput(
    std::function<quint32(QEvent::Type type, quint32 time, quint32 keyCode)> sent);

// The X server's clock now, in its milliseconds (the times of its input), as it stamps a change
// of a property of a window the program keeps for this, on a connection of its own (made at the
// first call): one round trip. Empty off X11, where the display cannot be reached or does not
// answer within a second.
std::optional<quint32> serverTime();

} // namespace view::x11
