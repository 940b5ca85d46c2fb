#include "WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

// Built with libxcb where it is found (SETTINGS_WITH_XCB); without it the
// answers come from Qt alone.
#if QT_CONFIG(xcb) && defined(SETTINGS_WITH_XCB)
#define SETTINGS_X11 1
#include <xcb/xcb.h>
#else
#define SETTINGS_X11 0
#endif

namespace WindowSystem {

#if SETTINGS_X11
namespace {
xcb_connection_t* Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    return xcb_setup_roots_iterator(setup).data->root;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // Asked of the server once per name.
    static QHash<QByteArray, xcb_atom_t> known;
    if (const auto it = known.constFind(name); it != known.constEnd())
        return *it;
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    if (atom != XCB_ATOM_NONE)
        known.insert(name, atom);
    return atom;
}

// A property of 32-bit values, empty when the window does not have it.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                     std::uint32_t max = 4096)
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, max), nullptr);
    if (r && r->format == 32 && r->type == type) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        values.assign(data, data + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return values;
}

bool Supported(xcb_connection_t* c, const char* name)
{
    const xcb_atom_t wanted = Atom(c, name);
    const auto list = Cardinals(c, Root(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return wanted != XCB_ATOM_NONE && std::find(list.begin(), list.end(), wanted) != list.end();
}

std::optional<QMargins> ReadExtents(xcb_connection_t* c, xcb_window_t w)
{
    const auto v = Cardinals(c, w, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4)
        return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom
}
} // namespace
#endif

bool IsX11()
{
#if SETTINGS_X11
    return Connection() != nullptr;
#else
    return false;
#endif
}

bool ManagerRunning()
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c)
        return true;
    // A compliant manager names its check window on the root and on itself.
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto onRoot = Cardinals(c, Root(c), check, XCB_ATOM_WINDOW, 1);
    if (onRoot.empty())
        return false;
    const auto onSelf = Cardinals(c, onRoot[0], check, XCB_ATOM_WINDOW, 1);
    return !onSelf.empty() && onSelf[0] == onRoot[0];
#else
    return true;
#endif
}

std::optional<QMargins> FrameExtents(const QWidget* window)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c || !window->windowHandle() || !window->internalWinId())
        return std::nullopt;
    return ReadExtents(c, xcb_window_t(window->internalWinId()));
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

std::optional<QMargins> RequestFrameExtents(QWidget* window)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c)
        return std::nullopt;
    const xcb_window_t w = xcb_window_t(window->winId()); // the window's type and hints are set on it now
    if (auto known = ReadExtents(c, w))
        return known;
    if (!ManagerRunning() || !Supported(c, "_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    // The managers answer within a few milliseconds; one that does not is
    // not waited for long.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (std::chrono::steady_clock::now() < until) {
        if (auto extents = ReadExtents(c, w))
            return extents;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

std::optional<QRect> ClientRect(const QWidget* window)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c || !window->windowHandle() || !window->internalWinId())
        return std::nullopt;
    const xcb_window_t w = xcb_window_t(window->internalWinId());
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, Root(c), 0, 0), nullptr);
    std::optional<QRect> rect;
    if (g && t)
        rect = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return rect;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

void MoveResizeClient(QWidget* window, const QRect& client)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId())
        return;
    const xcb_window_t w = xcb_window_t(window->internalWinId());
    if (Supported(c, "_NET_MOVERESIZE_WINDOW")) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = Atom(c, "_NET_MOVERESIZE_WINDOW");
        // Static gravity: the position is the client area's; x, y, width and
        // height given; from an application.
        event.data.data32[0] = XCB_GRAVITY_STATIC | (0xF << 8) | (1 << 12);
        event.data.data32[1] = std::uint32_t(client.x());
        event.data.data32[2] = std::uint32_t(client.y());
        event.data.data32[3] = std::uint32_t(client.width());
        event.data.data32[4] = std::uint32_t(client.height());
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        const std::uint32_t values[] = {std::uint32_t(client.x()), std::uint32_t(client.y()),
                                        std::uint32_t(client.width()), std::uint32_t(client.height())};
        xcb_configure_window(c, w,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
    xcb_flush(c);
#else
    Q_UNUSED(window);
    Q_UNUSED(client);
#endif
}

#if SETTINGS_X11
namespace {
// What the X server reports of our top-level windows: the frame the manager
// tells of, and whether each is mapped.
class WindowEventFilter : public QAbstractNativeEventFilter {
public:
    std::function<void(QWidget*)> extentsChanged;
    xcb_atom_t extents = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    // Mapped as the server last reported it.
    QHash<xcb_window_t, bool> mapped;
    // Looked after by the manager (WM_STATE normal or iconic), as it last said.
    QHash<xcb_window_t, bool> managed;
    // Shows waiting for a hidden window to be unmapped and let go by the manager.
    QHash<xcb_window_t, std::vector<std::function<void()>>> waiting;

    // Whether a hidden window is still on its way off the screen: mapped, or
    // still held by the manager, which would not take it up again until it has
    // let it go.
    bool Leaving(xcb_window_t id) const { return mapped.value(id, false) || managed.value(id, false); }

