// Forms under a real window manager: client sizes against the frames it
// draws, the pointer over a frame, minimised windows shown again, a main
// window that keeps filling the work area, places left to the manager, and
// what the manager offers on a popup's caption. Each test prints its figures
// as "[measured]" lines for the desktop table.
#include "FormsOnDesktop.h"
#include "KitTestSupport.h"

#include "kit/controls/Button.h"
#include "kit/platform/WindowSystem.h"
#include "kit/platform/X11Connection.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QProcess>
#include <QWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Desktop;

namespace {

class DesktopForms : public FormsOnDesktop {
protected:
    template <class T = TForm>
    T* Make(const QString& name, TFormBorderStyle border = bsSizeable)
    {
        auto* f = new Logging<T>(nullptr, name, &journal);
        f->SetCaption(name);
        f->SetBorderStyle(border);
        f->SetFormStyle(fsStayOnTop);
        forms.push_back(f);
        return f;
    }

    // A form with a client area of the rectangle's size, its outer corner at
    // the rectangle's corner.
    TForm* MakeAt(const QString& name, TFormBorderStyle border, const QRect& client)
    {
        TForm* f = Make(name, border);
        f->SetClientSize(client.width(), client.height());
        f->SetBounds(client.left(), client.top(), f->Width(), f->Height());
        return f;
    }

    // The main window, shown at 20, 20 at 600 x 400 (callers wait for it to settle).
    TForm* ShowMainForm()
    {
        TForm* main = Make(QStringLiteral("Main"));
        main->SetFormStyle(fsNormal);
        main->SetBounds(20, 20, 600, 400);
        app->SetMainForm(main);
        main->Show();
        return main;
    }

    // The main window at the work area's corner with a button "Control" at
    // 100, 100, 200 x 100 in it, shown (callers wait for it to settle).
    TWinControl* ShowMainWithControl(int width, int height)
    {
        const QRect area = WorkArea();
        TForm* main = Make(QStringLiteral("Main"));
        main->SetFormStyle(fsNormal);
        main->SetBounds(area.left(), area.top(), width, height);
        app->SetMainForm(main);
        auto* control = new Logging<TButton>(main, QStringLiteral("Control"), &journal);
        control->SetParent(main);
        control->SetBounds(100, 100, 200, 100);
        main->Show();
        return control;
    }

    // The requests made on Qt's connection to the X server while the call
    // runs, counted between two no-op requests.
    static unsigned RequestsDuring(const std::function<void()>& what)
    {
        xcb_connection_t* c = X11::Connection();
        const unsigned before = xcb_no_operation(c).sequence;
        what();
        return xcb_no_operation(c).sequence - before - 1;
    }

    // Shown and framed; the client size the X server has, the outer rectangle
    // the model holds and the one the manager drew are printed and checked.
    void ExpectClientSize(TForm* f, QSize client)
    {
        SCOPED_TRACE(f->Name().toStdString());
        ASSERT_TRUE(WaitSettled(f->Handle()));
        const QRect real = ClientGeometry(f->Handle());
        const auto frame = FrameExtents(f->Handle());
        Measured(QStringLiteral("%1 client %2 outer %3 frame %4")
                     .arg(f->Name(), Str(real.size()), Str(OuterGeometry(f->Handle())), Str(frame.value_or(QMargins()))));
        EXPECT_EQ(real.size(), client);
        EXPECT_EQ(f->ClientWidth(), client.width());
        EXPECT_EQ(f->ClientHeight(), client.height());
        EXPECT_EQ(f->ClientWidget()->size(), client);
        // The outer size reads back what the manager put around the window.
        EXPECT_EQ(f->BoundsRect(), OuterGeometry(f->Handle()));
        EXPECT_EQ(f->OuterRect(), OuterGeometry(f->Handle()));
    }

    // A sizeable window with a 300 x 150 client at 200,200, shown and framed,
    // then rolled up (shaded) as a user does it; null where the manager does
    // not roll windows up.
    TForm* ShowRolledUp(const QString& name)
    {
        TForm* f = Make(name);
        f->SetClientSize(300, 150);
        f->SetBounds(200, 200, f->Width(), f->Height());
        f->Show();
        EXPECT_TRUE(WaitSettled(f->Handle()));
        SetNetState(f->Handle(), true, "_NET_WM_STATE_SHADED");
        return WaitUntil([&] { return HasNetState(f->Handle(), "_NET_WM_STATE_SHADED"); }, 2000) ? f : nullptr;
    }

