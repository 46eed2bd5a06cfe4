#pragma once
// What the order of the user's input asks of an X11 display: which input another client sent
// (XSendEvent, with a time of its own choosing), and the X server's clock now. Off X11 nothing
// is sent by another client and there is no server to ask.
#include <QEvent>
#include <QByteArray>
#include <QtGlobal>

#include <chrono>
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
// of a property of a window the program keeps for this, on a connection of its own: one round
// trip. The connection is made at startServerClock(), which the view calls as it starts, before
// any input; serverTime() never waits for it. Empty off X11, where the display cannot be reached,
// where the connection is not made yet (it took longer than its wait and goes on being made), or
// where the server does not answer within a second.
void startServerClock();
std::optional<quint32> serverTime();

// An answer of the X server to an ask of its time: which ask it answers and the server's time, or
// that the server refused the ask with an error (another client destroyed the window the ask
// changes a property of): then it tells no time.
struct TimeAnswer {
    quint32 ask;
    quint32 time;
    bool refused = false;
};

// Where the asks of the server's time go and their answers come from, in the order the server
// handled the asks: the program's own connection to the display, or a test's stand-in for it.
class TimeLine {
public:
    virtual ~TimeLine() = default;
    // Sends an ask; its number (the sequence number of its request), or empty where it could not
    // be sent.
    virtual std::optional<quint32> ask() = 0;
    // The next answer to come in, waiting for it until then at the latest; empty where none came
    // by then or the connection broke.
    virtual std::optional<TimeAnswer> answer(std::chrono::steady_clock::time_point until) = 0;
};

// The server's time as the answer to an ask of its own tells it, waited for within the time
// given; an ask the server refuses ends at its refusal and tells nothing. An ask given up leaves
// its answer (or refusal) to come later: it is no answer to a later ask, and is dropped as it
// comes.
std::optional<quint32> askTime(TimeLine& line, std::chrono::milliseconds within);

// A connection of its own to a display, and an input-only window on it whose property changes
// come back stamped with the server's time: the line the program asks the server's time on. It is
// made on a thread of its own: the making waits for it up to the time given (a server grabbed by
// another client takes no new client until the grab ends); made later, it is taken from then on.
// Until then it sends no ask and gives no answer.
class ServerClock : public TimeLine {
public:
    ServerClock(const QByteArray& display, std::chrono::milliseconds wait);
    ~ServerClock() override;
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;
    // Whether the connection is made (and has not broken).
    bool connected();
    // The server's time, waiting for its answer up to a second; empty where not connected.
    std::optional<quint32> now();

    std::optional<quint32> ask() override;
    std::optional<TimeAnswer> answer(std::chrono::steady_clock::time_point until) override;

private:
    struct Line;
    std::shared_ptr<Line> line_;
};

} // namespace view::x11
