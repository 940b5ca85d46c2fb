// How long the forms give a window manager, each wait named once. They count
// on the window system's clock (ManagerClock), which the tests move by hand.
#pragma once

namespace ManagerWaits {
// A window shown maximised the first time is painted once the manager has
// sized it, or after this without: longer than a busy manager takes to
// maximise a window it is taking up (up to about 70 ms measured on a loaded
// machine), short enough that a manager that never does it leaves no blank
// window to see.
constexpr int MaximisedFirstPaintMs = 250;
// A resize reported this soon before the manager says the window is
// maximised or full screen was the manager's doing, not the user's: some
// managers size the window first and tell its state after.
constexpr int ResizeBeforeStateMs = 250;
// Filling the work area: looked at again this long after a request, in case
// a manager still busy with the user's drag did not take it.
constexpr int FillLookAgainMs = 250;
// While a mouse button is down (the user may be dragging the frame) the
// request waits, looking again this often.
constexpr int FillWhileButtonDownMs = 100;
// Requests to fill the work area in a row that the manager may leave
// unanswered before the form stops asking, until the window changes again.
constexpr int FillRequestsUnanswered = 3;
} // namespace ManagerWaits