    QStringList journal;
};

// The help window is framed first; the technical-support window, the
// installed-cards window (shown at its first size, then fitted) and a popup
// after it each keep the client size they were given.
TEST_F(DesktopForms, ClientSizeIsExactWhicheverWindowWasFramedFirst)
{
    TForm* help = Make(QStringLiteral("Help"));
    help->SetBounds(60, 60, 320, 240);
    help->SetClientWidth(305);
    help->SetClientSize(305, 130);
    help->SetClientHeight(138);
    help->SetClientSize(488, 221);
    help->Show();
    ExpectClientSize(help, QSize(488, 221));

    TForm* tech = Make(QStringLiteral("Tech"));
    tech->SetPosition(poDefault);
    tech->SetClientSize(305, 122);
    tech->Show();
    ExpectClientSize(tech, QSize(305, 122));

    TForm* cards = Make(QStringLiteral("Cards"));
    cards->SetPosition(poDefault);
    cards->Show(); // at 320 x 240, then fitted at once, as the build does
    cards->SetClientSize(305, 122);
    ExpectClientSize(cards, QSize(305, 122));

    TForm* popup = Make(QStringLiteral("Popup"), bsSizeToolWin);
    popup->SetClientSize(424, 376);
    popup->SetBounds(500, 80, popup->Width(), popup->Height());
    popup->Show();
    ExpectClientSize(popup, QSize(424, 376));

    // Shown again after hiding, each keeps it.
    for (TForm* f : {help, tech, popup}) {
        f->Hide();
        QTest::qWait(100);
        f->Show();
    }
    ExpectClientSize(help, QSize(488, 221));
    ExpectClientSize(tech, QSize(305, 122));
    ExpectClientSize(popup, QSize(424, 376));
}

// A popup built by its circle near the bottom of the work area ends with its
// frame's bottom edge on the work area's, its client 424 x 376.
TEST_F(DesktopForms, PopupIsKeptOnTheWorkAreaByItsRealFrame)
{
    const QRect area = WorkArea();
    TForm* main = Make(QStringLiteral("Main"));
    main->SetBounds(0, 0, 853, 698);
    app->SetMainForm(main);
    auto* board = new TBoardImage(main);
    board->SetParent(main);
    board->SetAutoSize(false);
    board->SetBounds(158, 2, 600, 592);
    auto* circle = new TBoardHighlight(main);
    circle->SetParent(board);
    circle->SetBounds(100, 100, 65, 65);
    circle->SetTitle(QStringLiteral("&External Power"));
    auto* panel = new TRadioPanel(main);
    panel->SetParent(main);
    panel->SetBounds(300, area.height() - 200, 424, 376 - 58 - 51);
    circle->SetRadioPanel(panel);
    board->PaintToImage(); // records the design place and centres the board
    const QPoint moved(board->Left() - 158, board->Top() - 2);

    circle->Perform(CM_MOUSEENTER, 0, 0);
    TPopupForm* popup = circle->Popup();
    ASSERT_NE(popup, nullptr);
    ExpectClientSize(popup, QSize(424, 376));
    const QRect outer = OuterGeometry(popup->Handle());
    Measured(QStringLiteral("popup near the bottom: outer %1 on work area %2").arg(Str(outer), Str(area)));
    EXPECT_EQ(outer.left(), area.left() + 300 + moved.x());
    EXPECT_EQ(outer.bottom(), area.bottom());
    EXPECT_EQ(popup->Handle()->minimumSize(), QSize(424, 376)); // the built size is the least
    circle->Perform(CM_MOUSELEAVE, 0, 0);
}

// Over a popup's title bar the pointer is over the popup: the idle step says
// so, and leaving it from there closes a popup marked to close on leave.
TEST_F(DesktopForms, PointerOverTheFrameIsOverThatWindow)
{
    const QRect area = WorkArea();
    TForm* main = Make(QStringLiteral("Main"));
    main->SetFormStyle(fsNormal);
    main->SetBounds(area.left(), area.top(), 800, 600);
    app->SetMainForm(main);
    main->Show();
    ASSERT_TRUE(WaitSettled(main->Handle()));
    auto* popup = Make<TPopupForm>(QStringLiteral("Popup"), bsSizeToolWin);
    popup->SetClientSize(300, 200);
    popup->SetBounds(area.left() + 200, area.top() + 200, popup->Width(), popup->Height());
    popup->Show();
    ASSERT_TRUE(WaitSettled(popup->Handle()));
    const QRect outer = OuterGeometry(popup->Handle());
    const QMargins frame = FrameExtents(popup->Handle()).value_or(QMargins());
    Measured(QStringLiteral("tool window frame %1").arg(Str(frame)));
    if (frame.top() == 0)
        GTEST_SKIP() << "the manager draws no title bar";

    const QPoint titleBar(outer.center().x(), outer.top() + frame.top() / 2);
    WarpPointer(titleBar);
    app->IdleStep();
    EXPECT_EQ(app->MouseControl(), popup);
    EXPECT_TRUE(journal.contains(QStringLiteral("enter Popup 0 0")));

    // Marked to close on leave, as after the pointer went from a circle to the
    // popup: the title bar keeps it, the main window beyond closes it.
    popup->SetCloseOnLeave(true);
    popup->Perform(CM_MOUSELEAVE);
    EXPECT_TRUE(popup->Visible());
    journal.clear();
    WarpPointer(QPoint(outer.right() + 60, outer.top() + frame.top() / 2));
    app->IdleStep();
    EXPECT_TRUE(journal.contains(QStringLiteral("leave Popup 0 0")));
    EXPECT_FALSE(popup->Visible());
}

// A window that is not ours over the main window's client area (kwin keeps
// invisible resize handles beyond a popup's reported frame): the pointer there
// is still over our control beneath, so the control hears no leave. Else a
// circle beside its popup hears a leave, the popup closes, the handle goes with
// it, the circle hears an enter and opens the popup again, in a loop.
TEST_F(DesktopForms, PointerOverAWindowNotOursStaysOverOurControl)
{
    TWinControl* control = ShowMainWithControl(800, 600);
    ASSERT_TRUE(WaitSettled(app->MainForm()->Handle()));
    const QPoint spot = control->ClientWidget()->mapToGlobal(QPoint(100, 50));
    WarpPointer(spot);
    app->IdleStep();
    ASSERT_EQ(app->MouseControl(), control);

    const unsigned handle = ForeignWindow(QRect(spot - QPoint(20, 20), QSize(40, 40)));
    ASSERT_NE(handle, 0u);
    journal.clear();
    WarpPointer(spot + QPoint(3, 0));
    app->IdleStep();
    TControl* found = app->MouseControl();
    Measured(QStringLiteral("pointer at %1,%2 over a window not ours: over %3")
                 .arg(spot.x() + 3)
                 .arg(spot.y())
                 .arg(found ? found->Name() : QStringLiteral("nothing")));
    EXPECT_EQ(found, control);
    EXPECT_FALSE(journal.contains(QStringLiteral("leave Control 0 0"))) << journal.join(QStringLiteral("; ")).toStdString();

    DestroyForeignWindow(handle);
    WarpPointer(spot);
    app->IdleStep();
    EXPECT_EQ(app->MouseControl(), control);
}

// After a move of the pointer the idle steps find the control under it with
// no request to the server, however often the loop runs dry and whatever
// window is shown elsewhere meanwhile (a hovered circle's popup, while the
// manager takes it up). Once the pointer has left the window, the server is
// asked. Counted in requests on Qt's connection, between two no-op requests.
TEST_F(DesktopForms, PointerPlaceIsTakenFromTheLastMove)
{
    const QRect area = WorkArea();
    TWinControl* control = ShowMainWithControl(600, 400);
    ASSERT_TRUE(WaitSettled(app->MainForm()->Handle()));
    ASSERT_NE(X11::Connection(), nullptr);
    const QPoint spot = control->ClientWidget()->mapToGlobal(QPoint(100, 50));
    WarpPointer(spot);
    EXPECT_EQ(RequestsDuring([&] { app->IdleStep(); }), 0u) << "requests made by the step after a move";
    ASSERT_EQ(app->MouseControl(), control);

    TForm* popup = MakeAt(QStringLiteral("Beside"), bsSizeToolWin, QRect(area.left() + 650, area.top() + 50, 300, 150));
    popup->Show();
    EXPECT_EQ(RequestsDuring([&] { app->IdleStep(); }), 0u) << "requests made by the step after a window was shown";
    ASSERT_TRUE(WaitSettled(popup->Handle()));
    EXPECT_EQ(RequestsDuring([&] {
                  app->IdleStep();
                  app->IdleStep();
              }),
              0u)
        << "requests made by later steps";
    EXPECT_EQ(app->MouseControl(), control);

    // Off the window onto the desktop: the server's word.
    WarpPointer(QPoint(area.left() + 620, area.bottom() - 20));
    EXPECT_GT(RequestsDuring([&] { app->IdleStep(); }), 0u) << "the step after the pointer left asked nothing";
    EXPECT_EQ(app->MouseControl(), nullptr);
    EXPECT_TRUE(journal.contains(QStringLiteral("leave Control 0 0")));
}

// Minimised by the user, a window comes back when the program shows it.
TEST_F(DesktopForms, ShowingBringsAMinimisedWindowBack)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is minimised";
    struct Way {
        const char* name;
        std::function<void(TForm*)> show;
    } ways[] = {
        {"Show", [](TForm* f) { f->Show(); }},
        {"BringToFront", [](TForm* f) { f->BringToFront(); }},
        {"SetVisible", [](TForm* f) { f->SetVisible(true); }},
    };
    for (TFormBorderStyle border : {bsSizeable, bsSizeToolWin}) {
        for (const Way& way : ways) {
            const QString name = QStringLiteral("%1 %2").arg(border == bsSizeable ? "window" : "popup", way.name);
            SCOPED_TRACE(name.toStdString());
            TForm* f = Make(name, border);
            f->SetClientSize(300, 150);
            f->SetBounds(200, 200, f->Width(), f->Height());
            f->Show();
            ASSERT_TRUE(WaitSettled(f->Handle()));
            Iconify(f->Handle());
            const bool iconic = WaitUntil([&] { return WmState(f->Handle()) == 3; }, 3000);
            if (!iconic) {
                Measured(name + QStringLiteral(": the manager does not minimise it"));
                EXPECT_EQ(border, bsSizeToolWin) << "a main-style window must be minimisable";
                f->Hide();
                continue;
            }
            ASSERT_TRUE(WaitUntil([&] { return f->Minimized(); }, 2000));
            way.show(f);
            const bool back = WaitUntil([&] {
                return WmState(f->Handle()) == 1 && !HasNetState(f->Handle(), "_NET_WM_STATE_HIDDEN") &&
                       !f->Minimized();
            });
            Measured(name + (back ? QStringLiteral(": minimised, shown again") : QStringLiteral(": stays minimised")));
            EXPECT_TRUE(back);
            EXPECT_EQ(ClientGeometry(f->Handle()).size(), QSize(300, 150));
            f->Hide();
        }
    }
}