    static WindowEventFilter* Get(xcb_connection_t* c)
    {
        static WindowEventFilter* filter = nullptr;
        if (!filter) {
            filter = new WindowEventFilter;
            filter->extents = Atom(c, "_NET_FRAME_EXTENTS");
            filter->wmState = Atom(c, "WM_STATE");
            qApp->installNativeEventFilter(filter);
        }
        return filter;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->atom == extents)
                if (QWidget* w = TopLevel(notify->window))
                    Later(w, [this, w] {
                        if (extentsChanged)
                            extentsChanged(w);
                    });
            if (notify->atom == wmState)
                if (QWidget* w = TopLevel(notify->window)) {
                    const xcb_window_t id = notify->window;
                    xcb_connection_t* c = Connection();
                    managed.insert(id, notify->state == XCB_PROPERTY_NEW_VALUE && c && Held(c, id));
                    WhenGone(w, id);
                }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const xcb_window_t id = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (QWidget* w = TopLevel(id)) {
                mapped.insert(id, true);
                // Mapped by the manager after we hid it: taken off the screen
                // again (menus and lists map themselves and are left alone).
                if (!w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                    Withdraw(id);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const xcb_window_t id = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            if (QWidget* w = TopLevel(id)) {
                mapped.insert(id, false);
                WhenGone(w, id);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const xcb_window_t id = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
            mapped.remove(id);
            managed.remove(id);
            waiting.remove(id);
            break;
        }
        default:
            break;
        }
        return false;
    }

    void RunWaiting(xcb_window_t id)
    {
        const auto shows = waiting.take(id);
        for (const auto& show : shows)
            show();
    }

    // A quarter of a second after a show began to wait, and every quarter
    // second after: the server itself is asked, since on a busy machine this
    // can run before reports already on their way have been read. The window
    // is shown once it is off the screen and let go, or after two seconds at
    // most. Mapped by our own count but not by the server's, its unmap report
    // is still to be read: Qt too takes the window for mapped until then.
    void RecheckWaiting(const QPointer<QWidget>& guard, xcb_window_t id, int attempt)
    {
        if (!waiting.contains(id))
            return;
        if (!guard) {
            waiting.remove(id);
            return;
        }
        xcb_connection_t* c = Connection();
        const bool onScreen = c && MappedOnServer(c, id);
        const bool held = c && Held(c, id);
        if ((mapped.value(id, false) || onScreen || held) && attempt < 8) {
            QTimer::singleShot(250, qApp, [this, guard, id, attempt] { RecheckWaiting(guard, id, attempt + 1); });
            return;
        }
        mapped.insert(id, false);
        managed.insert(id, false);
        RunWaiting(id);
    }

    // Half a second after a window was shown, and twice more a second apart:
    // if it is still not on the screen and the manager does not hold it (one
    // holds windows off the screen that are minimised or on another
    // workspace), the manager has dropped the request to map it (one still
    // letting go of the window when it came ignores it), and it is asked again.
    void CheckMappedLater(const QPointer<QWidget>& guard, xcb_window_t id, int attempt)
    {
        QTimer::singleShot(attempt == 1 ? 500 : 1000, guard, [this, guard, id, attempt] {
            xcb_connection_t* c = Connection();
            if (!c || !guard || !guard->isVisible() || guard->isMinimized() || guard->internalWinId() != WId(id))
                return;
            if (mapped.value(id, false) || MappedOnServer(c, id) || Held(c, id))
                return;
            xcb_map_window(c, id);
            xcb_flush(c);
            if (attempt < 3)
                CheckMappedLater(guard, id, attempt + 1);
        });
    }

    // A quarter second after a window was hidden, and twice more a second
    // apart: if the manager still holds it though it is off the screen, it
    // took no notice of the unmap. xfwm4 does so when it has lost count of
    // unmaps (it minimises a rolled-up window, whose client is already off the
    // screen, and takes our next unmap for the one it waits for), and then
    // also ignores the withdrawal, which it heeds only for a window it does
    // not show: the window stays held, its frame empty on the screen, and is
    // never shown again. So the window is minimised first, then withdrawn from
    // there, as a client may do by the rules; a manager that has meanwhile let
    // it go ignores both.
    void CheckLetGoLater(const QPointer<QWidget>& guard, xcb_window_t id, int attempt)
    {
        QTimer::singleShot(attempt == 1 ? 250 : 1000, guard, [this, guard, id, attempt] {
            xcb_connection_t* c = Connection();
            if (!c || !guard || guard->isVisible() || guard->internalWinId() != WId(id))
                return;
            // Still on its way off the screen (a window the manager maps after
            // it was hidden is taken off again when that is reported).
            const bool leaving = mapped.value(id, false) || MappedOnServer(c, id);
            const auto state = Cardinals(c, id, wmState, wmState, 1);
            if (!leaving && !state.empty() && state[0] != 0) {
                if (state[0] == 1)
                    AskIconic(c, id);
                Withdraw(id);
            } else if (!leaving) {
                return;
            }
            if (attempt < 3)
                CheckLetGoLater(guard, id, attempt + 1);
        });
    }

private:
    static void AskIconic(xcb_connection_t* c, xcb_window_t id)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = Atom(c, "WM_CHANGE_STATE");
        event.data.data32[0] = 3; // IconicState
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }

