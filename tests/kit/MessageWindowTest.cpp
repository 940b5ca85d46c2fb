// The hidden message window: numbered timers deliver WM_TIMER with their number
// to the window procedure until they are killed.
#include "kit/kernel/MessageWindow.h"
#include "support/RefusedTimers.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace {

// Runs real timers of a few milliseconds on a TMessageWindow and counts the messages that reach
// its procedure. Timers fire only while events are processed, so each test sets them and then lets
// RunLoop spin a local loop for a fixed time. Running timers are checked against a low minimum, as
// their exact timing varies; stopped ones must add nothing.
void RunLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class MessageWindowTest : public ::testing::Test {
protected:
    // The refusal is not fixture state, so it is lifted here lest it carry over into later tests.
    void TearDown() override { RefuseWindowTimers(false); }

    // Declared before the window, so it is destroyed after the window whose procedure writes to
    // it.
    std::map<std::intptr_t, int> ticks; // timer number -> messages
    TMessageWindow window{[this](TMessage& m) {
        EXPECT_EQ(m.Msg, WM_TIMER);
        ++ticks[m.WParam];
    }};
};

TEST_F(MessageWindowTest, EachTimerDeliversItsOwnNumber)
{
    ASSERT_TRUE(window.SetTimer(7, 5));
    ASSERT_TRUE(window.SetTimer(1001, 5));
    EXPECT_TRUE(window.TimerRunning(7));
    RunLoop(60);
    EXPECT_GE(ticks[7], 2);
    EXPECT_GE(ticks[1001], 2);
    // A message with any other number would have added a third key.
    EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(MessageWindowTest, KillTimerStopsOnlyThatTimer)
{
    ASSERT_TRUE(window.SetTimer(1, 5));
    ASSERT_TRUE(window.SetTimer(2, 5));
    RunLoop(30);
    window.KillTimer(1);
    EXPECT_FALSE(window.TimerRunning(1));
    const int before = ticks[1];
    ticks[2] = 0;
    RunLoop(40);
    EXPECT_EQ(ticks[1], before);
    EXPECT_GE(ticks[2], 2);
    window.KillTimer(1); // killing twice is harmless
}

TEST_F(MessageWindowTest, ProcedureMayKillItsOwnTimer)
{
    TMessageWindow* self = nullptr;
    int calls = 0;
    TMessageWindow once([&](TMessage& m) {
        ++calls;
        self->KillTimer(unsigned(m.WParam));
    });
    // The procedure uses this pointer, so it must be set before the timer starts.
    self = &once;
    ASSERT_TRUE(once.SetTimer(3, 1));
    RunLoop(40);
    EXPECT_EQ(calls, 1);
}

TEST_F(MessageWindowTest, SettingARunningTimerAgainRestartsItWithTheNewInterval)
{
    ASSERT_TRUE(window.SetTimer(4, 1000));
    // The first interval could not fire within 50 ms, so the ticks below prove that the second
    // replaced it.
    ASSERT_TRUE(window.SetTimer(4, 5));
    RunLoop(50);
    EXPECT_GE(ticks[4], 2);
    window.KillTimer(4);
    ticks[4] = 0;
    RunLoop(30);
    EXPECT_EQ(ticks[4], 0);
}

TEST_F(MessageWindowTest, RefusedTimersReportFailure)
{
    RefuseWindowTimers(true);
    EXPECT_FALSE(window.SetTimer(5, 5));
    EXPECT_FALSE(window.TimerRunning(5));
    RunLoop(30);
    EXPECT_EQ(ticks[5], 0);

    RefuseWindowTimers(false);
    EXPECT_TRUE(window.SetTimer(5, 5));
    RunLoop(30);
    EXPECT_GE(ticks[5], 1);
}

} // namespace