// Hidden and shown again faster than the manager takes a window up or down (a
// pointer crossing circles): each form ends on screen exactly when it is
// shown, and Qt is never left with a window it takes for mapped when it maps
// it again (it warns on standard error then, and the manager's late unmap
// takes the window off the screen again).
TEST_F(DesktopForms, HiddenAndShownQuicklyEndsAsAsked)
{
    QStringList warnings;
    static QStringList* sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            sink->append(m);
    });
    TForm* popup = Make(QStringLiteral("Popup"), bsSizeToolWin);
    popup->SetClientSize(300, 150);
    popup->SetBounds(200, 200, popup->Width(), popup->Height());
    popup->Show();
    ASSERT_TRUE(WaitSettled(popup->Handle()));
    // Gaps in milliseconds between hiding and showing, and between showing and
    // hiding: none at all, within one batch of X events, and about the time a
    // manager takes to frame or withdraw a window.
    const int gaps[] = {0, 1, 2, 4, 7, 12, 20, 35};
    for (int round = 0; round < 3; ++round)
        for (int hidden : gaps)
            for (int shown : gaps) {
                popup->Hide();
                QTest::qWait(hidden);
                popup->Show();
                QTest::qWait(shown);
            }
    // Shown again the moment the X server has unmapped it, before the manager
    // has let it go: a manager still holding it ignores the request to map it.
    const int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(WaitUntil([&] { return Viewable(popup->Handle()); }, 3000));
        QTest::qWait(50);
        popup->Hide();
        QElapsedTimer spin;
        spin.start();
        while (Viewable(popup->Handle()) && spin.elapsed() < 2000)
            QCoreApplication::processEvents();
        popup->Show();
    }
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "shown last" : "hidden last");
        popup->SetVisible(!last);
        popup->SetVisible(last);
        QTest::qWait(1000);
        EXPECT_EQ(popup->Visible(), last);
        EXPECT_EQ(Viewable(popup->Handle()), last);
        EXPECT_EQ(popup->Handle()->isVisible(), last);
    }
    qInstallMessageHandler(previous);
    Measured(QStringLiteral("popup hidden and shown %1 times: %2 warnings").arg(192 + rounds).arg(warnings.size()));
    for (const QString& warning : warnings)
        Measured(QStringLiteral("warning: ") + warning);
    EXPECT_EQ(warnings, QStringList());
}

