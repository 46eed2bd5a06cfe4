#include "view/X11Input.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#ifdef KIPORA_X11
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#endif

namespace view::x11 {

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

// A connection of the program's own to the display Qt shows on, and an input-only window on it
// whose property changes come back stamped with the server's time.
class ServerClock {
public:
    ServerClock()
    {
        const QByteArray name = displayName();
        if (name.isEmpty()) return;
        int screen = 0;
        c_ = xcb_connect(name.constData(), &screen);
        if (xcb_connection_has_error(c_)) return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (; it.rem && screen > 0; --screen) xcb_screen_next(&it);
        if (!it.rem) return;
        window_ = xcb_generate_id(c_);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    ~ServerClock()
    {
        if (c_) xcb_disconnect(c_);
    }
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    std::optional<quint32> now()
    {
        if (!c_ || window_ == XCB_WINDOW_NONE || xcb_connection_has_error(c_)) return std::nullopt;
        // Appending nothing changes nothing but makes the server tell the change, with its time.
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        if (xcb_flush(c_) <= 0) return std::nullopt;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point until = Clock::now() + std::chrono::seconds(1);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const bool ours = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                  reinterpret_cast<xcb_property_notify_event_t*>(e)->window == window_;
                const quint32 time = ours ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
                std::free(e);
                if (ours) return time;
            }
            if (xcb_connection_has_error(c_)) return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, int(left));
        }
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

} // namespace

std::unique_ptr<QAbstractNativeEventFilter> watchSentInput(std::function<quint32(QEvent::Type, quint32, quint32)> sent)
{
    // Installed on every platform the program is built for with X11: elsewhere no event of
    // X's kind comes.
    if (!QCoreApplication::instance()) return nullptr;
    auto watch = std::make_unique<SentWatch>(std::move(sent));
    QCoreApplication::instance()->installNativeEventFilter(watch.get());
    return watch;
}

std::optional<quint32> serverTime()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    static ServerClock clock;
    return clock.now();
}

#else

std::unique_ptr<QAbstractNativeEventFilter> watchSentInput(std::function<quint32(QEvent::Type, quint32, quint32)>)
{
    return nullptr;
}
std::optional<quint32> serverTime() { return std::nullopt; }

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
