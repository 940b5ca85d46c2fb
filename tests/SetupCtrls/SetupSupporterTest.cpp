/*
 * Follows a supporter from its construction, through the application's first idle moment, to the
 * help window that a timer opens. The fixture routes OnIdle to StartupIdle, which clears that
 * handler, builds the windows and starts timer 1 on the message window. The timer's message
 * reaches MessageWindowProc, which shows the help window, stops the timer and ends the pending
 * state. Some tests run a real event loop, others call the steps directly, and RefuseWindowTimers
 * makes the request for a timer fail.
 */
#include "SetupCtrls/HelpForm.h"
#include "support/RefusedTimers.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "kit/kernel/Application.h"
#include "kit/controls/Button.h"
#include "kit/kernel/ExceptionGuard.h"
#include "kit/kernel/Form.h"
#include "kit/kernel/MessageWindow.h"
#include "kit/platform/Screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SetupSupporter, NewSupporterHasItsInitialValues)
{
    TSetupSupporter s(nullptr);
    EXPECT_TRUE(s.CompanyName().isEmpty());
    EXPECT_TRUE(s.CardNameA().isEmpty());
    EXPECT_TRUE(s.CardNameB().isEmpty());
    EXPECT_FALSE(s.UseCardNameB());
    EXPECT_TRUE(s.CallHow().isEmpty());
    EXPECT_FALSE(s.MultiPort());
    EXPECT_EQ(s.Channels(), 8);
    EXPECT_TRUE(s.ChangeButtons());
    EXPECT_TRUE(s.bSeries());
    EXPECT_FALSE(s.OnBeginCalib());
    EXPECT_FALSE(s.OnGetCardString());
    EXPECT_FALSE(s.OnGetCalibString());
    EXPECT_FALSE(s.OnStopButtonClick());
    EXPECT_FALSE(s.OnStartButtonClick());
    EXPECT_FALSE(s.HelpPending());
    EXPECT_EQ(s.HeaderLabel(), nullptr);
    EXPECT_EQ(s.HelpForm(), nullptr);
    EXPECT_EQ(s.TechForm(), nullptr);
    EXPECT_EQ(s.PCIForm(), nullptr);
    ASSERT_NE(s.MessageWindow(), nullptr);
    EXPECT_FALSE(s.MessageWindow()->TimerRunning(1));
}

// A main window holding a supporter with the board page's values, hooked to the
// application's idle event as the main window's start-up does it.
class SetupSupporterStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application comes first because the lines below reach it through the global
        // Application pointer.
        app = std::make_unique<TApplication>();
        // The lambda writes into this fixture, so TearDown has to put the previous report back
        // before the fixture is gone.
        previousReport = SetExceptionReport([this](const QString& m) { reports << m; });
        Screen::SetSize(QSize(1024, 768));
        main = std::make_unique<TForm>(nullptr);
        Application->SetMainForm(main.get());
        sup = new TSetupSupporter(main.get());
        sup->SetCompanyName(QStringLiteral("Quellon"));
        sup->SetCardNameA(QStringLiteral("KX-3310"));
        sup->SetbSeries(false);
        Application->OnIdle = [this](TObject* Sender, bool& Done) { sup->StartupIdle(Sender, Done); };
    }

    void TearDown() override
    {
        // The refusal is switched on by single tests and outlives them, so it is lifted here
        // whatever the test did.
        RefuseWindowTimers(false);
        // The form goes first, so the supporter and the windows it owns are destroyed while the
        // application still exists.
        main.reset();
        app.reset();
        Screen::SetSize(std::nullopt);
        SetExceptionReport(previousReport);
        QCoreApplication::processEvents();
    }

    // Runs a nested event loop for a fixed time, so that timers and idle steps get their turn
    // while the test waits.
    static void RunLoopFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    std::unique_ptr<TApplication> app;
    std::unique_ptr<TForm> main;
    TSetupSupporter* sup = nullptr;
    QStringList reports;
    ExceptionReport previousReport;
};

