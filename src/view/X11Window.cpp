#include "view/X11Window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#ifdef KIPORA_X11
#include <xcb/xcb.h>
#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>
#endif

namespace view::x11 {

#ifdef KIPORA_X11
namespace {

xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return native ? native->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The atoms of a window's ATOM-list property.
std::vector<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t id, xcb_atom_t property)
{
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (r && r->type == XCB_ATOM_ATOM && r->format == 32) {
        const auto* have = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        atoms.assign(have, have + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return atoms;
}

// Whether the window is withdrawn (made but not mapped): a window manager reads its hints
// when it is mapped. Asked of the X server: a dialog is already visible to Qt while its show
// event runs, before Qt maps it.
bool withdrawn(xcb_connection_t* c, xcb_window_t id)
{
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool result = a && a->map_state == XCB_MAP_STATE_UNMAPPED;
    std::free(a);
    return result;
}

// Puts an atom into a withdrawn window's ATOM-list property: first, or last.
void addAtom(QWidget* window, const char* propertyName, const char* atomName, bool first)
{
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const auto id = xcb_window_t(window->winId());
    if (!withdrawn(c, id)) return;
    const xcb_atom_t property = atom(c, propertyName);
    const xcb_atom_t value = atom(c, atomName);
    if (property == XCB_ATOM_NONE || value == XCB_ATOM_NONE) return;
    // The window is withdrawn: its properties are ours to set, and Qt adds its own state to
    // them when it maps the window.
    std::vector<xcb_atom_t> atoms = atomList(c, id, property);
    if (std::find(atoms.begin(), atoms.end(), value) != atoms.end()) return;
    atoms.insert(first ? atoms.begin() : atoms.end(), value);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
    xcb_flush(c);
}

// The name the running window manager gives itself ("" when none says).
QByteArray windowManagerName(xcb_connection_t* c)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t name = atom(c, "_NET_WM_NAME");
    if (check == XCB_ATOM_NONE || name == XCB_ATOM_NONE) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t wm = XCB_WINDOW_NONE;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (r && r->type == XCB_ATOM_WINDOW && r->format == 32 && xcb_get_property_value_length(r) == 4)
        wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    std::free(r);
    if (wm == XCB_WINDOW_NONE) return {};
    QByteArray result;
    r = xcb_get_property_reply(c, xcb_get_property(c, 0, wm, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (r && r->format == 8)
        result = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
    std::free(r);
    return result;
}

class FocusWatch : public QAbstractNativeEventFilter {
public:
    explicit FocusWatch(std::function<void(quint64, bool)> moved) : moved_(std::move(moved)) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT) return false;
        // A focus-out event has the same layout.
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        // The focus stays where it is while a keyboard grab begins or ends, follows the pointer
        // only where nothing has it, and moves within the window to and from its inner windows.
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB) return false;
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || focus->detail == XCB_NOTIFY_DETAIL_INFERIOR) return false;
        moved_(focus->event, type == XCB_FOCUS_OUT);
        return false;
    }

private:
    std::function<void(quint64, bool)> moved_;
};

} // namespace

std::unique_ptr<QAbstractNativeEventFilter> watchFocus(std::function<void(quint64, bool)> moved)
{
    if (!connection() || !QCoreApplication::instance()) return nullptr;
    auto watch = std::make_unique<FocusWatch>(std::move(moved));
    QCoreApplication::instance()->installNativeEventFilter(watch.get());
    return watch;
}

bool windowManagerPresent()
{
    xcb_connection_t* c = connection();
    if (!c) return true;
    // The window manager is the one client that redirects the root window's structure
    // requests; the root's combined event mask shows whether anyone does.
    bool present = false;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, it.data->root), nullptr);
        if (a && (a->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT)) present = true;
        std::free(a);
    }
    return present;
}

namespace {

// The root window of the window's screen, or none.
xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t id)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    const xcb_window_t root = g ? g->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(g);
    return root;
}

// A message about the window to whoever manages the root's windows.
bool tellWindowManager(QWidget* window, const char* type, std::initializer_list<uint32_t> data,
                       const char* needed = nullptr)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->testAttribute(Qt::WA_WState_Created)) return false;
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootOf(c, id);
    if (root == XCB_WINDOW_NONE) return false;
    if (needed) {
        const std::vector<xcb_atom_t> supported = atomList(c, root, atom(c, "_NET_SUPPORTED"));
        if (std::find(supported.begin(), supported.end(), atom(c, needed)) == supported.end()) return false;
    }
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = atom(c, type);
    std::copy(data.begin(), data.end(), e.data.data32);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
}

} // namespace

bool minimise(QWidget* window)
{
    const uint32_t iconicState = 3;
    return tellWindowManager(window, "WM_CHANGE_STATE", {iconicState});
}

bool bringBack(QWidget* window)
{
    // From an application (1), at no particular time.
    return tellWindowManager(window, "_NET_ACTIVE_WINDOW", {1, XCB_CURRENT_TIME, 0}, "_NET_ACTIVE_WINDOW");
}

bool pointerButtonHeld()
{
    xcb_connection_t* c = connection();
    if (!c) return QGuiApplication::mouseButtons() != Qt::NoButton;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return false;
    xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
    const bool held = p && (p->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                       XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5));
    std::free(p);
    return held;
}

void skipTaskbar(QWidget* window)
{
    addAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", false);
}

void offerNoMinimise(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    // openbox takes neither the Motif hints nor Qt's window flags as a reason to leave the
    // minimise button out, and draws the maximise button on a window it cannot resize. The
    // one standard hint it honours for both is a toolbar's window type; it goes first in the
    // window's type list, as window managers take the first type they know. Only there: others
    // leave the buttons out by the hints Qt sets, and may give a toolbar no title bar at all.
    if (windowManagerName(c) != "Openbox") return;
    addAtom(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_TOOLBAR", true);
}

#else

bool windowManagerPresent() { return true; }
bool minimise(QWidget*) { return false; }
bool bringBack(QWidget*) { return false; }
bool pointerButtonHeld() { return QGuiApplication::mouseButtons() != Qt::NoButton; }
void skipTaskbar(QWidget*) {}
void offerNoMinimise(QWidget*) {}
std::unique_ptr<QAbstractNativeEventFilter> watchFocus(std::function<void(quint64, bool)>) { return nullptr; }

#endif

} // namespace view::x11
