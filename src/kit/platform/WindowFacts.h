// What a window manager has said of one of our top-level windows, in the
// places the standards put it, and the window's states and frame read from
// that alone. Managers tell the same thing in different ways: a roll-up by
// unmapping the client (xfwm4), by IconicState, or in _NET_WM_STATE alone
// with the client still mapped and WM_STATE normal; a frame in
// _NET_FRAME_EXTENTS, or only by the window it reparented the client into.
// Reading every way in one place keeps the forms free of who does which.
// The X11 side fills the facts from the X server; the tests' scripted window
// system fills them as the manager it plays would.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

namespace WindowFacts {
// ICCCM's WM_STATE: absent before the manager takes the window up.
enum class TWmState { Absent, Withdrawn, Normal, Iconic };

// The states of _NET_WM_STATE the program cares about.
struct TNetStates {
    bool shaded = false;
    bool hidden = false;
    bool maximisedVert = false;
    bool maximisedHorz = false;
    bool fullScreen = false;
};

struct TFacts {
    // Whether the X server has the client window mapped.
    bool clientMapped = false;
    TWmState wmState = TWmState::Absent;
    TNetStates net;
    // _NET_FRAME_EXTENTS, where the manager sets it.
    std::optional<QMargins> frameExtents;
    // Where the client is on the root, and the window the manager reparented
    // it into (a child of the root), where it did.
    QRect client;
    std::optional<QRect> frameWindow;
};

// A window's states as the manager has them, whatever it does with the frame.
struct TStates {
    bool minimised = false;
    bool rolledUp = false;
    bool maximised = false;
    bool fullScreen = false;

    bool operator==(const TStates&) const = default;
};

TStates StatesOf(const TFacts& facts);

// The frame around the client: what _NET_FRAME_EXTENTS says, or, where the
// manager does not set it, what lies between the client and the window it
// reparented the client into; nothing before either is known.
std::optional<QMargins> FrameOf(const TFacts& facts);
} // namespace WindowFacts
