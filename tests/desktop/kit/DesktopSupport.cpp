/*
 * Lets window tests see and change X11 windows as the server and the window manager hold them, not
 * as Qt remembers them. Queries run over Qt's own connection and read window properties through
 * one shared helper, while requests to the manager go out as client messages to the root window.
 * Actions that must look foreign to Qt use separate connections. Requests take effect some time
 * after the call returns, so a test follows them with one of the waiting functions, which keep
 * Qt's event loop running.
 */
#include "DesktopSupport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace Desktop {
namespace {
// Null when the application does not run on X11. The helpers below pass the result straight to
// xcb, so they need a running xcb application.
xcb_connection_t* Conn()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(Conn())).data->root; }
// internalWinId does not create a native window, unlike winId, so asking leaves the widget as it
// is. A widget without a native window yields 0.
xcb_window_t Win(const QWidget* w) { return xcb_window_t(w->internalWinId()); }

// The 0 asks the server to create the atom if nobody has used the name yet. Replies are allocated
// by xcb and belong to the caller, hence the free here and throughout.
xcb_atom_t Atom(const char* name)
{
    auto* r = xcb_intern_atom_reply(Conn(), xcb_intern_atom(Conn(), 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

QString AtomName(xcb_atom_t a)
{
    auto* r = xcb_get_atom_name_reply(Conn(), xcb_get_atom_name(Conn(), a), nullptr);
    QString name = r ? QString::fromLatin1(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r)) : QString();
    free(r);
    return name;
}

// Reads a property made of 32-bit items, at most 1024 of them. The result is empty when the
// property is missing, has another type or another item size, so callers cannot tell these cases
// apart. The reply's length is in bytes, hence the division by 4.
std::vector<std::uint32_t> Values(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    std::vector<std::uint32_t> v;
    auto* r = xcb_get_property_reply(Conn(), xcb_get_property(Conn(), 0, w, property, type, 0, 1024), nullptr);
    if (r && r->format == 32) {
        const auto* d = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        v.assign(d, d + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return v;
}

// Window managers listen on the root window with these two event masks, so the message goes there
// and names its target in the window field. xcb buffers requests, and the flush sends them off;
// nothing here waits for the manager to act.
void SendToRoot(xcb_window_t w, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1 = 0, std::uint32_t d2 = 0,
                std::uint32_t d3 = 0)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = type;
    e.data.data32[0] = d0;
    e.data.data32[1] = d1;
    e.data.data32[2] = d2;
    e.data.data32[3] = d3;
    xcb_send_event(Conn(), 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(Conn());
}
} // namespace

// A label for the measurements taken from the environment; the running manager is not asked.
QString ManagerName()
{
    const QString name = qEnvironmentVariable("DESKTOP_WM");
    return name.isEmpty() ? QStringLiteral("unnamed") : name;
}

bool ManagerRunning()
{
    const auto v = Values(Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return !v.empty();
}

// The geometry reply gives a position relative to the parent, which is the manager's frame once
// the window has been reparented. The position is therefore found by translating the window's own
// corner to the root. If either reply fails, the rectangle is null.
QRect ClientGeometry(const QWidget* window)
{
    const xcb_window_t w = Win(window);
    auto* g = xcb_get_geometry_reply(Conn(), xcb_get_geometry(Conn(), w), nullptr);
    auto* t = xcb_translate_coordinates_reply(Conn(), xcb_translate_coordinates(Conn(), w, Root(), 0, 0), nullptr);
    QRect r;
    if (g && t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return r;
}

std::optional<QMargins> FrameExtents(const QWidget* window)
{
    const auto v = Values(Win(window), Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (v.size() != 4)
        return std::nullopt;
    // The property is ordered left, right, top, bottom, but QMargins takes left, top, right,
    // bottom. Values 1, 2, 24, 4 become left 1, top 24, right 2, bottom 4.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// Without frame extents the margins are zero and the result equals the client geometry.
QRect OuterGeometry(const QWidget* window)
{
    return ClientGeometry(window).marginsAdded(FrameExtents(window).value_or(QMargins()));
}

// The property's type is WM_STATE too, so the atom serves twice. The values are 0 withdrawn, 1
// normal and 3 iconic; a window without the property also reads as 0.
int WmState(const QWidget* window)
{
    const xcb_atom_t wmState = Atom("WM_STATE");
    const auto v = Values(Win(window), wmState, wmState);
    return v.empty() ? 0 : int(v[0]);
}

// Viewable means that the window and all its ancestors are mapped, so a mapped window inside an
// unmapped frame gives false.
bool Viewable(const QWidget* window)
{
    auto* r = xcb_get_window_attributes_reply(Conn(), xcb_get_window_attributes(Conn(), Win(window)), nullptr);
    const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return viewable;
}

bool HasNetState(const QWidget* window, const char* atomName)
{
    const auto v = Values(Win(window), Atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_atom_t a = Atom(atomName);
    for (auto x : v)
        if (x == a)
            return true;
    return false;
}

unsigned NormalHintsFlags(const QWidget* window)
{
    const auto v = Values(Win(window), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    return v.empty() ? 0 : v[0];
}

QStringList AllowedActions(const QWidget* window)
{
    QStringList names;
    for (auto a : Values(Win(window), Atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM))
        names << AtomName(a).remove(QStringLiteral("_NET_WM_ACTION_"));
    // Sorted so that a comparison does not depend on the order in which a manager lists the
    // actions.
    names.sort();
    return names;
}

std::vector<unsigned> MotifHints(const QWidget* window)
{
    const xcb_atom_t a = Atom("_MOTIF_WM_HINTS");
    const auto v = Values(Win(window), a, a);
    // Keeps the flags, functions and decorations and drops the rest. A shorter or missing property
    // gives a shorter or empty list.
    return std::vector<unsigned>(v.begin(), v.begin() + std::min<std::size_t>(v.size(), 3));
}

QStringList WindowTypes(const QWidget* window)
{
    QStringList names;
    for (auto a : Values(Win(window), Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM))
        names << AtomName(a).remove(QStringLiteral("_NET_WM_WINDOW_TYPE_"));
    // Left in the property's order, because that order states the preference among the types.
    return names;
}

unsigned TransientFor(const QWidget* window)
{
    const auto v = Values(Win(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    return v.empty() ? 0u : v[0];
}

// Takes a bare window id, such as one from ForeignWindow. A window that no longer exists gives no
// reply and counts as not viewable.
bool ViewableId(unsigned window)
{
    auto* a = xcb_get_window_attributes_reply(Conn(), xcb_get_window_attributes(Conn(), window), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return viewable;
}

void ActivateFromPager(const QWidget* window)
{
    // The 2 marks the request as coming from a pager, that is, from a direct user action and not
    // from the application itself.
    SendToRoot(Win(window), Atom("_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME);
}

void Iconify(const QWidget* window)
{
    SendToRoot(Win(window), Atom("WM_CHANGE_STATE"), 3 /* IconicState */);
}

void SetNetState(const QWidget* window, bool on, const char* first, const char* second)
{
    // 1 adds and 0 removes. One message can carry two states, so both directions of maximizing can
    // change together; the last 2 again names a pager as the source.
    SendToRoot(Win(window), Atom("_NET_WM_STATE"), on ? 1 : 0, Atom(first), second ? Atom(second) : 0, 2);
}

void ConfigureFromOutside(const QWidget* window, const QRect& rect)
{
    // Negative positions survive the cast: -5 becomes 0xFFFFFFFB, which the server reads as signed
    // again.
    const std::uint32_t values[] = {std::uint32_t(rect.x()), std::uint32_t(rect.y()), std::uint32_t(rect.width()),
                                    std::uint32_t(rect.height())};
    xcb_configure_window(Conn(), Win(window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(Conn());
}

void WarpPointer(QPoint at)
{
    xcb_warp_pointer(Conn(), XCB_NONE, Root(), 0, 0, 0, 0, std::int16_t(at.x()), std::int16_t(at.y()));
    xcb_flush(Conn());
    // Waits until Qt itself reports the new position, for a second at most, and goes on without an
    // error if it does not. The extra 50 ms let further events arrive.
    WaitUntil([&] { return QCursor::pos() == at; }, 1000);
    QTest::qWait(50);
}

namespace {
// A connection of its own, so that Qt knows nothing of the windows made on it.
xcb_connection_t* Other()
{
    // Stays open for the rest of the process. The server destroys a client's windows when its
    // connection closes, so closing it would take the foreign windows along.
    static xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    return other;
}
} // namespace

// While the server is grabbed, requests from all other connections wait, Qt's included. The grab
// therefore needs its own connection, and the reply awaited next proves that it has taken effect
// before the constructor returns.
ServerHeld::ServerHeld(int forMs) : FConnection(xcb_connect(nullptr, nullptr))
{
    xcb_grab_server(FConnection);
    free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr)); // held now
    // The release runs on a thread because the test's own thread may be blocked meanwhile, waiting
    // for a reply that the grab holds back.
    FRelease = std::thread([c = FConnection, forMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(forMs));
        xcb_ungrab_server(c);
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    });
}

ServerHeld::~ServerHeld()
{
    // The thread still uses the connection, so it must end before the disconnect. Destruction can
    // block for the rest of the holding time.
    FRelease.join();
    xcb_disconnect(FConnection);
}

// The request comes from another client, so Qt learns of it only through the server's events.
// Without a connection it does nothing.
void UnmapFromOutside(const QWidget* window)
{
    xcb_connection_t* other = Other();
    if (!other || xcb_connection_has_error(other))
        return;
    xcb_unmap_window(other, Win(window));
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); // done on the server
}

// Puts an input-only window on top of the stack: it draws nothing but occupies its place there.
// Returns its id for DestroyForeignWindow, or 0 when there is no connection.
unsigned ForeignWindow(const QRect& rect)
{
    xcb_connection_t* other = Other();
    if (!other || xcb_connection_has_error(other))
        return 0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    const xcb_window_t w = xcb_generate_id(other);
    const std::uint32_t values[] = {1}; // override-redirect: the manager leaves it alone
    xcb_create_window(other, XCB_COPY_FROM_PARENT, w, root, std::int16_t(rect.x()), std::int16_t(rect.y()),
                      std::uint16_t(rect.width()), std::uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(other, w);
    const std::uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(other, w, XCB_CONFIG_WINDOW_STACK_MODE, above);
    free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr)); // done on the server
    QTest::qWait(50);
    return w;
}

void DestroyForeignWindow(unsigned window)
{
    xcb_destroy_window(Other(), xcb_window_t(window));
    free(xcb_get_input_focus_reply(Other(), xcb_get_input_focus(Other()), nullptr));
    QTest::qWait(50);
}

// Each client selects its own events on a window, so this leaves Qt's selection untouched. Only
// changes after construction are recorded, so the watch must exist before the window is shown.
OwnerWatch::OwnerWatch(const QWidget* window)
    : FConnection(xcb_connect(nullptr, nullptr)), FWindow(Win(window))
{
    const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_change_window_attributes(FConnection, FWindow, XCB_CW_EVENT_MASK, mask);
    free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr)); // selected on the server
}

OwnerWatch::~OwnerWatch() { xcb_disconnect(FConnection); }

QStringList OwnerWatch::Seen(int afterMapMs)
{
    QStringList seen;
    QElapsedTimer clock;
    clock.start();
    qint64 mappedAt = -1;
    // Runs until afterMapMs have passed since the first map event, but never starts another round
    // after 5 seconds, even if the window was not mapped.
    while (clock.elapsed() < 5000 && (mappedAt < 0 || clock.elapsed() - mappedAt < afterMapMs)) {
        // Qt's events must keep flowing, or the application could not carry on showing the window
        // being watched.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (xcb_generic_event_t* e = xcb_poll_for_event(FConnection)) {
            // The top bit only marks events sent by another client and is not part of the type.
            const int type = e->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && mappedAt < 0) {
                mappedAt = clock.elapsed();
                seen << QStringLiteral("mapped");
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                if (p->atom == XCB_ATOM_WM_TRANSIENT_FOR) {
                    // The value read now is the value named then: it is
                    // named once at most between two events of this watch.
                    auto* r = xcb_get_property_reply(
                        FConnection, xcb_get_property(FConnection, 0, FWindow, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
                    // A deleted property, or one that does not hold exactly one 32-bit window id,
                    // is noted as "no owner".
                    const bool named = p->state == XCB_PROPERTY_NEW_VALUE && r && xcb_get_property_value_length(r) == 4;
                    seen << (named ? QStringLiteral("owner 0x%1").arg(*static_cast<std::uint32_t*>(xcb_get_property_value(r)), 0, 16)
                                   : QStringLiteral("no owner"));
                    free(r);
                }
            }
            free(e);
        }
    }
    return seen;
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. Waiting runs the event loop, which lets the awaited change reach Qt.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool WaitSettled(const QWidget* window, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    const bool managed = ManagerRunning();
    QRect last;
    std::optional<QMargins> lastFrame;
    int still = 0;
    while (t.elapsed() < timeoutMs) {
        QTest::qWait(20);
        const QRect now = ClientGeometry(window);
        const auto frame = FrameExtents(window);
        // Under a manager, stillness alone is not enough: the window must also have its frame
        // extents and be in the normal state, or the pause before framing would pass as settled.
        const bool framed = !managed || (frame && WmState(window) == 1);
        // Any change starts the count again, so the ten quiet rounds must follow one another.
        still = (framed && now == last && frame == lastFrame) ? still + 1 : 0;
        last = now;
        lastFrame = frame;
        if (still >= 10) // 200 ms without change
            return true;
    }
    return false;
}

void Measured(const QString& what)
{
    std::printf("[measured] %s %s\n", qPrintable(ManagerName()), qPrintable(what));
    // Flushed at once so that the line survives a later crash of the test process.
    std::fflush(stdout);
}

QString Str(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }
QString Str(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
QString Str(const QMargins& m)
{
    return QStringLiteral("l%1 r%2 t%3 b%4").arg(m.left()).arg(m.right()).arg(m.top()).arg(m.bottom());
}

// Taken from Qt and the primary screen, so it is in Qt's coordinates, while ClientGeometry reports
// the server's pixels.
QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
} // namespace Desktop
