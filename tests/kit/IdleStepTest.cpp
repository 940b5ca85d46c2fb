// The idle step tells controls when the pointer comes over them or leaves them,
// then runs OnIdle; a resting program must not keep the event loop busy.
#include "KitTestSupport.h"
#include "TestPlatform.h"

#include <QCursor>
#include <functional>
#include <QEventLoop>
#include <QMouseEvent>
#include <QMenu>
#include <QWindow>
#include <QTimer>

namespace {

// A shown form with windowless children A, B, disabled C, and a windowed panel
// holding a windowless child D.
class IdleStepTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        form = new Logging<TForm>(nullptr, "Form", &journal);
        form->SetBounds(100, 100, 320, 240);
        a = new ProbeControl(form, form, "A", QRect(10, 10, 50, 50), clGray, &journal);
        b = new ProbeControl(form, form, "B", QRect(70, 10, 50, 50), clGray, &journal);
        c = new ProbeControl(form, form, "C", QRect(130, 10, 50, 50), clGray, &journal);
        c->SetEnabled(false);
        panel = new Logging<TCustomPanel>(form, "Panel", &journal);
        panel->SetBounds(10, 100, 150, 80);
        panel->SetParent(form);
        d = new ProbeControl(form, panel, "D", QRect(20, 20, 40, 40), clGray, &journal);
        ShowAndWait(form);
        journal.clear();
    }
    void TearDown() override
    {
        delete form;
        ApplicationTest::TearDown();
    }

    // Puts the pointer on a point of the form's client area and runs one step.
    void StepAt(QPoint client)
    {
        Screen::SetCursorPos(form->ClientToScreen(client));
        app->IdleStep();
    }
    QStringList Take()
    {
        QStringList taken = journal;
        journal.clear();
        return taken;
    }

    QStringList journal;
    Logging<TForm>* form = nullptr;
    Logging<TCustomPanel>* panel = nullptr;
    ProbeControl *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(IdleStepTest, LeaveGoesToTheOldControlThenEnterToTheNewOne)
{
    struct Move {
        QPoint client;
        TControl* expectedUnder;
        QStringList expected;
    };
    const QPoint outside(-60, -60); // left of and above the window
    const Move moves[] = {
        {{250, 150}, form, {"enter Form 0 0"}},
        {{20, 20}, a, {"leave Form 0 0", "enter A 0 0"}},
        {{80, 20}, b, {"leave A 0 0", "enter B 0 0"}},
        {{140, 20}, c, {"leave B 0 0", "enter C 0 0"}},   // disabled, still told
        {{40, 130}, d, {"leave C 0 0", "enter D 0 0"}},   // inside the windowed panel
        {{15, 105}, panel, {"leave D 0 0", "enter Panel 0 0"}},
        // The panel does not handle its leave, so the form hears it too.
        {{250, 150}, form, {"leave Panel 0 0", "leave Form 0 0", "enter Form 0 0"}},
        {outside, nullptr, {"leave Form 0 0"}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.client.x() << "," << m.client.y());
        StepAt(m.client);
        EXPECT_EQ(Take(), m.expected);
        EXPECT_EQ(app->MouseControl(), m.expectedUnder);
    }
}

