// What the window system, and on X11 the window manager, does around our
// top-level windows: the frame it draws, whether one runs at all, minimising
// and restoring, and which of our windows lies on top. On X11 the answers come
// from the X server (WindowSystem_X11.cpp), on Windows from Win32
// (WindowSystem_Win.cpp), elsewhere from Qt alone (WindowSystem_Qt.cpp).
#pragma once

#include "WindowFacts.h"

#include <QMargins>
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace WindowSystem {
// Whether the program runs on an X server.
bool IsX11();
// Whether a window manager looks after the windows (always so off X11).
bool ManagerRunning();

// The frame the window system has put, or will put, around a top-level
// window, once it can tell: on X11 once the manager has said so
// (_NET_FRAME_EXTENTS); on Windows from the window's own styles and its
// monitor's DPI once its native window exists, shown or not; elsewhere as Qt
// has the window on the screen. Nothing before that.
std::optional<QMargins> FrameExtents(const QWidget* window);
// Asks, before the window is shown, which frame it will get. On X11 the
// manager is asked (_NET_REQUEST_FRAME_EXTENTS) and its answer comes later,
// as a change of frame (OnFrameExtentsChanged), unless it had already said;
// on Windows the answer is known at once, from the styles of the window's
// native window (made now, not shown); elsewhere from Qt's frame for a window
// of the same flags. Nothing when there is no answer yet; the window is then
// placed again once it is framed.
std::optional<QMargins> RequestFrameExtents(QWidget* window);

// Whether a window is placed by asking Qt for its frame's outer corner, as
// where Qt's own idea of the frame is the frame (Qt's plugins without a side
// here). Otherwise the client area is placed inside the frame FrameExtents
// tells: on X11 Qt's idea of the manager's frame can lag, and on Windows Qt
// places by the corner of the frame less the borders it takes for invisible.
bool PlacesByOuterCorner();

// Whether the window system puts a window's client area where Qt asks for
// it. Not so on X11 under a manager that never tells the frame (pekwm): it
// puts the frame's corner there, and the window is asked again by
// MoveResizeClient, which asks such a manager for the frame's corner.
bool PlacesClientAsAsked();

// Where the X server has the window's client area (Qt's own idea of it can lag
// behind the manager's moves); nothing off X11.
std::optional<QRect> ClientRect(const QWidget* window);

// Asks the manager to put the window's client area at a rectangle, for when
// Qt's own idea of where the window is lags behind and it would not ask.
void MoveResizeClient(QWidget* window, const QRect& client);

// Calls back, for one of our top-level windows, when the manager changes the
// frame it tells of (_NET_FRAME_EXTENTS), which may come after the window's
// last move or resize. Set once; off X11 never called.
void OnFrameExtentsChanged(std::function<void(QWidget*)> handler);
// Whether every change of a frame once told is told again as it happens
// (OnFrameExtentsChanged): so on X11, where the manager keeps the window's
// _NET_FRAME_EXTENTS and the server reports each change of it. There a window
// that only moved need not be asked for its frame again; elsewhere the frame
// is read afresh at every report of the window's geometry.
bool TellsFrameChanges();

// Whether a hidden window must wait before it is shown again, because it is
// still on its way off the screen: the X server still has it mapped (the unmap
// asked for when it was hidden has not come back yet, or the manager mapped it
// after it was hidden), or the manager has not yet let it go (its WM_STATE is
// not yet withdrawn). Mapped again in that moment, the window would be lost:
// the late unmap takes it off the screen, or the manager, still holding it,
// ignores the request to map it (and Qt warns on standard error). When so,
// `show` is called once the window is off the screen and let go, or after
// two seconds at most. False, and nothing called, when the window may be shown
// at once (always so off X11).
bool MustWaitForUnmap(QWidget* window, std::function<void()> show);

// Asks for a window that was on the screen before to be mapped, ahead of the
// toolkit's own show: Qt reads the window's _NET_WM_STATE back from the X
// server before it asks for the map, and the manager can be taking the window
// up meanwhile. What the manager reads then and Qt writes only in its show
// (the owner, the states, the time of the user's last event) is written
// first; its name, kind and size hints are on it already. Qt's own request,
// which follows, finds the window mapped or on its way. Nothing off X11, nor
// for a window that is visible, maximised or full screen, or an ownerless
// dialog or tool window (Qt names a window of its own as their owner).
void MapAhead(QWidget* window);

// Watches a window just shown until the X server has it on the screen, and
// asks the manager again to map it if it has not within a moment: a manager
// still letting go of the window when the first request came can drop it.
// Nothing for a window hidden meanwhile, or one the manager holds off the
// screen (minimised, or on another workspace); always nothing off X11.
void EnsureMapped(QWidget* window);

// Watches a window just hidden until the manager has let it go, and withdraws
// it again, by way of minimising it, if the manager still holds it a moment
// later though it is off the screen: xfwm4 can lose count of unmaps and keep
// a hidden window, its frame left empty on the screen. Nothing for a window
// shown again meanwhile; always nothing off X11.
void EnsureLetGo(QWidget* window);

// Asks the manager to unroll a window it has rolled up (shaded): before the
// program hides it (xfwm4 keeps the title bar of a window hidden while rolled
// up on the screen, holds on to it, and does not show it again), and when
// the program shows it. Does not wait; nothing for a window that is not
// rolled up (always so off X11).
void Unshade(QWidget* window);

// Names the window's owner, or that it has none (owner null), before the
// window is shown: the manager reads it as it takes the window up, and keeps
// an owned window above its owner (on X11 WM_TRANSIENT_FOR, named by Qt as it
// maps the window).
void SetOwner(QWidget* window, QWidget* owner);

// Before a hidden window is shown again: the states the manager had given it
// when it was last on the screen (maximised, full screen, rolled up,
// minimised) are forgotten, so that it comes back at its own size.
void ForgetManagerStates(QWidget* window);

// Whether a mouse button is held down anywhere on the screen: while it is,
// the user may be dragging one of our windows by the frame the manager draws.
bool PointerButtonDown();

// Brings a minimised window back and gives it the keyboard.
void Restore(QWidget* window);

// The window's states as the manager has them now: minimised, rolled up,
// maximised, full screen. On X11 read from _NET_WM_STATE and WM_STATE as the
// manager last reported them (nothing is asked of the server); elsewhere Qt's
// state of the window, and never rolled up.
WindowFacts::TStates StatesOf(const QWidget* window);

// Our top-level windows from the topmost down, as the manager stacks them;
// the windows it does not list keep their order after those it does.
std::vector<QWidget*> TopmostFirst(std::vector<QWidget*> windows);
} // namespace WindowSystem
