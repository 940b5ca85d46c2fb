#include "WindowFacts.h"

namespace WindowFacts {

TStates StatesOf(const TFacts& facts)
{
    TStates states;
    // A roll-up is what _NET_WM_STATE says, whether the manager also unmaps
    // the client, marks it iconic, or leaves it mapped and normal.
    states.rolledUp = facts.net.shaded;
    // Iconic is off the screen but for its icon: minimised, or rolled up by a
    // manager that marks a rolled-up window so. Shown again, it is both
    // restored and unrolled.
    states.minimised = facts.wmState == TWmState::Iconic;
    states.maximised = facts.net.maximisedVert && facts.net.maximisedHorz;
    states.fullScreen = facts.net.fullScreen;
    return states;
}

std::optional<QMargins> FrameOf(const TFacts& facts)
{
    if (facts.frameExtents)
        return facts.frameExtents;
    if (!facts.frameWindow || facts.client.isEmpty())
        return std::nullopt;
    const QRect& outer = *facts.frameWindow;
    const QMargins between(facts.client.left() - outer.left(), facts.client.top() - outer.top(),
                           outer.right() - facts.client.right(), outer.bottom() - facts.client.bottom());
    // A client that does not lie inside the window is not framed by it (the
    // manager is still moving one or the other).
    if (between.left() < 0 || between.top() < 0 || between.right() < 0 || between.bottom() < 0)
        return std::nullopt;
    return between;
}

} // namespace WindowFacts
