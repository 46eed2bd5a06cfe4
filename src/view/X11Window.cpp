#include "view/X11Window.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef KIPORA_X11
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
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

} // namespace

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

void skipTaskbar(QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || window->isVisible()) return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    // The window is withdrawn: its state is ours to set, and Qt adds its own to it when it
    // maps the window.
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (r && r->type == XCB_ATOM_ATOM && r->format == 32) {
        const auto* have = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        atoms.assign(have, have + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    for (xcb_atom_t a : atoms)
        if (a == skip) return;
    atoms.push_back(skip);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
}

#else

bool windowManagerPresent() { return true; }
void skipTaskbar(QWidget*) {}

#endif

} // namespace view::x11