    void WhenGone(QWidget* w, xcb_window_t id)
    {
        if (waiting.contains(id) && !Leaving(id))
            Later(w, [this, id] { RunWaiting(id); });
    }

    static bool MappedOnServer(xcb_connection_t* c, xcb_window_t id)
    {
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
        const bool on = a && a->map_state != XCB_MAP_STATE_UNMAPPED;
        free(a);
        return on;
    }

    // Looked after by the manager: WM_STATE normal or iconic (0 is withdrawn).
    bool Held(xcb_connection_t* c, xcb_window_t id) const
    {
        const auto v = Cardinals(c, id, wmState, wmState, 1);
        return !v.empty() && v[0] != 0;
    }

    static QWidget* TopLevel(xcb_window_t id)
    {
        QWidget* w = QWidget::find(WId(id));
        return w && w->isWindow() ? w : nullptr;
    }

    // After the event at hand, once Qt has handled it too.
    static void Later(QWidget* w, std::function<void()> call)
    {
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [guard, call = std::move(call)] {
            if (guard)
                call();
        });
    }

    // As Qt hides a window: unmapped, and the manager told it is withdrawn.
    static void Withdraw(xcb_window_t id)
    {
        xcb_connection_t* c = Connection();
        if (!c)
            return;
        xcb_unmap_window(c, id);
        xcb_unmap_notify_event_t event{};
        event.response_type = XCB_UNMAP_NOTIFY;
        event.event = Root(c);
        event.window = id;
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }
};
} // namespace
#endif

void OnFrameExtentsChanged(std::function<void(QWidget*)> handler)
{
#if SETTINGS_X11
    if (xcb_connection_t* c = Connection())
        WindowEventFilter::Get(c)->extentsChanged = std::move(handler);
#else
    Q_UNUSED(handler);
#endif
}

bool MustWaitForUnmap(QWidget* window, std::function<void()> show)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c || window->isVisible() || !window->internalWinId())
        return false;
    WindowEventFilter* filter = WindowEventFilter::Get(c);
    const auto id = xcb_window_t(window->internalWinId());
    if (!filter->Leaving(id))
        return false;
    auto& shows = filter->waiting[id];
    shows.push_back(std::move(show));
    if (shows.size() == 1) {
        QPointer<QWidget> guard(window);
        QTimer::singleShot(250, qApp, [filter, guard, id] { filter->RecheckWaiting(guard, id, 1); });
    }
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(show);
    return false;
#endif
}

void EnsureMapped(QWidget* window)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId() || !ManagerRunning())
        return;
    WindowEventFilter::Get(c)->CheckMappedLater(QPointer<QWidget>(window), xcb_window_t(window->internalWinId()), 1);
#else
    Q_UNUSED(window);
#endif
}

void EnsureLetGo(QWidget* window)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId())
        return;
    WindowEventFilter::Get(c)->CheckLetGoLater(QPointer<QWidget>(window), xcb_window_t(window->internalWinId()), 1);
#else
    Q_UNUSED(window);
#endif
}

void Unshade(QWidget* window)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId())
        return;
    const auto w = xcb_window_t(window->internalWinId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t shaded = Atom(c, "_NET_WM_STATE_SHADED");
    const auto isShaded = [&] {
        const auto v = Cardinals(c, w, state, XCB_ATOM_ATOM);
        return std::find(v.begin(), v.end(), shaded) != v.end();
    };
    if (!isShaded())
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = state;
    event.data.data32[0] = 0; // remove
    event.data.data32[1] = shaded;
    event.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (isShaded() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
#else
    Q_UNUSED(window);
#endif
}

void Restore(QWidget* window)
{
    // Qt maps an iconic window again, which the managers take as "restore".
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
#if SETTINGS_X11
    if (xcb_connection_t* c = Connection(); c && window->internalWinId()) {
        // And asks as a pager would, which every manager honours even where its
        // focus-stealing rules would turn down a plain request.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window->internalWinId());
        event.type = Atom(c, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // source: pager
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }
#endif
    window->raise();
    window->activateWindow();
}

std::vector<QWidget*> TopmostFirst(std::vector<QWidget*> windows)
{
#if SETTINGS_X11
    xcb_connection_t* c = Connection();
    if (!c)
        return windows;
    // Bottom to top.
    const auto stacking = Cardinals(c, Root(c), Atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    const auto rank = [&](const QWidget* w) {
        const auto it = std::find(stacking.begin(), stacking.end(), std::uint32_t(w->internalWinId()));
        return it == stacking.end() ? -1 : int(it - stacking.begin());
    };
    std::stable_sort(windows.begin(), windows.end(), [&](const QWidget* a, const QWidget* b) { return rank(a) > rank(b); });
#endif
    return windows;
}

} // namespace WindowSystem