TEST_F(SetupSupporterStartup, FirstIdleMomentBuildsOnceAndStartsTheHelpTimer)
{
    // The loop may go on waiting afterwards.
    EXPECT_TRUE(Application->IdleStep());

    EXPECT_FALSE(Application->OnIdle);
    ASSERT_NE(sup->HelpForm(), nullptr);
    EXPECT_FALSE(sup->HelpForm()->Visible());
    EXPECT_TRUE(sup->HelpPending());
    EXPECT_TRUE(sup->MessageWindow()->TimerRunning(1));

    // A later idle moment builds nothing more.
    THelpForm* help = sup->HelpForm();
    // The count of owned components catches a second build even where the help form pointer has
    // not changed, such as another title label.
    const int owned = main->ComponentCount();
    Application->IdleStep();
    EXPECT_EQ(sup->HelpForm(), help);
    EXPECT_EQ(main->ComponentCount(), owned);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(SetupSupporterStartup, StartupIdleLeavesDoneAsItCame)
{
    // Both values are tried because a handler that always wrote the same one would pass with the
    // other left out.
    for (bool given : {true, false}) {
        auto form = std::make_unique<TForm>(nullptr);
        auto* s = new TSetupSupporter(form.get());
        // An empty handler is installed in each round so that its removal by StartupIdle can be
        // seen.
        Application->OnIdle = [](TObject*, bool&) {};
        bool done = given;
        s->StartupIdle(Application, done);
        EXPECT_EQ(done, given);
        EXPECT_FALSE(Application->OnIdle);
        EXPECT_NE(s->HelpForm(), nullptr);
    }
}

TEST_F(SetupSupporterStartup, HelpOpensAbout100msLaterOnceAndStaysClosedAfterTheUserHidesIt)
{
    Application->IdleStep();
    THelpForm* help = sup->HelpForm();
    ASSERT_NE(help, nullptr);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->Visible(); }, 2000));
    // The clock starts a little after the timer does, so slightly less than 100 ms may be
    // measured.
    EXPECT_GE(clock.elapsed(), 90);
    EXPECT_FALSE(sup->HelpPending());
    EXPECT_FALSE(sup->MessageWindow()->TimerRunning(1));

    help->StartButton->Click();
    EXPECT_FALSE(help->Visible());
    // This is about three timer periods, enough for a timer that was still running to open the
    // window again.
    RunLoopFor(300);
    EXPECT_FALSE(help->Visible());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(SetupSupporterStartup, RefusedTimerIsReportedAndTheBuildIsNotRetried)
{
    RefuseWindowTimers(true);
    // Let the real loop run its idle steps, which report what escapes them.
    Application->MainFormPainted();
    RunLoopFor(300);

    // A single report means a single attempt, since a retry at later idle steps would have added
    // more. The windows exist although the timer failed, so they are built before it is requested.
    EXPECT_EQ(reports, QStringList{"Not enough timers available"});
    EXPECT_FALSE(Application->OnIdle);
    ASSERT_NE(sup->HelpForm(), nullptr);
    EXPECT_FALSE(sup->HelpForm()->Visible());
    EXPECT_NE(sup->TechForm(), nullptr);
}

TEST_F(SetupSupporterStartup, AnyTimerMessageRunsTheTickOthersAreLeftAlone)
{
    Application->IdleStep();
    THelpForm* help = sup->HelpForm();

    // The second field is 1, like the number of the real timer, so just the kind of message tells
    // the two apart.
    TMessage other{WM_USER, 1, 0, 0};
    sup->MessageWindowProc(other);
    EXPECT_FALSE(help->Visible());
    EXPECT_TRUE(sup->HelpPending());

    // Number 7 belongs to no timer started here: the tick runs whatever the number, and it still
    // stops timer 1.
    TMessage timer{WM_TIMER, 7, 0, 0};
    sup->MessageWindowProc(timer);
    EXPECT_TRUE(help->Visible());
    EXPECT_FALSE(sup->HelpPending());
    EXPECT_FALSE(sup->MessageWindow()->TimerRunning(1));

    // A later tick does nothing: the help window stays where the user left it.
    help->Hide();
    sup->MessageWindowProc(timer);
    EXPECT_FALSE(help->Visible());
}

TEST_F(SetupSupporterStartup, AssigningOnBeginCalibReschedulesTheTimer)
{
    Application->IdleStep();
    ASSERT_TRUE(sup->HelpPending());
    // Refusing timers from here on makes the new request visible, because it then ends in an
    // exception.
    RefuseWindowTimers(true);
    try {
        sup->SetOnBeginCalib([](TObject*) {});
        ADD_FAILURE() << "the timer was not asked for again";
    } catch (const EOutOfResources& e) {
        EXPECT_STREQ(e.what(), "Not enough timers available");
    }
    // The handler is stored before the timer is requested, so it survives the exception. The
    // earlier timer no longer runs by then.
    EXPECT_TRUE(sup->OnBeginCalib());
    EXPECT_FALSE(sup->MessageWindow()->TimerRunning(1));
}

TEST_F(SetupSupporterStartup, CloseButtonClickHidesOnlyTheDirectParent)
{
    Application->IdleStep();
    TTechForm* tech = sup->TechForm();
    tech->Show();
    sup->CloseButtonClick(tech->CloseButton);
    EXPECT_FALSE(tech->Visible());

    // Here the button sits in a panel inside a form. The panel is hidden and the form stays, so
    // the click handler does not climb further than one parent.
    auto form = std::make_unique<TForm>(nullptr);
    auto* panel = new TCustomPanel(form.get());
    panel->SetParent(form.get());
    auto* button = new TButton(form.get());
    button->SetParent(panel);
    form->Show();
    sup->CloseButtonClick(button);
    EXPECT_FALSE(panel->Visible());
    EXPECT_TRUE(form->Visible());
}

TEST_F(SetupSupporterStartup, LosingItsWindowsLeavesNoStaleReferences)
{
    Application->IdleStep();
    // The window is deleted behind the supporter's back. Its pointer must become null, or the tick
    // below would use a destroyed form.
    delete sup->HelpForm();
    EXPECT_EQ(sup->HelpForm(), nullptr);
    // The pending tick finds no window to show and still finishes.
    TMessage timer{WM_TIMER, 1, 0, 0};
    sup->MessageWindowProc(timer);
    EXPECT_FALSE(sup->HelpPending());
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
