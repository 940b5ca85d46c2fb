// How each window manager treats our top-level windows, as far as the forms
// can tell: when it tells a window's frame, how it tells a roll-up, what it
// does with owned windows when their owner is minimised. The scripted window
// system plays a manager from its profile offscreen; the desktop tier's
// conformance case checks under the real manager that it still does what its
// profile says. A newly met habit is one more field or profile here.
#pragma once

#include <QMargins>
#include <QString>

#include <vector>

struct TManagerProfile {
    // When the manager tells a window's frame.
    enum class TFrameTold {
        BeforeMap, // asked (_NET_REQUEST_FRAME_EXTENTS), it answers before the window is mapped
        AfterMap,  // only once it has framed the mapped window (_NET_FRAME_EXTENTS)
        Never,     // never: the frame is what lies between the client and the window it reparented it into
    };
    // How it tells that it rolled a window up (shaded it).
    enum class TRollUp {
        UnmapsClient, // unmaps the client, _NET_WM_STATE_SHADED set
        Iconic,       // WM_STATE iconic, _NET_WM_STATE_SHADED set
        NetStateOnly, // the client stays mapped and WM_STATE normal: _NET_WM_STATE_SHADED alone
        Never,        // does not roll windows up
    };

    QString name;
    TFrameTold frameTold = TFrameTold::AfterMap;
    TRollUp rollUp = TRollUp::NetStateOnly;
    QMargins frame;          // a main window or a dialog
    QMargins toolFrame;      // a tool window (the popups)
    // Whether it iconifies an owned window along with its owner.
    bool iconifiesOwnedWithOwner = false;
    // Whether, asked for the frame of a window not yet mapped, it also places
    // and sizes that window as it would frame it then (on the screen, from
    // the size it had when asked); the program hears of that only with the
    // answer, which may come after the window was shown.
    bool placesWhenFrameAsked = false;
    // How long after the cause it tells the frame, maps or resizes, in ms.
    int answerMs = 5;
};

inline std::vector<TManagerProfile> ManagerProfiles()
{
    using F = TManagerProfile::TFrameTold;
    using R = TManagerProfile::TRollUp;
    return {
        // Measured under each manager of the desktop tier (ManagerProfileTest.cpp).
        {"openbox", F::BeforeMap, R::Iconic, {1, 20, 1, 5}, {1, 20, 1, 5}, true, true, 3},
        {"xfwm4", F::BeforeMap, R::UnmapsClient, {5, 29, 5, 5}, {5, 29, 5, 5}, true, false, 8},
        {"mutter", F::BeforeMap, R::UnmapsClient, {0, 35, 0, 0}, {0, 35, 0, 0}, true, false, 12},
        {"kwin", F::AfterMap, R::Iconic, {0, 41, 0, 0}, {0, 41, 0, 0}, true, false, 10},
        {"icewm", F::BeforeMap, R::Never, {5, 24, 5, 5}, {5, 24, 5, 5}, true, false, 6},
        {"gnome-wayland", F::BeforeMap, R::UnmapsClient, {0, 35, 0, 0}, {0, 35, 0, 0}, true, false, 15},
        {"plasma-wayland", F::AfterMap, R::Iconic, {0, 37, 0, 0}, {0, 37, 0, 0}, true, false, 15},
        // Met beyond the tier, checked by hand under each (ManagerProfileTest,
        // ManagerStatesTest): a roll-up told in _NET_WM_STATE alone, and a
        // frame never told (pekwm's own frame sizes stand here unmeasured).
        {"fluxbox", F::AfterMap, R::NetStateOnly, {1, 20, 1, 4}, {1, 20, 1, 4}, true, false, 5},
        {"pekwm", F::Never, R::NetStateOnly, {2, 18, 2, 2}, {2, 18, 2, 2}, true, false, 5},
    };
}
