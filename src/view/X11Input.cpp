#include "view/X11Input.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#ifdef KIPORA_X11
#include <xcb/xcb.h>

#include <poll.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#endif

namespace view::x11 {

std::optional<quint32> askTime(TimeLine& line, std::chrono::milliseconds within)
{
    const std::optional<quint32> asked = line.ask();
    if (!asked) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + within;
    while (const std::optional<TimeAnswer> answer = line.answer(until)) {
        // Answers to asks given up before come first, in their order: their times are old.
        if (answer->ask != *asked) continue;
        if (answer->refused) return std::nullopt;
        return answer->time;
    }
    return std::nullopt;
}

#ifdef KIPORA_X11
namespace {

class SentWatch : public QAbstractNativeEventFilter {
public:
    explicit SentWatch(std::function<quint32(QEvent::Type, quint32, quint32)> sent) : sent_(std::move(sent)) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The server sets the top bit of an event's type where a client sent it.
        if (!(event->response_type & 0x80)) return false;
        // Key, button, motion and crossing events share their layout up to the time and the detail.
        auto* input = reinterpret_cast<xcb_key_press_event_t*>(event);
        QEvent::Type type = QEvent::None;
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS: type = QEvent::KeyPress; break;
        case XCB_KEY_RELEASE: type = QEvent::KeyRelease; break;
        // Buttons 4 to 7 turn the wheel: Qt makes no button event of them.
        case XCB_BUTTON_PRESS:
            if (input->detail < 4 || input->detail > 7) type = QEvent::MouseButtonPress;
            break;
        case XCB_BUTTON_RELEASE:
            if (input->detail < 4 || input->detail > 7) type = QEvent::MouseButtonRelease;
            break;
        case XCB_MOTION_NOTIFY: type = QEvent::MouseMove; break;
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: break;
        default: return false;
        }
        const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        input->time = sent_(type, input->time, key ? input->detail : 0);
        return false;
    }

private:
    std::function<quint32(QEvent::Type, quint32, quint32)> sent_;
};

QByteArray displayName();

} // namespace

// The connection, once made on its thread, and the window whose property the asks change. Shared
// with the thread that makes it, which may outlive the clock: the last of them ends it.
struct ServerClock::Line : TimeLine {
    std::mutex mutex;
    std::condition_variable made;
    bool done = false;   // the thread has made it (or failed to)
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;

    ~Line() override
    {
        if (c) xcb_disconnect(c);
    }

    void connect(const QByteArray& display)
    {
        int screen = 0;
        xcb_connection_t* opened = xcb_connect(display.constData(), &screen);
        xcb_window_t own = XCB_WINDOW_NONE;
        if (!xcb_connection_has_error(opened)) {
            xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(opened));
            for (; it.rem && screen > 0; --screen) xcb_screen_next(&it);
            if (it.rem) {
                own = xcb_generate_id(opened);
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_create_window(opened, XCB_COPY_FROM_PARENT, own, it.data->root, 0, 0, 1, 1, 0,
                                  XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
            }
        }
        const std::lock_guard lock(mutex);
        c = opened;
        window = own;
        done = true;
        made.notify_all();
    }

    // Whether it is made, waiting for that until then at the latest.
    bool ready(std::chrono::steady_clock::time_point until)
    {
        std::unique_lock lock(mutex);
        if (!made.wait_until(lock, until, [this] { return done; })) return false;
        return window != XCB_WINDOW_NONE && !xcb_connection_has_error(c);
    }

    std::optional<quint32> ask() override
    {
        // Appending nothing changes nothing but makes the server tell the change, with its time.
        const xcb_void_cookie_t cookie =
            xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        if (xcb_flush(c) <= 0) return std::nullopt;
        return quint32(cookie.sequence);
    }