// A mouse move tells the idle steps where the pointer is, without asking the
// window system, for as long as nothing takes the pointer off that window or
// moves the window under it: a window shown or a control moved meanwhile does
// not send them to the window system. Anything that does, does.
TEST_F(IdleStepTest, AMouseMoveTellsTheStepsWhereThePointerIs)
{
    // The test's moves stand for the window system's; where the pointer is a
    // real one (Windows, even under wine), the system's own moves and enters
    // come in between, whenever they arrive.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "the pointer is the system's here: its own moves would mix with the test's";
    const auto moveTo = [&](TWinControl* over, QPoint local) {
        QMouseEvent move(QEvent::MouseMove, local, over->Handle()->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(over->Handle(), &move);
    };
    // The window system has the pointer over A all along: a step that asks it
    // finds A.
    QCursor::setPos(form->ClientToScreen({20, 20}));
    app->IdleStep();
    ASSERT_EQ(app->MouseControl(), a);
    Take();

    moveTo(panel, {30, 30}); // over D
    app->IdleStep();
    EXPECT_EQ(Take(), QStringList({"leave A 0 0", "enter D 0 0"}));
    // Later idle moments, another window shown and hidden again (as a hovered
    // circle's popup is), a control shown: still where the move said.
    app->IdleStep();
    TForm other(nullptr);
    other.SetBounds(500, 100, 200, 100);
    other.Show();
    app->IdleStep();
    other.Hide();
    b->SetVisible(false);
    b->SetVisible(true);
    app->IdleStep();
    EXPECT_EQ(Take(), QStringList());
    EXPECT_EQ(app->MouseControl(), d);

    // The panel moves away from under the still pointer: the form is there now.
    panel->SetBounds(170, 100, 150, 80);
    app->IdleStep();
    EXPECT_EQ(app->MouseControl(), form);
    Take();

    struct Case {
        const char* what;
        std::function<void()> happen;
    };
    const Case cases[] = {
        {"the pointer left the window",
         [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(form->Handle(), &leave);
         }},
        {"the window moved under it", [&] { form->SetBounds(form->Left() + 4, form->Top(), 320, 240); }},
        {"a button was pressed",
         [&] {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), panel->Handle()->mapToGlobal(QPointF(30, 30)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(panel->Handle(), &press);
         }},
        // A move with a button held (a drag) says nothing of what is under the pointer.
        {"a move with a button held",
         [&] {
             QMouseEvent drag(QEvent::MouseMove, QPointF(30, 30), panel->Handle()->mapToGlobal(QPointF(30, 30)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(panel->Handle(), &drag);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QCursor::setPos(form->ClientToScreen({20, 20}));
        moveTo(panel, {30, 30}); // over D, at the panel's new place
        app->IdleStep();
        ASSERT_EQ(app->MouseControl(), d);
        c.happen();
        app->IdleStep();
        EXPECT_EQ(app->MouseControl(), a);
    }
}

TEST_F(IdleStepTest, NothingIsSentWhileTheControlUnderThePointerStaysTheSame)
{
    StepAt({20, 20});
    ASSERT_EQ(Take(), QStringList({"enter A 0 0"}));
    StepAt({20, 20});
    StepAt({55, 55}); // elsewhere on A
    StepAt({150, 40}); // disabled C
    Take();
    StepAt({151, 41});
    EXPECT_EQ(Take(), QStringList());
}

TEST_F(IdleStepTest, OnlyTheControlHoldingTheMouseHearsEnterAndLeave)
{
    StepAt({20, 20});
    ASSERT_EQ(Take(), QStringList({"enter A 0 0"}));
    QTest::mousePress(form->ClientWidget(), Qt::LeftButton, {}, QPoint(20, 20));

    StepAt({80, 20});
    EXPECT_EQ(Take(), QStringList({"leave A 0 0"}));
    StepAt({140, 20}); // from B to C: neither holds the mouse
    EXPECT_EQ(Take(), QStringList());
    StepAt({30, 30}); // back on A
    EXPECT_EQ(Take(), QStringList({"enter A 0 0"}));
    StepAt({80, 20});
    EXPECT_EQ(Take(), QStringList({"leave A 0 0"}));

    QTest::mouseRelease(form->ClientWidget(), Qt::LeftButton, {}, QPoint(80, 20));
    EXPECT_EQ(Take(), QStringList()); // released away from A: no click
    StepAt({140, 20});
    EXPECT_EQ(Take(), QStringList({"leave B 0 0", "enter C 0 0"}));
}

TEST_F(IdleStepTest, UnhandledMouseLeaveTravelsUpToTheParents)
{
    d->HandleMessages = false;
    d->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(Take(), QStringList({"leave D 0 0", "leave Panel 0 0", "leave Form 0 0"}));

    d->Perform(CM_MOUSEENTER);
    EXPECT_EQ(Take(), QStringList({"enter D 0 0"}));

    d->HandleMessages = true;
    d->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(Take(), QStringList({"leave D 0 0"}));

    // In the idle step as well.
    a->HandleMessages = false;
    StepAt({20, 20});
    Take();
    StepAt({80, 20});
    EXPECT_EQ(Take(), QStringList({"leave A 0 0", "leave Form 0 0", "enter B 0 0"}));
}

TEST_F(IdleStepTest, OnIdleRunsAfterEnterWithDonePresetAndMayUnhookItself)
{
    QStringList seen;
    app->OnIdle = [&](TObject* sender, bool& done) {
        seen << QStringLiteral("idle %1 %2").arg(sender == app.get()).arg(done);
        journal << "idle";
        app->OnIdle = nullptr;
    };
    StepAt({20, 20});
    EXPECT_EQ(seen, QStringList({"idle 1 1"}));
    EXPECT_EQ(Take(), QStringList({"enter A 0 0", "idle"}));
    StepAt({20, 20});
    EXPECT_EQ(seen.size(), 1);

    app->OnIdle = [](TObject*, bool& done) { done = false; };
    EXPECT_FALSE(app->IdleStep());
    app->OnIdle = [](TObject*, bool&) {};
    EXPECT_TRUE(app->IdleStep());
}

// Repaints itself when the pointer comes or goes, as a highlight does.
class RepaintingProbe : public ProbeControl {
public:
    using ProbeControl::ProbeControl;
    void WndProc(TMessage& m) override
    {
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE)
            Invalidate();
        ProbeControl::WndProc(m);
    }
};

// The loop of a shown program, with the real dispatcher.
class IdleLoopTest : public ApplicationTest {
protected:
    void TearDown() override
    {
        delete form;
        ApplicationTest::TearDown();
    }

    void MakeMainForm()
    {
        form = new TForm(nullptr);
        form->SetBounds(100, 100, 320, 240);
        child = new RepaintingProbe(form, form, "A", QRect(10, 10, 50, 50), clGray);
        child->OnPaint = [this](TCanvas&) { ++paints; };
        app->SetMainForm(form);
        app->OnIdle = [this](TObject*, bool&) { ++idles; };
    }

    // Runs the event loop for a while, as a resting program would.
    static void RunLoop(int milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    TForm* form = nullptr;
    RepaintingProbe* child = nullptr;
    int idles = 0;
    int paints = 0;
};

TEST_F(IdleLoopTest, NoIdleStepBeforeTheMainFormHasPainted)
{
    MakeMainForm();
    RunLoop(50);
    EXPECT_EQ(idles, 0);
}

TEST_F(IdleLoopTest, IdleStepsStartOnceTheMainFormHasPainted)
{
    MakeMainForm();
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    // Only now is the form where the window manager put it.
    Screen::SetCursorPos(form->ClientToScreen({20, 20}));
    RunLoop(50);
    EXPECT_GE(idles, 1);
    EXPECT_EQ(app->MouseControl(), child);
}

TEST_F(IdleLoopTest, ARestingProgramDoesNotSpin)
{
    MakeMainForm();
    Screen::SetCursorPos(form->ClientToScreen({200, 150}));
    ShowAndWait(form);
    app->MainFormPainted();
    RunLoop(50);
    ASSERT_EQ(app->MouseControl(), form);

    // The pointer moves onto a control that repaints itself; then all rests.
    Screen::SetCursorPos(form->ClientToScreen({20, 20}));
    idles = 0;
    paints = 0;
    RunLoop(200);
    EXPECT_EQ(app->MouseControl(), child);
    EXPECT_GE(paints, 1);
    EXPECT_LT(idles, 20);

    // The same when the program drives the loop by processEvents.
    idles = 0;
    bool over = false;
    QTimer::singleShot(200, [&] { over = true; });
    while (!over)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_GE(idles, 1);
    EXPECT_LT(idles, 20);
}

TEST_F(IdleLoopTest, OnIdleThatIsNotDoneIsCalledAgainWithoutOtherEvents)
{
    MakeMainForm();
    ShowAndWait(form);
    app->MainFormPainted();
    RunLoop(20);
    // One loop with no event of its own: how soon the loop comes round again
    // is the platform's (at once on X11 and offscreen; on Windows at the next
    // tick of the timer Qt sends posted events on, 10 ms). Once done, the
    // handler is left alone for a tenth of a second.
    QEventLoop loop;
    app->OnIdle = [this, &loop](TObject*, bool& done) {
        ++idles;
        done = idles >= 50;
        if (idles == 50)
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
    };
    idles = 0;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    app->OnIdle = nullptr;
    EXPECT_EQ(idles, 50);
}

// The window system draws the frame, so no widget lies under a title bar or
// border; the pointer there is over the form all the same.
TEST_F(IdleStepTest, PointerOnTheFrameIsOverTheForm)
{
    const QRect outer = OuterOnScreen(form->Handle());
    const QRect inner = form->Handle()->geometry();
    if (outer == inner)
        GTEST_SKIP() << "this platform draws no frame";
    ASSERT_EQ(form->OuterRect(), outer);
    StepAt({20, 20}); // over A first
    Take();

    Screen::SetCursorPos(QPoint(inner.center().x(), outer.top()));
    app->IdleStep();
    EXPECT_EQ(app->MouseControl(), form);
    EXPECT_EQ(Take(), QStringList({"leave A 0 0", "enter Form 0 0"}));

    Screen::SetCursorPos(QPoint(outer.right() + 50, outer.top()));
    app->IdleStep();
    EXPECT_EQ(app->MouseControl(), nullptr);
    EXPECT_EQ(Take(), QStringList({"leave Form 0 0"}));
}

// The window system activates another of our windows while a menu is open:
// Qt lets that go by, and still counts the first window active once the menu
// has closed, while the keys go to the other. The next idle step puts that
// right, and the forms hear of it.
TEST_F(IdleStepTest, WindowActivatedWhileAMenuWasOpenIsTheActiveOneOnceItCloses)
{
    auto* other = new Logging<TForm>(nullptr, "Other", &journal);
    const std::unique_ptr<TForm> ownsOther(other);
    other->SetBounds(500, 100, 200, 150);
    ShowAndWait(other);
    form->Handle()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
    app->IdleStep();
    Take();

    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(form->ClientToScreen(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    other->Handle()->windowHandle()->requestActivate();
    QTest::qWait(50);
    menu.close();
    QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::focusWindow(), other->Handle()->windowHandle()) << "the system activated the other window";

    app->IdleStep();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), other->Handle());
    EXPECT_TRUE(other->Active());
    EXPECT_FALSE(form->Active());
    const QStringList heard = Take();
    EXPECT_TRUE(heard.contains("activate Form 0 0")) << heard.join(", ").toStdString();
    EXPECT_TRUE(heard.contains("activate Other 1 0")) << heard.join(", ").toStdString();

    app->IdleStep();
    EXPECT_EQ(Take(), QStringList()) << "told once";
}

} // namespace