// A request to map a window that the manager drops (icewm, still letting go
// of the window when it came, does now and then): the form, shown as far as
// the program knows, is on the screen again within a moment. Dropped here by
// another client taking the window off the screen just after it came up.
TEST_F(DesktopForms, ShownFormWhoseMapWasDroppedComesBack)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager no map is dropped";
    TForm* popup = Make(QStringLiteral("Popup"), bsSizeToolWin);
    popup->SetClientSize(300, 150);
    popup->SetBounds(200, 200, popup->Width(), popup->Height());
    QElapsedTimer clock;
    clock.start();
    popup->Show();
    ASSERT_TRUE(WaitUntil([&] { return Viewable(popup->Handle()); }, 3000));
    if (clock.elapsed() > 300)
        GTEST_SKIP() << "mapped after " << clock.elapsed() << " ms: too late to drop it before the program looks";
    UnmapFromOutside(popup->Handle());
    ASSERT_FALSE(Viewable(popup->Handle()));
    clock.restart();
    const bool back = WaitUntil([&] { return Viewable(popup->Handle()); }, 3000);
    Measured(back ? QStringLiteral("dropped map: on screen again after %1 ms").arg(clock.elapsed())
                  : QStringLiteral("dropped map: still off the screen"));
    EXPECT_TRUE(back);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(ClientGeometry(popup->Handle()).size(), QSize(300, 150));
}

// Shown, hidden and shown again before the first show's check for a dropped
// map is due: the window is checked for the later show alone. The earlier
// check, coming while the later map may still be on its way through the
// manager, would ask the server twice and ask for the map again just as the
// manager takes the window up (a circle hovered every few hundred
// milliseconds). Seen here as a map dropped after the second show: it is
// asked again half a second after that show, not at the first show's time.
TEST_F(DesktopForms, MapCheckBelongsToItsShow)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager no map is checked";
    TForm* popup = Make(QStringLiteral("Popup"), bsSizeToolWin);
    popup->SetClientSize(300, 150);
    popup->SetBounds(200, 200, popup->Width(), popup->Height());
    QElapsedTimer first;
    first.start();
    popup->Show();
    ASSERT_TRUE(WaitUntil([&] { return Viewable(popup->Handle()); }, 3000));
    popup->Hide();
    ASSERT_TRUE(WaitUntil([&] { return !Viewable(popup->Handle()); }, 3000));
    QTest::qWait(int(std::max<qint64>(0, 250 - first.elapsed())));
    QElapsedTimer second;
    second.start();
    popup->Show();
    ASSERT_TRUE(WaitUntil([&] { return Viewable(popup->Handle()); }, 3000));
    if (second.elapsed() > 150 || first.elapsed() > 450)
        GTEST_SKIP() << "shown again " << first.elapsed() - second.elapsed() << " ms after the first show, mapped after "
                     << second.elapsed() << " ms: too late to drop it before the first show's check";
    UnmapFromOutside(popup->Handle());
    ASSERT_FALSE(Viewable(popup->Handle()));
    // The first show's check is due 500 ms after it; the second's, after the second.
    QTest::qWait(int(std::max<qint64>(0, 650 - first.elapsed())));
    const qint64 looked = second.elapsed();
    EXPECT_FALSE(Viewable(popup->Handle())) << "mapped again by the first show's check, " << looked
                                             << " ms after the second show";
    const bool back = WaitUntil([&] { return Viewable(popup->Handle()); }, 3000);
    Measured(QStringLiteral("dropped map after a show again: on screen again %1 ms after that show")
                 .arg(second.elapsed()));
    EXPECT_TRUE(back);
}

// Shown again, a window is mapped ahead of Qt's show, which first waits for
// the X server. What the manager reads as it takes the window up is on the
// window before that request, as Qt's show writes it: kept on top (which a
// manager takes off a window it lets go), owned by the main window, and the
// time of the user's last event, by which it decides on the focus. Read on
// Qt's connection, which the server answers in the order it was asked.
TEST_F(DesktopForms, MappedAheadWithWhatTheManagerReads)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is mapped ahead";
    TForm* main = ShowMainForm();
    ASSERT_TRUE(WaitSettled(main->Handle()));
    TForm* popup = MakeAt(QStringLiteral("Popup"), bsSizeToolWin, QRect(main->Left() + 300, main->Top() + 200, 300, 150));
    popup->SetFormStyle(fsStayOnTop);
    popup->Show();
    ASSERT_TRUE(WaitSettled(popup->Handle()));
    ASSERT_TRUE(HasNetState(popup->Handle(), "_NET_WM_STATE_ABOVE"));
    popup->Hide();
    ASSERT_TRUE(WaitUntil([&] { return !Viewable(popup->Handle()) && WmState(popup->Handle()) <= 0; }, 3000));
    QTest::qWait(100);
    Measured(QStringLiteral("let go: kept on top %1").arg(HasNetState(popup->Handle(), "_NET_WM_STATE_ABOVE")));

    xcb_connection_t* c = X11::Connection();
    const auto w = xcb_window_t(popup->Handle()->internalWinId());
    const auto named = X11::Cardinals(c, w, X11::Atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 1);
    const xcb_window_t holder = named.empty() ? w : named[0];
    const auto userTime = [&] {
        const auto v = X11::Cardinals(c, holder, X11::Atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 1);
        return v.empty() ? 0u : v[0];
    };
    const unsigned before = userTime();
    // The user's latest event, after the first show.
    QTest::qWait(20);
    const QPoint over = main->ClientRect().center();
    WarpPointer(over);
    const bool moved = QCursor::pos() == over;

    WindowSystem::MapAhead(popup->Handle());
    const bool above = HasNetState(popup->Handle(), "_NET_WM_STATE_ABOVE");
    const unsigned owner = TransientFor(popup->Handle());
    const unsigned after = userTime();
    popup->Show();
    Measured(QStringLiteral("mapped ahead: kept on top %1, owner 0x%2, user time %3 -> %4%5")
                 .arg(above)
                 .arg(owner, 0, 16)
                 .arg(before)
                 .arg(after)
                 .arg(moved ? QString() : QStringLiteral(" (the pointer could not be moved)")));
    EXPECT_TRUE(above);
    EXPECT_EQ(owner, unsigned(main->Handle()->winId()));
    if (moved)
        EXPECT_GT(after, before);
    ASSERT_TRUE(WaitSettled(popup->Handle()));
    EXPECT_TRUE(Viewable(popup->Handle()));
    EXPECT_TRUE(HasNetState(popup->Handle(), "_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(TransientFor(popup->Handle()), unsigned(main->Handle()->winId()));
}

// Rolled up (shaded) by the user, then hidden by the program: the manager lets
// it go and no title bar of it stays on the screen.
TEST_F(DesktopForms, HiddenWhileShadedLeavesNoTitleBar)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is shaded";
    TForm* help = ShowRolledUp(QStringLiteral("Help"));
    if (!help)
        GTEST_SKIP() << "the manager does not shade";
    QTest::qWait(200);
    help->Hide();
    const bool released = WaitUntil([&] { return WmState(help->Handle()) == 0; }, 2000);
    Measured(QStringLiteral("shaded window hidden: %1").arg(released ? "let go" : "still held"));
    EXPECT_TRUE(released);
    help->Show();
    EXPECT_TRUE(WaitUntil([&] { return Viewable(help->Handle()) && WmState(help->Handle()) == 1; }, 3000));
}

