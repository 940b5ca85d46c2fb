// A window's states and frame read from what the manager said, whichever way
// it said it.
#include "kit/platform/WindowFacts.h"

#include <gtest/gtest.h>

namespace {

using namespace WindowFacts;

// Feeds hand-made facts to StatesOf and FrameOf and compares what they derive, with no real window
// involved. The tests start from this plain mapped window and change only the facts they are
// about. The expected frame margins are counted from the client rectangle set here, so changing it
// changes them too.
TFacts Mapped()
{
    TFacts f;
    f.clientMapped = true;
    f.wmState = TWmState::Normal;
    f.client = QRect(100, 80, 300, 200);
    return f;
}

TEST(WindowFacts, RollUpIsReadFromTheNetStateWhateverTheManagerDoesWithTheClient)
{
    struct Case {
        const char* how;
        bool clientMapped;
        TWmState wmState;
        // Filled by position: iconic comes first, rolled up second and full screen last.
        TStates expected;
    };
    const Case cases[] = {
        {"client unmapped", false, TWmState::Normal, {false, true, false, false}},
        {"iconic", false, TWmState::Iconic, {true, true, false, false}},
        {"_NET_WM_STATE alone", true, TWmState::Normal, {false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TFacts f = Mapped();
        f.clientMapped = c.clientMapped;
        f.wmState = c.wmState;
        f.net.shaded = true;
        EXPECT_EQ(StatesOf(f), c.expected);
    }
    // An unmapped client alone is no roll-up (a window being hidden).
    TFacts unmapped = Mapped();
    unmapped.clientMapped = false;
    EXPECT_EQ(StatesOf(unmapped), TStates{});
}

TEST(WindowFacts, MaximisedTakesBothDirectionsAndFullScreenItsOwn)
{
    TFacts f = Mapped();
    f.net.maximisedVert = true;
    EXPECT_FALSE(StatesOf(f).maximised);
    f.net.maximisedHorz = true;
    EXPECT_TRUE(StatesOf(f).maximised);
    // Starts afresh, or the maximised flags set above would show up in the full screen result.
    f = Mapped();
    f.net.fullScreen = true;
    EXPECT_EQ(StatesOf(f), (TStates{false, false, false, true}));
    f = Mapped();
    f.wmState = TWmState::Iconic;
    f.net.hidden = true;
    EXPECT_EQ(StatesOf(f), (TStates{true, false, false, false}));
}

TEST(WindowFacts, FrameIsTheExtentsOrWhatLiesBetweenClientAndTheWindowAroundIt)
{
    struct Case {
        const char* what;
        // No value means the manager never told; zero margins mean it told of no frame. Extents
        // win when both are given, as in the first case.
        std::optional<QMargins> extents;
        std::optional<QRect> frameWindow;
        std::optional<QMargins> expected;
    };
    // In the third case the client at (100, 80) lies in a window at (95, 55), so left is 5 and top
    // 25; right is 405 - 400 = 5 and bottom 285 - 280 = 5. In the last case left would be 100 -
    // 200 = -100, so no frame is derived.
    const Case cases[] = {
        {"told", QMargins(1, 22, 1, 5), QRect(0, 0, 10, 10), QMargins(1, 22, 1, 5)},
        {"told as none", QMargins(), std::nullopt, QMargins()},
        {"never told: the window it was reparented into", std::nullopt, QRect(95, 55, 310, 230), QMargins(5, 25, 5, 5)},
        {"never told, not reparented", std::nullopt, QRect(100, 80, 300, 200), QMargins()},
        {"never told, not yet reparented", std::nullopt, std::nullopt, std::nullopt},
        {"never told, the client outside it", std::nullopt, QRect(200, 55, 310, 230), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFacts f = Mapped();
        f.frameExtents = c.extents;
        f.frameWindow = c.frameWindow;
        EXPECT_EQ(FrameOf(f), c.expected);
    }
}

} // namespace
