#pragma once
// Another client of the display, as the session tests use it: it reads the display's clock,
// sends input to the program's window (XSendEvent) with times of its own choosing and grabs the
// server.
#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace session_test {

template <typename T>
using Owned = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Owned<T> owned(T* p)
{
    return Owned<T>(p, &std::free);
}

// Another program on the display: it reads the display's clock and sends keys and clicks to a
// window, with times of its own.
class Sender {
public:
    explicit Sender(const QString& display) : c_(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (xcb_connection_has_error(c_)) return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        // A window of its own whose property changes tell the display's time.
        own_ = xcb_generate_id(c_);
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, own_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        // F12's key: the program gives it no work by default.
        const auto map = owned(xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, quint8(setup->max_keycode - setup->min_keycode + 1)),
            nullptr));
        if (!map) return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        const int count = xcb_get_keyboard_mapping_keysyms_length(map.get());
        for (int i = 0; i < count && !key_; ++i)
            if (syms[i] == 0xFFC9)   // XK_F12
                key_ = quint8(setup->min_keycode + i / map->keysyms_per_keycode);
    }
    ~Sender() { xcb_disconnect(c_); }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    bool ready() const { return !xcb_connection_has_error(c_) && key_ != 0; }

    // The display's clock now: the time of a change of a property.
    quint32 now()
    {
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, own_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c_)) {
            const auto event = owned(e);
            if ((e->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
                return reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
        }
        return 0;
    }

    // Grabs the server: until letGo, it handles the requests of this client only. Grabbed when
    // this returns.
    void grab()
    {
        xcb_grab_server(c_);
        owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }
    void letGo()
    {
        xcb_ungrab_server(c_);
        owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    // F12 pressed and let go in the window at a time, sent; taken in by the display before this
    // returns, so that the input that follows comes after it.
    void key(quint32 window, quint32 time)
    {
        for (const quint8 type : {quint8(XCB_KEY_PRESS), quint8(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t e{};
            e.response_type = type;
            e.detail = key_;
            e.time = type == XCB_KEY_PRESS ? time : time + 50;
            e.root = root_;
            e.event = window;
            e.child = XCB_WINDOW_NONE;
            e.event_x = 10;
            e.event_y = 10;
            e.same_screen = 1;
            xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        }
        owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    // The first button pressed and let go at a place in the window (from its top-left corner)
    // at a time, sent; taken in by the display before this returns.
    void click(quint32 window, QPoint at, quint32 time)
    {
        for (const quint8 type : {quint8(XCB_BUTTON_PRESS), quint8(XCB_BUTTON_RELEASE)}) {
            xcb_button_press_event_t e{};
            e.response_type = type;
            e.detail = 1;
            e.time = type == XCB_BUTTON_PRESS ? time : time + 50;
            e.root = root_;
            e.event = window;
            e.child = XCB_WINDOW_NONE;
            e.event_x = qint16(at.x());
            e.event_y = qint16(at.y());
            e.root_x = e.event_x;
            e.root_y = e.event_y;
            e.state = type == XCB_BUTTON_PRESS ? 0 : XCB_BUTTON_MASK_1;
            e.same_screen = 1;
            xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
        }
        owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t own_ = XCB_WINDOW_NONE;
    quint8 key_ = 0;
};

} // namespace session_test
