// The X server as the X11 side of the platform layer talks to it: Qt's own
// xcb connection, atoms, the properties the window manager sets, and the
// messages a client sends the manager through the root window. Kept apart
// from what the messages mean, so that each is built in one place and the
// window code reads as what it asks for. Only in builds with X11.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace X11 {
// Qt's connection to the X server; null when the program does not run on one
// (another platform plugin, such as offscreen).
xcb_connection_t* Connection();

xcb_window_t Root(xcb_connection_t* c);

// The atom of a name, asked of the server once per name; XCB_ATOM_NONE when
// the server would not make it.
xcb_atom_t Atom(xcb_connection_t* c, const char* name);

// A property of 32-bit values, empty when the window does not have it.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                     std::uint32_t max = 4096);

// The same, from a property asked for earlier: waits for the answer.
std::vector<std::uint32_t> CardinalsAnswered(xcb_connection_t* c, xcb_get_property_cookie_t asked, xcb_atom_t type);

// Sends an event to the root window, where the window manager takes requests
// from clients (substructure redirect and notify). The server always reads 32
// bytes; an event shorter than that (an unmap report is 16) is sent padded
// with zeros. Not flushed: the caller flushes once it has said all it had to.
void SendToRoot(xcb_connection_t* c, const void* event, std::size_t size);

// A client message about one of our windows, of 32-bit values, sent to the
// root for the manager (EWMH and ICCCM requests). Not flushed.
void SendClientMessage(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                       const std::array<std::uint32_t, 5>& data);
} // namespace X11