// Rolled up, minimised and brought back by the user, then hidden by the
// program. xfwm4, minimising a rolled-up window, counts on an unmap report of
// its own that never comes (the client is already off the screen), takes the
// program's next unmap for it and keeps holding the window hidden, its frame
// left empty on the screen. The window is let go all the same, whether it is
// still rolled up when hidden or was unrolled first, and comes back when shown.
TEST_F(DesktopForms, HiddenAfterRolledUpAndMinimisedIsLetGo)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is rolled up";
    for (bool unrolled : {false, true}) {
        const QString name = unrolled ? QStringLiteral("unrolled, then hidden") : QStringLiteral("hidden rolled up");
        SCOPED_TRACE(name.toStdString());
        TForm* help = ShowRolledUp(QStringLiteral("Help ") + name);
        if (!help)
            GTEST_SKIP() << "the manager does not roll windows up";
        Iconify(help->Handle());
        if (!WaitUntil([&] { return WmState(help->Handle()) == 3; }, 2000))
            GTEST_SKIP() << "the manager does not minimise a rolled-up window";
        // Shown only once the program has heard of it, as a user would see it;
        // openbox marks a rolled-up window minimised in WM_STATE alone, which
        // Qt does not take for minimised (shown, it is back all the same).
        WaitUntil([&] { return help->Minimized(); }, 2000);
        help->Show();
        ASSERT_TRUE(WaitUntil([&] { return WmState(help->Handle()) == 1 && !help->Minimized(); }, 3000))
            << "WM_STATE " << WmState(help->Handle()) << ", minimised " << help->Minimized() << ", Qt states "
            << int(help->Handle()->windowState());
        if (unrolled) {
            SetNetState(help->Handle(), false, "_NET_WM_STATE_SHADED");
            ASSERT_TRUE(WaitUntil(
                [&] { return !HasNetState(help->Handle(), "_NET_WM_STATE_SHADED") && Viewable(help->Handle()); },
                2000));
        }
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        help->Hide();
        const bool released = WaitUntil([&] { return WmState(help->Handle()) == 0; }, 3000);
        Measured(name + (released ? QStringLiteral(": let go after %1 ms").arg(clock.elapsed())
                                  : QStringLiteral(": still held")));
        EXPECT_TRUE(released);
        help->Show();
        EXPECT_TRUE(WaitUntil([&] { return Viewable(help->Handle()) && WmState(help->Handle()) == 1; }, 3000));
        EXPECT_FALSE(help->Handle()->isMinimized());
        help->Hide();
    }
}