    std::optional<TimeAnswer> answer(std::chrono::steady_clock::time_point until) override
    {
        using Clock = std::chrono::steady_clock;
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                // An error comes in the events' queue (the change is sent unchecked), with the
                // sequence number of the request it refuses.
                if (e->response_type == 0) {
                    const TimeAnswer refused{reinterpret_cast<xcb_generic_error_t*>(e)->full_sequence, 0, true};
                    std::free(e);
                    return refused;
                }
                // The server stamps an event with the sequence number of the request it was
                // handling: the notice of a change with the change's own.
                const bool ours = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                  reinterpret_cast<xcb_property_notify_event_t*>(e)->window == window;
                const TimeAnswer got{e->full_sequence, reinterpret_cast<xcb_property_notify_event_t*>(e)->time};
                std::free(e);
                if (ours) return got;
            }
            if (xcb_connection_has_error(c)) return std::nullopt;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&fd, 1, int(left));
        }
    }
};

ServerClock::ServerClock(const QByteArray& display, std::chrono::milliseconds wait)
{
    if (display.isEmpty()) return;
    auto line = std::make_shared<Line>();
    try {
        std::thread([line, display] { line->connect(display); }).detach();
    } catch (const std::system_error&) {
        return;   // no thread to make it on: as without a display
    }
    line_ = std::move(line);
    line_->ready(std::chrono::steady_clock::now() + wait);
}

ServerClock::~ServerClock() = default;

bool ServerClock::connected() { return line_ && line_->ready(std::chrono::steady_clock::now()); }

std::optional<quint32> ServerClock::now()
{
    if (!connected()) return std::nullopt;
    return askTime(*this, std::chrono::seconds(1));
}

std::optional<quint32> ServerClock::ask() { return connected() ? line_->ask() : std::nullopt; }

std::optional<TimeAnswer> ServerClock::answer(std::chrono::steady_clock::time_point until)
{
    return connected() ? line_->answer(until) : std::nullopt;
}

std::unique_ptr<QAbstractNativeEventFilter> watchSentInput(std::function<quint32(QEvent::Type, quint32, quint32)> sent)
{
    // Installed on every platform the program is built for with X11: elsewhere no event of
    // X's kind comes.
    if (!QCoreApplication::instance()) return nullptr;
    auto watch = std::make_unique<SentWatch>(std::move(sent));
    QCoreApplication::instance()->installNativeEventFilter(watch.get());
    return watch;
}

namespace {

// The display's clock, made at the first call, whose wait it takes.
ServerClock* displayClock(std::chrono::milliseconds wait)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    static ServerClock clock(displayName(), wait);
    return &clock;
}

} // namespace

void startServerClock() { displayClock(std::chrono::seconds(1)); }

std::optional<quint32> serverTime()
{
    // Made here only where the view did not start it: then in the background, without waiting.
    ServerClock* clock = displayClock(std::chrono::milliseconds(0));
    return clock ? clock->now() : std::nullopt;
}

#else

std::unique_ptr<QAbstractNativeEventFilter> watchSentInput(std::function<quint32(QEvent::Type, quint32, quint32)>)
{
    return nullptr;
}
void startServerClock() {}
std::optional<quint32> serverTime() { return std::nullopt; }

struct ServerClock::Line {};
ServerClock::ServerClock(const QByteArray&, std::chrono::milliseconds) {}
ServerClock::~ServerClock() = default;
bool ServerClock::connected() { return false; }
std::optional<quint32> ServerClock::now() { return std::nullopt; }
std::optional<quint32> ServerClock::ask() { return std::nullopt; }
std::optional<TimeAnswer> ServerClock::answer(std::chrono::steady_clock::time_point) { return std::nullopt; }

#endif

} // namespace view::x11

#ifdef KIPORA_X11
// Xlib's names (KeyPress, None, Bool ...) clash with Qt's and xcb's: it comes last, for the one
// thing Qt gives only through it.
#include <X11/Xlib.h>

namespace view::x11 {
namespace {

// The name of the display Qt opened (its -display argument or DISPLAY).
QByteArray displayName()
{
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = native ? native->display() : nullptr;
    return display ? QByteArray(DisplayString(display)) : QByteArray();
}

} // namespace
} // namespace view::x11
#endif
