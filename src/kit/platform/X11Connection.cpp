/*
 * Reaches the X server over the connection Qt already holds, and gives the window handling atoms,
 * property reads and messages to the root window. Connection() yields null when Qt runs on another
 * platform, so callers test it before passing it to the other functions, which use it unchecked.
 * Atom() keeps its answers in a table for the life of the process, with no lock around it.
 * Property reads wait for the server's reply, while messages are only queued and leave when the
 * connection is flushed.
 */
#include "X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace X11 {

xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    // Takes the first screen in the setup data, whichever screen the application was started on.
    return xcb_setup_roots_iterator(setup).data->root;
}

namespace {
// Every atom the window handling names, asked of the server together the
// first time any is wanted: one round trip instead of one per name, the
// first of them on the way to showing a popup again.
constexpr const char* KnownNames[] = {
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_FRAME_EXTENTS",
    "_NET_MOVERESIZE_WINDOW",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_BELOW",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_SHADED",
    "_NET_WM_STATE_STAYS_ON_TOP",
    "_NET_WM_USER_TIME",
    "_NET_WM_USER_TIME_WINDOW",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_UTILITY",
};

void Intern(xcb_connection_t* c, QHash<QByteArray, xcb_atom_t>& known, const std::vector<const char*>& names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    // All requests go out before the first reply is awaited, which is what makes the batch cost
    // one round trip. Cookies and names share an index.
    for (const char* name : names)
        cookies.push_back(xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name));
    for (std::size_t i = 0; i < names.size(); ++i) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookies[i], nullptr);
        // A failed request leaves no entry, so a later Atom() call for that name asks again.
        if (r && r->atom != XCB_ATOM_NONE)
            known.insert(names[i], r->atom);
        free(r);
    }
}
} // namespace

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // Asked of the server once per name.
    static QHash<QByteArray, xcb_atom_t> known;
    if (const auto it = known.constFind(name); it != known.constEnd())
        return *it;
    std::vector<const char*> names{name};
    // The name asked for may also be in the list; it is then interned twice, harmlessly, as both
    // replies carry the same atom.
    if (known.isEmpty())
        names.insert(names.end(), std::begin(KnownNames), std::end(KnownNames));
    Intern(c, known, names);
    return known.value(name, XCB_ATOM_NONE);
}

std::vector<std::uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                     std::uint32_t max)
{
    return CardinalsAnswered(c, xcb_get_property(c, 0, w, property, type, 0, max), type);
}

// Taking the cookie lets a caller send several property requests before waiting on any. Each
// cookie can be redeemed once.
std::vector<std::uint32_t> CardinalsAnswered(xcb_connection_t* c, xcb_get_property_cookie_t asked, xcb_atom_t type)
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, asked, nullptr);
    // A missing property comes back with format 0, so it gives an empty result, as do a failed
    // request and another type.
    if (r && r->format == 32 && r->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        // The length is in bytes: 16 bytes make 4 values.
        values.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return values;
}

void SendToRoot(xcb_connection_t* c, const void* event, std::size_t size)
{
    // xcb_send_event reads 32 bytes whatever the event's size, so a shorter one is padded with
    // zeros.
    char padded[32] = {};
    std::memcpy(padded, event, std::min(size, sizeof padded));
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, padded);
}

void SendClientMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                       const std::array<std::uint32_t, 5>& data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    SendToRoot(c, &event, sizeof event);
}

} // namespace X11