// The main window (alClient) fills the work area, and keeps filling it when
// restored from maximised or resized from outside.
TEST_F(DesktopForms, AlignClientKeepsFillingTheWorkArea)
{
    const QRect area = WorkArea();
    TForm* main = Make(QStringLiteral("Main"));
    main->SetFormStyle(fsNormal);
    main->SetBounds(265, 126, 853, 698);
    main->SetWindowState(wsMaximized);
    main->SetAlign(alClient);
    app->SetMainForm(main);
    main->Show();
    QWidget* w = main->Handle();
    const auto maximised = [w] {
        return HasNetState(w, "_NET_WM_STATE_MAXIMIZED_VERT") && HasNetState(w, "_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    // Maximised, the manager may hang the borders off the work area; the client
    // area lies within it and fills it less the frame it keeps.
    const auto fills = [&] {
        const QRect outer = OuterGeometry(w);
        return outer == area || (maximised() && area.contains(ClientGeometry(w)) && outer.contains(area));
    };
    ASSERT_TRUE(WaitSettled(w));
    EXPECT_TRUE(WaitUntil(fills, 3000)) << Str(OuterGeometry(w)).toStdString();
    Measured(QStringLiteral("main shown: outer %1 on work area %2%3")
                 .arg(Str(OuterGeometry(w)), Str(area), maximised() ? " maximised" : ""));

    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"restored from maximised", [&] { SetNetState(w, false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
        {"resized smaller from outside", [&] { ConfigureFromOutside(w, QRect(area.left() + 50, area.top() + 60, 400, 300)); }},
        {"maximised again", [&] { SetNetState(w, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
        {"restored again", [&] { SetNetState(w, false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QTest::qWait(300);
        ASSERT_TRUE(WaitSettled(w));
        const bool ok = WaitUntil(fills, 3000);
        Measured(QStringLiteral("main %1: outer %2%3").arg(step.name, Str(OuterGeometry(w)), maximised() ? " maximised" : ""));
        EXPECT_TRUE(ok) << Str(OuterGeometry(w)).toStdString() << " on " << Str(area).toStdString();
        EXPECT_EQ(main->ClientWidget()->size(), QSize(main->ClientWidth(), main->ClientHeight()));
    }
}

// The program's other windows name the main window as their owner, a window
// that is on the screen, before they are mapped: the manager reads the owner
// as it takes a window up (a tiling manager floats an owned window at its
// size). A window shown while there is no main window names no owner at all,
// never a hidden window of Qt's. What the manager reads as the window's kind
// is the kind's own either way.
TEST_F(DesktopForms, OwnerIsNamedBeforeTheWindowIsMapped)
{
    struct Case {
        const char* name;
        TFormBorderStyle border;
        bool owned;
        QStringList kind;
    };
    const QStringList utility{QStringLiteral("UTILITY"), QStringLiteral("NORMAL")};
    const QStringList normal{QStringLiteral("NORMAL")};
    const Case cases[] = {
        {"Lone popup", bsSizeToolWin, false, utility},
        {"Lone window", bsSizeable, false, normal},
        {"Popup", bsSizeToolWin, true, utility},
        {"Help", bsSizeable, true, normal},
    };
    TForm* main = nullptr;
    int x = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owned && !main) {
            main = ShowMainForm();
            ASSERT_TRUE(WaitSettled(main->Handle()));
        }
        TForm* f = MakeAt(QString::fromLatin1(c.name), c.border, QRect(x += 60, 200, 194, 118));
        f->Handle()->winId();
        OwnerWatch watch(f->Handle());
        f->Show();
        const QStringList seen = watch.Seen();
        Measured(QStringLiteral("%1: %2").arg(f->Name(), seen.join(QStringLiteral(", "))));
        ASSERT_TRUE(seen.contains(QStringLiteral("mapped")));
        // Nothing about the owner changes once the window is mapped.
        EXPECT_EQ(seen.last(), QStringLiteral("mapped"));
        const QString owner = QStringLiteral("owner 0x%1").arg(main ? main->Handle()->winId() : 0, 0, 16);
        if (c.owned) {
            EXPECT_EQ(seen.value(seen.size() - 2), owner);
            EXPECT_EQ(TransientFor(f->Handle()), unsigned(main->Handle()->winId()));
            EXPECT_TRUE(ViewableId(TransientFor(f->Handle())));
        } else {
            EXPECT_FALSE(std::any_of(seen.begin(), seen.end(), [](const QString& s) { return s.startsWith("owner"); }));
            EXPECT_EQ(TransientFor(f->Handle()), 0u);
        }
        EXPECT_EQ(WindowTypes(f->Handle()), c.kind);
        ASSERT_TRUE(WaitSettled(f->Handle()));
    }
}

// Minimised, the main window takes the program's other windows with it; they
// come back with it, where they were, at their sizes.
TEST_F(DesktopForms, MinimisedMainWindowTakesItsWindowsAlong)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is minimised";
    TForm* main = ShowMainForm();
    ASSERT_TRUE(WaitSettled(main->Handle()));
    TForm* popup = MakeAt(QStringLiteral("Popup"), bsSizeToolWin, QRect(300, 120, 424, 376));
    TForm* help = MakeAt(QStringLiteral("Help"), bsSizeable, QRect(660, 300, 305, 138));
    std::vector<std::pair<TForm*, QRect>> owned;
    for (TForm* f : {popup, help}) {
        f->Show();
        ASSERT_TRUE(WaitSettled(f->Handle()));
        owned.emplace_back(f, OuterGeometry(f->Handle()));
    }

    Iconify(main->Handle());
    ASSERT_TRUE(WaitUntil([&] { return WmState(main->Handle()) == 3; }, 3000)) << "the main window was not minimised";
    for (const auto& [f, outer] : owned) {
        SCOPED_TRACE(f->Name().toStdString());
        EXPECT_TRUE(WaitUntil([&] { return !Viewable(f->Handle()); }, 3000)) << "left on the screen";
        EXPECT_TRUE(f->Visible());
    }
    QTest::qWait(300);
    for (const auto& [f, outer] : owned)
        EXPECT_FALSE(Viewable(f->Handle())) << f->Name().toStdString() << " came back by itself";

    ActivateFromPager(main->Handle());
    ASSERT_TRUE(WaitUntil([&] { return WmState(main->Handle()) == 1 && Viewable(main->Handle()); }, 3000));
    for (const auto& [f, outer] : owned) {
        SCOPED_TRACE(f->Name().toStdString());
        EXPECT_TRUE(WaitUntil([&] { return Viewable(f->Handle()); }, 3000)) << "did not come back";
        ASSERT_TRUE(WaitSettled(f->Handle()));
        // What the program believes is printed beside it: icewm now and then
        // reports the client 5 pixels off its real place when it maps the
        // window again (a synthetic configure event), and Qt believes it.
        Measured(QStringLiteral("%1 back with the main window: outer %2 (was %3; the program has it at %4)")
                     .arg(f->Name(), Str(OuterGeometry(f->Handle())), Str(outer), Str(f->BoundsRect())));
        EXPECT_EQ(OuterGeometry(f->Handle()), outer);
    }
}

// Shown while the manager has it rolled up, a window comes back whole.
TEST_F(DesktopForms, RolledUpWindowShownIsUnrolled)
{
    TForm* f = ShowRolledUp(QStringLiteral("Rolled up"));
    if (!f)
        GTEST_SKIP() << ManagerName().toStdString() << " does not roll windows up";
    // The user moves on to the circle meanwhile: the program has heard of it.
    QTest::qWait(200);
    f->Show();
    const bool whole = WaitUntil([&] { return !HasNetState(f->Handle(), "_NET_WM_STATE_SHADED") && Viewable(f->Handle()); }, 3000);
    Measured(QStringLiteral("rolled-up window shown: %1").arg(whole ? "unrolled" : "still rolled up"));
    EXPECT_TRUE(whole);
    EXPECT_EQ(ClientGeometry(f->Handle()).size(), QSize(300, 150));
}

// Maximised by the manager, then hidden: shown again, the window has its own
// size and place, not the manager's.
TEST_F(DesktopForms, MaximisedWindowHiddenComesBackAtItsOwnSize)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is maximised";
    for (TFormBorderStyle border : {bsSizeToolWin, bsSizeable}) {
        const QString name = border == bsSizeable ? QStringLiteral("Window") : QStringLiteral("Popup");
        SCOPED_TRACE(name.toStdString());
        TForm* f = Make(name, border);
        f->SetClientSize(424, 376);
        f->SetBounds(200, 150, f->Width(), f->Height());
        f->Show();
        ASSERT_TRUE(WaitSettled(f->Handle()));
        const QRect outer = OuterGeometry(f->Handle());
        SetNetState(f->Handle(), true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        if (!WaitUntil([&] { return ClientGeometry(f->Handle()).width() > 424; }, 3000)) {
            Measured(name + QStringLiteral(": the manager does not maximise it"));
            f->Hide();
            continue;
        }
        ASSERT_TRUE(WaitSettled(f->Handle()));
        f->Hide();
        QTest::qWait(200);
        f->Show();
        ASSERT_TRUE(WaitSettled(f->Handle()));
        Measured(QStringLiteral("%1 maximised, hidden, shown: client %2 outer %3 (was %4)")
                     .arg(name, Str(ClientGeometry(f->Handle()).size()), Str(OuterGeometry(f->Handle())), Str(outer)));
        EXPECT_FALSE(HasNetState(f->Handle(), "_NET_WM_STATE_MAXIMIZED_VERT"));
        EXPECT_EQ(ClientGeometry(f->Handle()).size(), QSize(424, 376));
        EXPECT_EQ(OuterGeometry(f->Handle()), outer);
        f->Hide();
    }
}

// The page's small popups: a client height given, then an outer size of at
// least 194 x 122 asked for. The client keeps its height whether the manager
// tells the frame before the window is mapped or only after.
TEST_F(DesktopForms, SmallPopupKeepsItsClientHeight)
{
    TForm* main = ShowMainForm();
    ASSERT_TRUE(WaitSettled(main->Handle()));
    TForm* f = Make(QStringLiteral("LED Light"), bsSizeToolWin);
    f->SetClientSize(145, 118);
    f->SetBounds(f->Left(), f->Top(), std::max(194, f->Width()), std::max(122, f->Height()));
    f->SetMinimumSize(f->Width(), f->Height());
    f->SetBounds(300, 200, f->Width(), f->Height());
    f->Show();
    ASSERT_TRUE(WaitSettled(f->Handle()));
    const QRect client = ClientGeometry(f->Handle());
    const QMargins frame = FrameExtents(f->Handle()).value_or(QMargins());
    Measured(QStringLiteral("small popup client %1 outer %2").arg(Str(client.size()), Str(OuterGeometry(f->Handle()))));
    EXPECT_EQ(client.height(), 118);
    EXPECT_EQ(client.width(), std::max(145, 194 - frame.left() - frame.right()));
}

// A user drags the main window's corner, or moves it by its title bar: the
// window fills the work area again as soon as the user lets go, without any
// other event, and its page is laid out for the size it has at every moment.
TEST_F(DesktopForms, AlignClientAnswersAUsersResizeAndMoveAtOnce)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nobody drags a window";
    const QRect area = WorkArea();
    TForm* main = Make(QStringLiteral("Main"));
    main->SetFormStyle(fsNormal);
    main->SetBounds(265, 126, 853, 698);
    main->SetAlign(alClient);
    app->SetMainForm(main);
    main->Show();
    QWidget* w = main->Handle();
    ASSERT_TRUE(WaitSettled(w));
    const auto fills = [&] { return OuterGeometry(w) == area; };
    ASSERT_TRUE(WaitUntil(fills, 3000)) << Str(OuterGeometry(w)).toStdString();
    // The page is painted laid out for the client size it really has.
    QStringList mismatches;
    auto* watch = new QObject(w);
    struct SizeWatch : QObject {
        TForm* form;
        QStringList* out;
        SizeWatch(TForm* f, QStringList* o) : form(f), out(o) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                const QSize laid(form->ClientWidth(), form->ClientHeight());
                const QSize real = form->ClientWidget()->size();
                if (laid != real)
                    *out << QStringLiteral("laid out for %1 at %2").arg(Str(laid), Str(real));
            }
            return false;
        }
    };
    auto* sizeWatch = new SizeWatch(main, &mismatches);
    sizeWatch->setParent(watch);
    main->ClientWidget()->installEventFilter(sizeWatch);

    struct Drag {
        const char* name;
        Qt::Edges edges; // none: a move by the title bar
        QPoint by;
    } drags[] = {
        {"corner dragged", Qt::BottomEdge | Qt::RightEdge, QPoint(-560, -334)},
        {"moved by its title bar", Qt::Edges(), QPoint(100, 80)},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        const QRect client = ClientGeometry(w);
        const QPoint from = drag.edges ? client.bottomRight() - QPoint(3, 3) : client.center();
        // As the frame does when the user presses on it: the manager takes the
        // pointer and moves or resizes the window while the button is down.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                           QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(100);
        const bool started = drag.edges ? w->windowHandle()->startSystemResize(drag.edges)
                                        : w->windowHandle()->startSystemMove();
        if (!started) {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
            GTEST_SKIP() << "the manager takes no drag from a client";
        }
        QTest::qWait(100);
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + drag.by * step / 8;
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(40);
        }
        QTest::qWait(200);
        const QRect held = OuterGeometry(w);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        QElapsedTimer clock;
        clock.start();
        const bool back = WaitUntil(fills, 3000);
        Measured(QStringLiteral("main %1 to %2: fills the work area again after %3 ms")
                     .arg(drag.name, Str(held), back ? QString::number(clock.elapsed()) : QStringLiteral("(never)")));
        EXPECT_TRUE(back) << Str(OuterGeometry(w)).toStdString();
        EXPECT_LT(clock.elapsed(), 1000);
        QTest::qWait(300);
        EXPECT_TRUE(fills()) << "left the work area again: " << Str(OuterGeometry(w)).toStdString();
        EXPECT_EQ(main->ClientWidget()->size(), QSize(main->ClientWidth(), main->ClientHeight()));
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join("; ").toStdString();
    delete watch;
}

// "Position chosen by the system": the window asks for no place of its own.
// A shown window that only moves, or is activated, keeps the frame it knows:
// the manager tells each new frame as such, and asking the X server again
// would wait behind whatever it is busy with (at start-up, right after the
// first paint, drawing it) for the same answer.
TEST_F(DesktopForms, MovedOrActivatedWindowDoesNotWaitOnTheServer)
{
    TForm* f = MakeAt(QStringLiteral("Moved"), bsSizeable, QRect(200, 200, 300, 150));
    f->Show();
    ASSERT_TRUE(WaitSettled(f->Handle()));
    const QRect outer = f->BoundsRect();
    qint64 took = 0;
    {
        const ServerHeld held(600);
        QElapsedTimer clock;
        clock.start();
        QMoveEvent move(f->Handle()->pos(), f->Handle()->pos());
        QCoreApplication::sendEvent(f->Handle(), &move);
        f->WindowActivated(false);
        f->WindowActivated(true);
        took = clock.elapsed();
    }
    Measured(QStringLiteral("move and activation with the server held: %1 ms").arg(took));
    EXPECT_LT(took, 300);
    EXPECT_EQ(f->BoundsRect(), outer);
}

// Whether a window is rolled up is the manager's last report of its states,
// never a question to the server: a popup shown on hover asks it (brought to
// the front, a rolled-up window is unrolled) while the manager is taking the
// window up and the server is busiest. A report of new states is asked about
// once, without waiting, and looked at once the reports that came with it are
// handled. Counted in requests on Qt's connection, between two no-op requests.
TEST_F(DesktopForms, RollUpIsReadFromTheManagersReport)
{
    TForm* f = MakeAt(QStringLiteral("Reported"), bsSizeToolWin, QRect(200, 200, 300, 150));
    f->Show();
    ASSERT_TRUE(WaitSettled(f->Handle()));
    xcb_connection_t* c = X11::Connection();
    ASSERT_NE(c, nullptr);
    bool rolledUp = true;
    const unsigned asking = RequestsDuring([&] {
        rolledUp = f->RolledUp();
        WindowSystem::Unshade(f->Handle());
    });
    EXPECT_EQ(asking, 0u) << "requests made to learn whether the window is rolled up";
    EXPECT_FALSE(rolledUp);

    xcb_property_notify_event_t report{};
    report.response_type = XCB_PROPERTY_NOTIFY;
    report.window = xcb_window_t(f->Handle()->internalWinId());
    report.atom = X11::Atom(c, "_NET_WM_STATE");
    report.state = XCB_PROPERTY_NEW_VALUE;
    qintptr result = 0;
    const unsigned reported = RequestsDuring(
        [&] { QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &report, &result); });
    EXPECT_EQ(reported, 1u) << "requests made on a report of new states";
    // The answer is taken as it comes: the states are what the server holds.
    EXPECT_EQ(f->RolledUp(), HasNetState(f->Handle(), "_NET_WM_STATE_SHADED"));
    QTest::qWait(50);
}

TEST_F(DesktopForms, DefaultPositionIsLeftToTheManager)
{
    TForm* tech = Make(QStringLiteral("Tech"));
    tech->SetPosition(poDefault);
    tech->SetClientSize(305, 122);
    tech->Show();
    ASSERT_TRUE(WaitSettled(tech->Handle()));
    const unsigned flags = NormalHintsFlags(tech->Handle());
    Measured(QStringLiteral("system-placed window at %1").arg(Str(OuterGeometry(tech->Handle()))));
    EXPECT_EQ(flags & (1u | 4u), 0u) << "USPosition/PPosition asked: " << flags;
    EXPECT_EQ(tech->BoundsRect(), OuterGeometry(tech->Handle())); // the model knows where it went
}

// A popup asks for a caption with a close button only: a utility window whose
// Motif hints allow moving, resizing and closing, and no minimise or maximise;
// the main-style windows ask for nothing of the kind. What each manager makes
// of it (_NET_WM_ALLOWED_ACTIONS) is printed for the table.
TEST_F(DesktopForms, PopupAsksForACloseButtonOnly)
{
    TForm* popup = Make(QStringLiteral("Output Voltage Range Jumpers"), bsSizeToolWin);
    popup->SetClientSize(424, 376);
    popup->SetBounds(100, 100, popup->Width(), popup->Height());
    popup->Show();
    TForm* help = Make(QStringLiteral("Instructions for Settings utility"));
    help->SetClientSize(305, 138);
    help->SetBounds(600, 100, help->Width(), help->Height());
    help->Show();
    ASSERT_TRUE(WaitSettled(popup->Handle()));
    ASSERT_TRUE(WaitSettled(help->Handle()));
    const QStringList popupActions = AllowedActions(popup->Handle());
    const QStringList helpActions = AllowedActions(help->Handle());
    Measured(QStringLiteral("popup allows: %1; frame %2")
                 .arg(popupActions.isEmpty() ? QStringLiteral("(not published)") : popupActions.join(' '),
                      Str(FrameExtents(popup->Handle()).value_or(QMargins()))));
    Measured(QStringLiteral("help allows: %1; frame %2")
                 .arg(helpActions.isEmpty() ? QStringLiteral("(not published)") : helpActions.join(' '),
                      Str(FrameExtents(help->Handle()).value_or(QMargins()))));

    EXPECT_EQ(WindowTypes(popup->Handle()).value(0), QStringLiteral("UTILITY"));
    const std::vector<unsigned> motif = MotifHints(popup->Handle());
    ASSERT_EQ(motif.size(), 3u);
    constexpr unsigned functionsGiven = 1, resize = 2, move = 4, minimise = 8, maximise = 16, close = 32;
    EXPECT_TRUE(motif[0] & functionsGiven);
    EXPECT_EQ(motif[1] & (resize | move | minimise | maximise | close), resize | move | close);
    // The managers that publish what they allow agree at least on closing.
    if (!popupActions.isEmpty()) {
        EXPECT_TRUE(popupActions.contains(QStringLiteral("CLOSE")));
    }
    if (!helpActions.isEmpty()) {
        EXPECT_TRUE(helpActions.contains(QStringLiteral("MINIMIZE")));
    }
}

} // namespace
