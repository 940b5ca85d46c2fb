// Forms under managers with habits of their own about states and frames: a
// popup rolled up by a manager that keeps its client mapped and in the normal
// state (fluxbox), brought to the front, comes back whole; and where the
// manager never tells the frame (pekwm, matchbox), the main window keeps
// filling the work area by the frame the manager really drew, the window it
// reparented the client into; and a maximised or full-screen main window a
// pager moves off the work area (fluxbox moves it and keeps the state) covers
// it again. Each case skips, saying why, under a manager
// without that habit. Figures are printed as "[measured]" lines.
#include "FormsOnDesktop.h"
#include "KitTestSupport.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace Desktop;

namespace {

// A connection of the test's own, to read what the manager did as any other
// client sees it.
xcb_connection_t* Conn()
{
    static xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    return c;
}

xcb_window_t RootOf() { return xcb_setup_roots_iterator(xcb_get_setup(Conn())).data->root; }

xcb_atom_t AtomOf(const char* name)
{
    auto* r = xcb_intern_atom_reply(Conn(), xcb_intern_atom(Conn(), 0, std::uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// Whether the manager names the atom in _NET_SUPPORTED.
bool ManagerSupports(const char* name)
{
    auto* r = xcb_get_property_reply(
        Conn(), xcb_get_property(Conn(), 0, RootOf(), AtomOf("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (r && r->format == 32) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        found = std::find(v, v + n, AtomOf(name)) != v + n;
    }
    free(r);
    return found;
}

// The rectangle of the window the manager reparented the client into (its
// ancestor that is a child of the root), borders included; the client's own
// where it is not reparented.
QRect FrameWindowRect(const QWidget* window)
{
    xcb_window_t at = xcb_window_t(window->winId());
    for (int depth = 0; depth < 16; ++depth) {
        auto* tree = xcb_query_tree_reply(Conn(), xcb_query_tree(Conn(), at), nullptr);
        if (!tree)
            break;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == RootOf() || parent == XCB_WINDOW_NONE)
            break;
        at = parent;
    }
    auto* g = xcb_get_geometry_reply(Conn(), xcb_get_geometry(Conn(), at), nullptr);
    auto* t = xcb_translate_coordinates_reply(Conn(), xcb_translate_coordinates(Conn(), at, RootOf(), 0, 0), nullptr);
    QRect rect;
    if (g && t)
        rect = QRect(t->dst_x - g->border_width, t->dst_y - g->border_width, g->width + 2 * g->border_width,
                     g->height + 2 * g->border_width);
    free(g);
    free(t);
    return rect;
}

// As a pager moves a window (_NET_MOVERESIZE_WINDOW, as wmctrl -e does): the
// frame's corner to the point, the size kept.
void MoveFromPager(const QWidget* window, QPoint to)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = AtomOf("_NET_MOVERESIZE_WINDOW");
    event.data.data32[0] = XCB_GRAVITY_NORTH_WEST | (0x3 << 8) | (2 << 12); // x, y; from a pager
    event.data.data32[1] = std::uint32_t(to.x());
    event.data.data32[2] = std::uint32_t(to.y());
    xcb_send_event(Conn(), 0, RootOf(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(Conn());
}

// Shown, reparented by the manager and keeping still for a moment; read from
// the window the manager put it in, so also where it never tells the frame.
bool SettledInFrame(const QWidget* window)
{
    if (!WaitUntil([&] { return Viewable(window) && FrameWindowRect(window) != ClientGeometry(window); }, 5000))
        return false;
    QRect last = FrameWindowRect(window);
    return WaitUntil(
        [&] {
            QTest::qWait(150);
            const QRect now = FrameWindowRect(window);
            return std::exchange(last, now) == now;
        },
        5000);
}

class ManagerStates : public FormsOnDesktop {
protected:
    TForm* MakeMain(const QRect& bounds)
    {
        auto* f = new TForm(nullptr);
        f->SetCaption(QStringLiteral("Main"));
        f->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
        forms.push_back(f);
        app->SetMainForm(f);
        return f;
    }
};

// A circle's popup near the bottom of the work area, placed by its outer size
// (a new frame places it again), rolled up through the manager and then
// brought to the front, four times: it is whole each time, its frame as tall
// as before. fluxbox changes the frame as it rolls a window up; placed again
// by that frame while rolled up, the window was regrown under its title bar
// and fluxbox then took no request to unroll it.
TEST_F(ManagerStates, RolledUpPopupBroughtToTheFrontComesBackWhole)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is rolled up";
    const QRect area = WorkArea();
    TForm* main = MakeMain(QRect(0, 0, 853, 698));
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
    board->PaintToImage();

    circle->Perform(CM_MOUSEENTER, 0, 0);
    TPopupForm* popup = circle->Popup();
    ASSERT_NE(popup, nullptr);
    QWidget* w = popup->Handle();
    ASSERT_TRUE(SettledInFrame(w));
    const QRect whole = FrameWindowRect(w);
    const auto rolledUp = [w] { return HasNetState(w, "_NET_WM_STATE_SHADED"); };
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        SetNetState(w, true, "_NET_WM_STATE_SHADED");
        if (!WaitUntil(rolledUp, 2000))
            GTEST_SKIP() << "the manager does not roll a popup up";
        QTest::qWait(300);
        // Only a manager that keeps the rolled-up client mapped and in the
        // normal state has the habit at stake here.
        if (round == 1 && !(Viewable(w) && WmState(w) == 1))
            GTEST_SKIP() << "the manager unmaps a rolled-up client or calls it iconic (WM_STATE " << WmState(w) << ")";
        const QRect rolled = FrameWindowRect(w);
        popup->BringToFront();
        const bool unrolled = WaitUntil([&] { return !rolledUp() && FrameWindowRect(w).height() == whole.height(); }, 2000);
        Measured(QStringLiteral("popup rolled up: frame %1, brought to the front: frame %2%3")
                     .arg(Str(rolled), Str(FrameWindowRect(w)), rolledUp() ? " still rolled up" : ""));
        EXPECT_LT(rolled.height(), whole.height()) << "the roll-up left the frame whole";
        EXPECT_TRUE(unrolled) << "frame " << Str(FrameWindowRect(w)).toStdString() << ", whole "
                              << Str(whole).toStdString();
        EXPECT_EQ(ClientGeometry(w).size(), QSize(424, 376));
        QTest::qWait(200);
    }
    circle->Perform(CM_MOUSELEAVE, 0, 0);
}

// Where the manager never tells the frame, an alClient main window fills the
// work area by the frame the manager drew, the window it reparented the
// client into, whatever is done to it: shown maximised, restored, resized and
// moved from outside. pekwm left it with its client on the whole work area,
// the frame hanging off the screen.
TEST_F(ManagerStates, AlignClientFillsTheWorkAreaByTheReparentedFrame)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager there is no frame";
    if (ManagerSupports("_NET_FRAME_EXTENTS"))
        GTEST_SKIP() << "the manager tells the frame (_NET_FRAME_EXTENTS)";
    const QRect area = WorkArea();
    TForm* main = MakeMain(QRect(265, 126, 853, 698));
    main->SetWindowState(wsMaximized);
    main->SetAlign(alClient);
    main->Show();
    QWidget* w = main->Handle();
    const auto maximised = [w] {
        return HasNetState(w, "_NET_WM_STATE_MAXIMIZED_VERT") && HasNetState(w, "_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    const auto fills = [&] { return FrameWindowRect(w) == area && FrameWindowRect(w) != ClientGeometry(w); };
    ASSERT_TRUE(SettledInFrame(w));
    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"shown", [] {}},
        {"restored from maximised", [&] { SetNetState(w, false, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"); }},
        {"resized smaller from outside", [&] { ConfigureFromOutside(w, QRect(area.left() + 50, area.top() + 60, 400, 300)); }},
        {"moved from outside", [&] { ConfigureFromOutside(w, QRect(area.left() + 120, area.top() + 90, area.width() - 300, area.height() - 200)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QTest::qWait(300);
        SettledInFrame(w);
        const bool ok = WaitUntil(fills, 3000);
        Measured(QStringLiteral("main %1: frame window %2, client %3%4")
                     .arg(step.name, Str(FrameWindowRect(w)), Str(ClientGeometry(w)), maximised() ? " maximised" : ""));
        EXPECT_TRUE(ok) << "frame window " << Str(FrameWindowRect(w)).toStdString() << " on "
                        << Str(area).toStdString();
        // The form's outer rectangle is the frame the manager drew.
        EXPECT_EQ(main->OuterRect(), FrameWindowRect(w));
    }
}

// A maximised or full-screen alClient main window that a pager moves, where
// the manager moves it and keeps the state (fluxbox), covers the work area
// again; where the manager keeps such a window in place the case skips.
TEST_F(ManagerStates, MaximisedMainWindowMovedByAPagerFillsTheWorkAreaAgain)
{
    if (!ManagerRunning())
        GTEST_SKIP() << "without a window manager nothing is maximised";
    const QRect area = WorkArea();
    struct Case {
        const char* name;
        const char* state;
        const char* second;
    } cases[] = {
        {"maximised", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {"full screen", "_NET_WM_STATE_FULLSCREEN", nullptr},
    };
    TForm* main = MakeMain(QRect(265, 126, 853, 698));
    main->SetAlign(alClient);
    main->Show();
    QWidget* w = main->Handle();
    ASSERT_TRUE(SettledInFrame(w) || WaitSettled(w));
    int moved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetNetState(w, true, c.state, c.second);
        if (!WaitUntil([&] { return HasNetState(w, c.state); }, 2000))
            continue;
        QTest::qWait(400);
        const QRect before = FrameWindowRect(w);
        MoveFromPager(w, area.topLeft() + QPoint(300, 200));
        const bool went = WaitUntil([&] { return FrameWindowRect(w).topLeft() != before.topLeft(); }, 1000);
        Measured(QStringLiteral("%1 main moved by a pager: %2").arg(c.name, went ? "moved" : "kept in place"));
        if (went) {
            ++moved;
            const bool covers = WaitUntil([&] { return FrameWindowRect(w).contains(area); }, 3000);
            Measured(QStringLiteral("%1 main after the move: frame window %2").arg(c.name, Str(FrameWindowRect(w))));
            EXPECT_TRUE(covers) << "frame window " << Str(FrameWindowRect(w)).toStdString() << " on "
                                << Str(area).toStdString();
        }
        SetNetState(w, false, c.state, c.second);
        QTest::qWait(400);
    }
    if (moved == 0)
        GTEST_SKIP() << "the manager keeps a maximised or full-screen window in place";
}

} // namespace
