// The window system on X11: what the X server and the window manager say and
// do around our top-level windows, asked through Qt's own xcb connection.
// When the program runs on another platform plugin (offscreen, wayland) in a
// build with X11, there is no connection and the answers are those of Qt
// alone, as in WindowSystem_Qt.cpp. Most of what follows exists because one
// manager or another handles a window hidden and shown again quickly in its
// own way; each such place names the manager.
#include "WindowSystem.h"

#include "QtFrames.h"
#include "QtStates.h"

#include "X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <cstring>

using X11::Atom;
using X11::Cardinals;
using X11::Connection;
using X11::Root;

namespace WindowSystem {

namespace {
std::optional<QMargins> ReadExtents(xcb_connection_t* c, xcb_window_t w)
{
    const auto v = Cardinals(c, w, Atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (v.size() != 4)
        return std::nullopt;
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom
}

// The window the manager reparented the client into: its ancestor that is a
// child of the root. None while the client is not reparented (no manager, or
// one that has let it go).
xcb_window_t FrameWindow(xcb_connection_t* c, xcb_window_t w)
{
    const xcb_window_t root = Root(c);
    xcb_window_t at = w;
    for (int depth = 0; depth < 16; ++depth) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, at), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return at == w ? xcb_window_t(XCB_WINDOW_NONE) : at;
        at = parent;
    }
    return XCB_WINDOW_NONE;
}

// The frame as what lies between the client and the window the manager put
// it in, for managers that never tell it (pekwm, matchbox): both rectangles
// asked of the server at once, borders of the frame window included.
std::optional<QMargins> ExtentsFromParent(xcb_connection_t* c, xcb_window_t w, xcb_window_t frame)
{
    if (frame == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto frameGeometry = xcb_get_geometry(c, frame);
    const auto clientGeometry = xcb_get_geometry(c, w);
    const auto clientOrigin = xcb_translate_coordinates(c, w, Root(c), 0, 0);
    auto* f = xcb_get_geometry_reply(c, frameGeometry, nullptr);
    auto* g = xcb_get_geometry_reply(c, clientGeometry, nullptr);
    auto* t = xcb_translate_coordinates_reply(c, clientOrigin, nullptr);
    std::optional<QMargins> margins;
    if (f && g && t) {
        WindowFacts::TFacts facts;
        facts.frameWindow = QRect(f->x, f->y, f->width + 2 * f->border_width, f->height + 2 * f->border_width);
        facts.client = QRect(t->dst_x, t->dst_y, g->width, g->height);
        margins = WindowFacts::FrameOf(facts);
    }
    free(f);
    free(g);
    free(t);
    return margins;
}
} // namespace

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
    // How many times each window was shown: the show a map check belongs to.
    QHash<xcb_window_t, unsigned> shows;
    // Looked after by the manager (WM_STATE normal or iconic), as it last said.
    QHash<xcb_window_t, bool> managed;
    // Shows waiting for a hidden window to be unmapped and let go by the manager.
    QHash<xcb_window_t, std::vector<std::function<void()>>> waiting;
    // The manager's states of a window (_NET_WM_STATE), as it last said: asked
    // of the server when a report says they changed, and the answer collected
    // only when it is wanted, so that no report waits for the server.
    struct NetStates {
        std::vector<xcb_atom_t> atoms;
        std::optional<xcb_get_property_cookie_t> asked;
    };
    QHash<xcb_window_t, NetStates> netStates;
    // Where the manager does not tell the frame: the window each client was
    // reparented into (watched for its changes of geometry), and the frame
    // last told of each client.
    QHash<xcb_window_t, xcb_window_t> frameOf;
    QHash<xcb_window_t, QMargins> parentFrameTold;
    // The frame of a window as it was before the manager rolled it up: a
    // roll-up changes the frame the manager tells (fluxbox drops the bottom
    // handle), and a window placed again by that frame while rolled up is
    // regrown by fluxbox under its title bar, which then stays rolled up
    // whatever it is asked.
    QHash<xcb_window_t, QMargins> frameBeforeRollUp;
    // How long a change of a framed window's frame waits for the manager to
    // say the window is rolled up.
    static constexpr int RollUpWaitMs = 60;
    // A show waiting for a hidden window to be off the screen asks the server
    // again this often (eight times at most: two seconds).
    static constexpr int UnmapRecheckMs = 250;
    // A window just shown is looked at this long after, then twice more this
    // far apart, in case the manager dropped the request to map it.
    static constexpr int MapCheckFirstMs = 500;
    static constexpr int MapCheckAgainMs = 1000;
    // A window just hidden is looked at this long after, then twice more this
    // far apart, in case the manager still holds it.
    static constexpr int LetGoCheckFirstMs = 250;
    static constexpr int LetGoCheckAgainMs = 1000;
    // The frame last given to the program while the window was not rolled up.
    QHash<xcb_window_t, QMargins> lastFrame;
    // The time of the user's last key, button or pointer event the server
    // reported (Qt's "user time", which it writes on each window it maps);
    // XCB_CURRENT_TIME before the first. Pointer and keys may come through
    // the input extension, whose events carry their own code.
    xcb_timestamp_t userTime = XCB_CURRENT_TIME;
    std::uint8_t inputExtension = 0;
    // Asked as the filter is made, not waited for: collected with the first
    // event of an extension, long after the server answered.
    std::optional<xcb_query_extension_cookie_t> inputExtensionAsked;
    // The window on which Qt keeps each window's user time for the manager
    // (_NET_WM_USER_TIME_WINDOW), asked once the window has been shown and
    // collected when next wanted.
    struct UserTimeWindow {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::optional<xcb_get_property_cookie_t> asked;
    };
    QHash<xcb_window_t, UserTimeWindow> userTimeWindows;

    // Whether a manager runs, and what it supports, asked of the server once
    // and asked again only when the root says either changed (or the
    // manager's check window goes): the answers are wanted on every show.
    bool ManagerRunning(xcb_connection_t* c)
    {
        if (!managerRunning) {
            // A compliant manager names its check window on the root and on itself.
            const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
            const auto onRoot = Cardinals(c, Root(c), check, XCB_ATOM_WINDOW, 1);
            const auto onSelf = onRoot.empty() ? onRoot : Cardinals(c, onRoot[0], check, XCB_ATOM_WINDOW, 1);
            managerRunning = !onSelf.empty() && onSelf[0] == onRoot[0];
            checkWindow = *managerRunning ? onRoot[0] : xcb_window_t(XCB_WINDOW_NONE);
            if (checkWindow != XCB_WINDOW_NONE) {
                // Told when it goes: the manager has ended.
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(c, checkWindow, XCB_CW_EVENT_MASK, &mask);
            }
        }
        return *managerRunning;
    }

    bool Supports(xcb_connection_t* c, const char* name)
    {
        if (!supported)
            supported = Cardinals(c, Root(c), Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
        const xcb_atom_t wanted = Atom(c, name);
        return wanted != XCB_ATOM_NONE && std::find(supported->begin(), supported->end(), wanted) != supported->end();
    }

    const std::vector<xcb_atom_t>& StatesOf(xcb_connection_t* c, xcb_window_t id)
    {
        NetStates& states = netStates[id];
        if (states.asked) {
            states.atoms = X11::CardinalsAnswered(c, *states.asked, XCB_ATOM_ATOM);
            states.asked.reset();
        }
        return states.atoms;
    }

    bool HasNetState(xcb_connection_t* c, xcb_window_t id, xcb_atom_t state)
    {
        const auto& atoms = StatesOf(c, id);
        return std::find(atoms.begin(), atoms.end(), state) != atoms.end();
    }

    void SetNetStates(xcb_connection_t* c, xcb_window_t id, std::vector<xcb_atom_t> atoms)
    {
        ForgetNetStates(c, id);
        netStates[id].atoms = std::move(atoms);
    }

    // Whether the manager says it tells frames itself.
    bool TellsFrames(xcb_connection_t* c) { return ManagerRunning(c) && Supports(c, "_NET_FRAME_EXTENTS"); }

    // Whether the manager has the window rolled up, as it last said. Read
    // from the answer to the question asked as the report came, not asked
    // again: a second read of the same property is one more wait for the
    // server, and a show makes the manager report the states several times
    // while it takes the window up.
    bool RolledUp(xcb_connection_t* c, xcb_window_t id) { return HasNetState(c, id, shaded); }

    // Where the manager does not tell the frame: watches the window it put
    // the client in, so that each change of that window's geometry is told
    // as a change of frame.
    void WatchFrameWindow(xcb_connection_t* c, xcb_window_t id)
    {
        if (TellsFrames(c))
            return;
        const xcb_window_t frame = FrameWindow(c, id);
        const xcb_window_t before = frameOf.value(id, XCB_WINDOW_NONE);
        if (frame == before)
            return;
        frameOf.insert(id, frame);
        if (frame != XCB_WINDOW_NONE) {
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(c);
        }
    }

    // Tells a change of a frame read from the window the client is in, once
    // per change.
    void ParentFrameMayHaveChanged(xcb_connection_t* c, xcb_window_t id)
    {
        QWidget* w = TopLevel(id);
        if (!w)
            return;
        const auto frame = ExtentsFromParent(c, id, frameOf.value(id, XCB_WINDOW_NONE));
        if (!frame || parentFrameTold.value(id, QMargins(-1, -1, -1, -1)) == *frame)
            return;
        parentFrameTold.insert(id, *frame);
        Later(w, [this, w, id] { TellFrameChange(w, id); });
    }

    // A change of frame is told unless the window is being rolled up: the
    // manager may change the frame a moment before it says the window is
    // rolled up (fluxbox), so the state is asked of the server as it is now.
    void TellFrameChange(QWidget* w, xcb_window_t id)
    {
        xcb_connection_t* c = Connection();
        if (!c)
            return;
        NoteRollUp(c, id);
        if (frameBeforeRollUp.contains(id) || !extentsChanged)
            return;
        extentsChanged(w);
    }

    // Whether a hidden window is still on its way off the screen: mapped, or
    // still held by the manager, which would not take it up again until it has
    // let it go. icewm does so: a popup shown again the moment the X server had
    // unmapped it, while icewm still held the window it was withdrawing, was
    // never mapped again, icewm ignoring the request to map it.
    bool Leaving(xcb_window_t id) const { return mapped.value(id, false) || managed.value(id, false); }

    static WindowEventFilter* Get(xcb_connection_t* c)
    {
        static WindowEventFilter* filter = nullptr;
        if (!filter) {
            filter = new WindowEventFilter;
            filter->extents = Atom(c, "_NET_FRAME_EXTENTS");
            filter->wmState = Atom(c, "WM_STATE");
            filter->netWmState = Atom(c, "_NET_WM_STATE");
            filter->supportingCheck = Atom(c, "_NET_SUPPORTING_WM_CHECK");
            filter->supportedList = Atom(c, "_NET_SUPPORTED");
            filter->shaded = Atom(c, "_NET_WM_STATE_SHADED");
            static const char input[] = "XInputExtension";
            filter->inputExtensionAsked = xcb_query_extension(c, sizeof input - 1, input);
            qApp->installNativeEventFilter(filter);
        }
        return filter;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        NoteUserTime(event);
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->atom == extents)
                if (QWidget* w = TopLevel(notify->window)) {
                    // A window framed before may be being rolled up: fluxbox
                    // changes the frame, flushes, and only then says the window
                    // is rolled up, so the change is looked at a moment later.
                    // A first frame places the window at once.
                    const int wait = lastFrame.contains(notify->window) && w->isVisible() ? RollUpWaitMs : 0;
                    QPointer<QWidget> guard(w);
                    QTimer::singleShot(wait, w, [this, guard, id = notify->window] {
                        if (guard)
                            TellFrameChange(guard, id);
                    });
                }
            if (notify->window == Root(Connection())) {
                if (notify->atom == supportingCheck)
                    managerRunning.reset();
                if (notify->atom == supportedList || notify->atom == supportingCheck)
                    supported.reset();
            }
            if (notify->atom == netWmState)
                if (xcb_connection_t* c = Connection(); c && TopLevel(notify->window)) {
                    const xcb_window_t id = notify->window;
                    SetNetStates(c, id, {});
                    if (notify->state == XCB_PROPERTY_NEW_VALUE)
                        netStates[id].asked = xcb_get_property(c, 0, id, netWmState, XCB_ATOM_ATOM, 0, 1024);
                    // Looked at once the reports that came with this one are
                    // handled: by then the server has answered, and nothing
                    // waits for it while a manager takes a window up.
                    Later(TopLevel(id), [this, id] {
                        if (xcb_connection_t* now = Connection())
                            NoteRollUp(now, id);
                    });
                }
            if (notify->atom == wmState)
                if (QWidget* w = TopLevel(notify->window)) {
                    const xcb_window_t id = notify->window;
                    xcb_connection_t* c = Connection();
                    managed.insert(id, notify->state == XCB_PROPERTY_NEW_VALUE && c && Held(c, id));
                    WhenGone(w, id);
                }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const xcb_window_t id = reinterpret_cast<xcb_reparent_notify_event_t*>(event)->window;
            if (xcb_connection_t* c = Connection(); c && TopLevel(id)) {
                WatchFrameWindow(c, id);
                ParentFrameMayHaveChanged(c, id);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            // The frame window moved or was resized, or the client within it:
            // the frame may be another.
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            xcb_connection_t* c = Connection();
            if (!c || frameOf.isEmpty())
                break;
            if (frameOf.contains(configure->window)) {
                ParentFrameMayHaveChanged(c, configure->window);
            } else {
                for (auto it = frameOf.cbegin(); it != frameOf.cend(); ++it)
                    if (it.value() == configure->window) {
                        ParentFrameMayHaveChanged(c, it.key());
                        break;
                    }
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const xcb_window_t id = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            if (QWidget* w = TopLevel(id)) {
                mapped.insert(id, true);
                if (xcb_connection_t* c = Connection()) {
                    WatchFrameWindow(c, id);
                    ParentFrameMayHaveChanged(c, id);
                }
                // Mapped by the manager after we hid it: taken off the screen
                // again (menus and lists map themselves and are left alone).
                // mutter and kwin do this to a popup hidden before they had
                // framed it, often when the pointer crosses circles quickly:
                // Qt then counts the window mapped while it is hidden, and
                // warns when it is shown again.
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
            if (id == checkWindow) {
                managerRunning.reset();
                supported.reset();
                checkWindow = XCB_WINDOW_NONE;
            }
            if (xcb_connection_t* c = Connection())
                ForgetNetStates(c, id);
            netStates.remove(id);
            frameOf.remove(id);
            parentFrameTold.remove(id);
            frameBeforeRollUp.remove(id);
            lastFrame.remove(id);
            userTimeWindows.remove(id);
            mapped.remove(id);
            shows.remove(id);
            managed.remove(id);
            waiting.remove(id);
            break;
        }
        default:
            break;
        }
        return false;
    }

    // Keys, buttons, pointer motion and crossings, core or through the input
    // extension: each carries the server's time, at the same place in every
    // one of them.
    void NoteUserTime(const xcb_generic_event_t* event)
    {
        const std::uint8_t type = event->response_type & ~0x80;
        if (type >= XCB_KEY_PRESS && type <= XCB_LEAVE_NOTIFY) {
            userTime = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
            return;
        }
        if (type != XCB_GE_GENERIC)
            return;
        if (inputExtensionAsked) {
            if (auto* reply = xcb_query_extension_reply(Connection(), *inputExtensionAsked, nullptr)) {
                if (reply->present)
                    inputExtension = reply->major_opcode;
                free(reply);
            }
            inputExtensionAsked.reset();
        }
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // XI_KeyPress (2) to XI_Leave (8), their time after the device's number.
        if (inputExtension && generic->extension == inputExtension &&
            generic->event_type >= 2 && generic->event_type <= 8)
            std::memcpy(&userTime, reinterpret_cast<const char*>(event) + 12, sizeof userTime);
    }

    // Asks, without waiting, which window holds the user time Qt writes for
    // this one: Qt names it as it first shows the window.
    void AskUserTimeWindow(xcb_connection_t* c, xcb_window_t id)
    {
        UserTimeWindow& known = userTimeWindows[id];
        if (known.window == XCB_WINDOW_NONE && !known.asked)
            known.asked = xcb_get_property(c, 0, id, Atom(c, "_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    }

    // The window that holds the user time for this one: itself where Qt
    // names none; none where it has not been asked.
    xcb_window_t UserTimeWindowOf(xcb_connection_t* c, xcb_window_t id)
    {
        auto it = userTimeWindows.find(id);
        if (it == userTimeWindows.end())
            return XCB_WINDOW_NONE;
        if (it->asked) {
            const auto named = X11::CardinalsAnswered(c, *it->asked, XCB_ATOM_WINDOW);
            it->asked.reset();
            it->window = named.empty() ? id : named[0];
        }
        return it->window;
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
            QTimer::singleShot(UnmapRecheckMs, qApp, [this, guard, id, attempt] { RecheckWaiting(guard, id, attempt + 1); });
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
    // Seen under icewm and mutter: a popup whose map was dropped so stayed off
    // the screen, while the program counted it shown.
    void CheckMappedLater(const QPointer<QWidget>& guard, xcb_window_t id)
    {
        CheckMapped(guard, id, ++shows[id], 1);
    }

    // The checks after one show. Shown again before they are due, the window
    // is checked for the later show alone: the earlier show's check would come
    // while the later map may still be on its way through the manager, ask
    // the server twice and ask for the map again, just as the manager takes
    // the window up.
    void CheckMapped(const QPointer<QWidget>& guard, xcb_window_t id, unsigned show, int attempt)
    {
        QTimer::singleShot(attempt == 1 ? MapCheckFirstMs : MapCheckAgainMs, guard, [this, guard, id, show, attempt] {
            xcb_connection_t* c = Connection();
            if (!c || !guard || !guard->isVisible() || guard->isMinimized() || guard->internalWinId() != WId(id))
                return;
            if (shows.value(id) != show)
                return;
            if (mapped.value(id, false) || MappedOnServer(c, id) || Held(c, id))
                return;
            xcb_map_window(c, id);
            xcb_flush(c);
            if (attempt < 3)
                CheckMapped(guard, id, show, attempt + 1);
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
        QTimer::singleShot(attempt == 1 ? LetGoCheckFirstMs : LetGoCheckAgainMs, guard, [this, guard, id, attempt] {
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
    // As the manager rolls a window up, the frame it had is kept, and told
    // again as the window's frame until it is unrolled; unrolled, a frame
    // that changed meanwhile is told.
    void NoteRollUp(xcb_connection_t* c, xcb_window_t id)
    {
        QWidget* w = TopLevel(id);
        if (!w)
            return;
        const bool rolledUp = RolledUp(c, id);
        if (rolledUp && !frameBeforeRollUp.contains(id)) {
            frameBeforeRollUp.insert(id, lastFrame.value(id, QMargins()));
        } else if (!rolledUp && frameBeforeRollUp.remove(id)) {
            Later(w, [this, w] {
                if (extentsChanged)
                    extentsChanged(w);
            });
        }
    }

public:
    // The frame kept from before the window was rolled up, while it is.
    std::optional<QMargins> FrameBeforeRollUp(xcb_window_t id) const
    {
        const auto it = frameBeforeRollUp.find(id);
        if (it == frameBeforeRollUp.end() || it->isNull())
            return std::nullopt;
        return *it;
    }

private:
    // An answer still on its way that is no longer wanted is let go of as it comes.
    void ForgetNetStates(xcb_connection_t* c, xcb_window_t id)
    {
        const auto it = netStates.find(id);
        if (it != netStates.end() && it->asked) {
            xcb_discard_reply(c, it->asked->sequence);
            it->asked.reset();
        }
    }

    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t shaded = XCB_ATOM_NONE;
    xcb_atom_t supportingCheck = XCB_ATOM_NONE;
    xcb_atom_t supportedList = XCB_ATOM_NONE;
    std::optional<bool> managerRunning;
    xcb_window_t checkWindow = XCB_WINDOW_NONE;
    std::optional<std::vector<std::uint32_t>> supported;

    // ICCCM's request to minimise; flushed by the withdrawal that follows.
    static void AskIconic(xcb_connection_t* c, xcb_window_t id)
    {
        X11::SendClientMessage(c, id, Atom(c, "WM_CHANGE_STATE"), {3}); // IconicState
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

    // As Qt hides a window: unmapped, and the manager told it is withdrawn
    // (ICCCM: a synthetic unmap report sent to the root).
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
        X11::SendToRoot(c, &event, sizeof event);
        xcb_flush(c);
    }
};
} // namespace

bool IsX11()
{
    return Connection() != nullptr;
}

bool ManagerRunning()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return true;
    return WindowEventFilter::Get(c)->ManagerRunning(c);
}

// openbox sets a window's _NET_FRAME_EXTENTS to nothing when it lets the
// window go, and still tells nothing for a moment when the window is shown
// again, before it frames it anew: forms take an empty frame of a window they
// knew framed for no news. xfwm4 resizes a window it maximises a moment
// before it says so in _NET_WM_STATE: forms take a resize followed at once by
// a maximised state for the manager's, not the user's.
std::optional<QMargins> FrameExtents(const QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return QtFrames::OfShown(window); // another platform plugin: Qt's word
    if (!window->windowHandle() || !window->internalWinId())
        return std::nullopt;
    // Read when asked, not kept from the change events: a manager may change
    // the frame as it ends a state (xfwm4 as it unmaximises a window being
    // hidden) before the program has taken in the event, and the frame at the
    // moment of asking is what places the window again.
    const auto id = xcb_window_t(window->internalWinId());
    WindowEventFilter* filter = WindowEventFilter::Get(c);
    // Rolled up, the window keeps the frame it had: the one it comes back with.
    if (auto kept = filter->FrameBeforeRollUp(id))
        return kept;
    std::optional<QMargins> frame;
    if (!filter->ManagerRunning(c) || filter->TellsFrames(c)) {
        frame = ReadExtents(c, id);
    } else {
        // A manager that never tells the frame (pekwm, matchbox): the frame
        // is what lies between the client and the window the manager put it in.
        filter->WatchFrameWindow(c, id);
        frame = ExtentsFromParent(c, id, FrameWindow(c, id));
    }
    if (frame)
        filter->lastFrame.insert(id, *frame);
    return frame;
}

std::optional<QMargins> RequestFrameExtents(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return QtFrames::OfKind(window);
    // A window made just now has never been framed: no manager has seen it,
    // and asking the server would only wait for its answer.
    const bool madeNow = window->internalWinId() == 0;
    const xcb_window_t w = xcb_window_t(window->winId()); // the window's type and hints are set on it now
    if (!madeNow)
        if (auto known = ReadExtents(c, w))
            return known;
    WindowEventFilter* filter = WindowEventFilter::Get(c);
    if (!filter->ManagerRunning(c) || !filter->Supports(c, "_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    // The answer comes as a change of the window's _NET_FRAME_EXTENTS, told
    // through OnFrameExtentsChanged; nothing waits for it here.
    X11::SendClientMessage(c, w, Atom(c, "_NET_REQUEST_FRAME_EXTENTS"), {});
    xcb_flush(c);
    return std::nullopt;
}

bool PlacesByOuterCorner()
{
    // Another platform plugin (the unit tests' offscreen one) reckons its own frames.
    return Connection() == nullptr;
}

bool PlacesClientAsAsked()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return true;
    WindowEventFilter* filter = WindowEventFilter::Get(c);
    return !filter->ManagerRunning(c) || filter->TellsFrames(c);
}

std::optional<QRect> ClientRect(const QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window->windowHandle() || !window->internalWinId())
        return std::nullopt;
    const xcb_window_t w = xcb_window_t(window->internalWinId());
    // Both asked before either answer is awaited: one round trip.
    const auto geometry = xcb_get_geometry(c, w);
    const auto origin = xcb_translate_coordinates(c, w, Root(c), 0, 0);
    auto* g = xcb_get_geometry_reply(c, geometry, nullptr);
    auto* t = xcb_translate_coordinates_reply(c, origin, nullptr);
    std::optional<QRect> rect;
    if (g && t)
        rect = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return rect;
}

void MoveResizeClient(QWidget* window, const QRect& client)
{
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId())
        return;
    const xcb_window_t w = xcb_window_t(window->internalWinId());
    if (WindowEventFilter::Get(c)->Supports(c, "_NET_MOVERESIZE_WINDOW")) {
        // Static gravity: the position is the client area's; x, y, width and
        // height given; from an application.
        X11::SendClientMessage(c, w, Atom(c, "_NET_MOVERESIZE_WINDOW"),
                               {XCB_GRAVITY_STATIC | (0xF << 8) | (1 << 12), std::uint32_t(client.x()),
                                std::uint32_t(client.y()), std::uint32_t(client.width()),
                                std::uint32_t(client.height())});
    } else {
        // A manager that never tells the frame takes the position asked for
        // as the frame's corner (pekwm): the frame read from the window it
        // put the client in goes before the client's corner.
        QPoint at = client.topLeft();
        if (!PlacesClientAsAsked())
            if (auto frame = ExtentsFromParent(c, w, FrameWindow(c, w)))
                at -= QPoint(frame->left(), frame->top());
        const std::uint32_t values[] = {std::uint32_t(at.x()), std::uint32_t(at.y()),
                                        std::uint32_t(client.width()), std::uint32_t(client.height())};
        xcb_configure_window(c, w,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }
    xcb_flush(c);
}


void OnFrameExtentsChanged(std::function<void(QWidget*)> handler)
{
    if (xcb_connection_t* c = Connection())
        WindowEventFilter::Get(c)->extentsChanged = std::move(handler);
}

bool TellsFrameChanges()
{
    // Another platform plugin: Qt's word, read at each report.
    return Connection() != nullptr;
}

bool MustWaitForUnmap(QWidget* window, std::function<void()> show)
{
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
        QTimer::singleShot(WindowEventFilter::UnmapRecheckMs, qApp, [filter, guard, id] { filter->RecheckWaiting(guard, id, 1); });
    }
    return true;
}

void MapAhead(QWidget* window)
{
    // What the manager reads as it takes the window up is written first, as
    // Qt writes it in its show: the owner, the states Qt adds to those on the
    // window (known here from the manager's reports, where Qt asks the server
    // for them), and the user's last event time, by which a manager decides
    // whether the window may take the focus. Not for a window Qt shows
    // maximised or full screen, which the manager must see so as it maps it,
    // nor for an ownerless dialog or tool window, for which Qt names a window
    // of its own as the owner.
    xcb_connection_t* c = Connection();
    const QWindow* handle = window->windowHandle();
    if (!c || !handle || window->isVisible() || !window->internalWinId() || !ManagerRunning())
        return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QWindow* owner = handle->transientParent();
    if (!owner && (handle->type() == Qt::Dialog || handle->type() == Qt::Tool))
        return;
    const auto w = xcb_window_t(window->internalWinId());
    WindowEventFilter* filter = WindowEventFilter::Get(c);

    if (owner) {
        const auto ownerId = xcb_window_t(owner->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    } else {
        xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
    }

    std::vector<xcb_atom_t> states = filter->StatesOf(c, w);
    const auto add = [&](const char* name) {
        const xcb_atom_t state = Atom(c, name);
        if (std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    };
    if (handle->flags() & Qt::WindowStaysOnTopHint) {
        add("_NET_WM_STATE_ABOVE");
        add("_NET_WM_STATE_STAYS_ON_TOP");
    } else if (handle->flags() & Qt::WindowStaysOnBottomHint) {
        add("_NET_WM_STATE_BELOW");
    }
    if (handle->modality() != Qt::NonModal)
        add("_NET_WM_STATE_MODAL");
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    if (states.empty())
        xcb_delete_property(c, w, netWmState);
    else
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32, std::uint32_t(states.size()),
                            states.data());
    filter->SetNetStates(c, w, states);

    if (const xcb_window_t holder = filter->UserTimeWindowOf(c, w);
        holder != XCB_WINDOW_NONE && filter->userTime != XCB_CURRENT_TIME)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, holder, Atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                            &filter->userTime);

    xcb_map_window(c, w);
    xcb_flush(c);
}

void EnsureMapped(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId() || !ManagerRunning())
        return;
    WindowEventFilter* filter = WindowEventFilter::Get(c);
    const auto id = xcb_window_t(window->internalWinId());
    filter->AskUserTimeWindow(c, id);
    filter->CheckMappedLater(QPointer<QWidget>(window), id);
}

void EnsureLetGo(QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId())
        return;
    WindowEventFilter::Get(c)->CheckLetGoLater(QPointer<QWidget>(window), xcb_window_t(window->internalWinId()), 1);
}

void Unshade(QWidget* window)
{
    // xfwm4 keeps the title bar of a window hidden while rolled up on the
    // screen, holds on to the window and never shows it again; other managers
    // let it go. So the program asks for it to be unrolled before it hides
    // it: the manager takes the request before the unmap that follows. And a
    // window the program shows is shown whole, as showing a minimised one
    // restores it. Whether it is rolled up is read from _NET_WM_STATE as the
    // manager last reported it, whatever it did with the client: fluxbox and pekwm
    // keep a rolled-up client mapped and in the normal state, xfwm4 and jwm
    // unmap it, openbox and kwin call it iconic.
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId())
        return;
    const auto w = xcb_window_t(window->internalWinId());
    const xcb_atom_t shaded = Atom(c, "_NET_WM_STATE_SHADED");
    if (!WindowEventFilter::Get(c)->RolledUp(c, w))
        return;
    // Remove the shaded state, from an application.
    X11::SendClientMessage(c, w, Atom(c, "_NET_WM_STATE"), {0, shaded, 0, 1});
    xcb_flush(c);
}

bool PointerButtonDown()
{
    // Asked of the server: the manager holds the pointer while it moves or
    // sizes a window, and Qt hears of no button then. Asked only while the
    // main window does not fill its work area.
    xcb_connection_t* c = Connection();
    if (!c)
        return QGuiApplication::mouseButtons() != Qt::NoButton;
    auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, Root(c)), nullptr);
    const std::uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    const bool down = reply && (reply->mask & buttons);
    free(reply);
    return down;
}

namespace {
// What the manager reads as the kind of a window (_NET_WM_WINDOW_TYPE),
// written as Qt writes it for a window of that kind.
void WriteWindowKind(xcb_connection_t* c, xcb_window_t w, Qt::WindowType kind)
{
    std::vector<xcb_atom_t> types;
    if (kind == Qt::Tool)
        types.push_back(Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY"));
    else if (kind == Qt::Dialog)
        types.push_back(Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG"));
    types.push_back(Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL"));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                        std::uint32_t(types.size()), types.data());
}
} // namespace

void SetOwner(QWidget* window, QWidget* owner)
{
    // Qt writes WM_TRANSIENT_FOR as it maps a window, and the manager reads it
    // as it takes the window up: a tiling manager such as i3 floats an owned
    // window at its own size and tiles any other. Qt writes the transient
    // parent for a dialog or a tool window only, deletes it for any other
    // kind, and for a dialog or tool window without a parent names a hidden
    // window of its own, which mutter rejects ("Invalid WM_TRANSIENT_FOR").
    // So the kind Qt sees follows the owner: a tool window stays a tool
    // window and any other kind becomes a dialog while it has an owner, and
    // a window without one is a plain window. What the manager reads as the
    // kind stays the widget's own.
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    QWindow* ownerHandle = owner ? owner->windowHandle() : nullptr;
    if (handle->transientParent() != ownerHandle)
        handle->setTransientParent(ownerHandle);
    const Qt::WindowType kind = window->windowType();
    const Qt::WindowType seenByQt = !ownerHandle ? Qt::Window : kind == Qt::Tool ? Qt::Tool : Qt::Dialog;
    if (handle->type() == seenByQt)
        return;
    handle->setFlags((window->windowFlags() & ~Qt::WindowType_Mask) | seenByQt);
    if (xcb_connection_t* c = Connection()) {
        WriteWindowKind(c, xcb_window_t(window->internalWinId()), kind);
        xcb_flush(c);
    }
}

void ForgetManagerStates(QWidget* window)
{
    // A manager that does not clear _NET_WM_STATE when a window is withdrawn
    // (xfwm4) reads it again when the window is mapped, and Qt, before it maps
    // a window, adds to what is there and takes nothing away: a popup hidden
    // while maximised would come back maximised. The window is not mapped, so
    // the program itself may rewrite the property.
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId() || window->isVisible())
        return;
    const auto w = xcb_window_t(window->internalWinId());
    const xcb_atom_t property = Atom(c, "_NET_WM_STATE");
    const std::vector<xcb_atom_t> ended = {Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                           Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                           Atom(c, "_NET_WM_STATE_FULLSCREEN"), Atom(c, "_NET_WM_STATE_SHADED"),
                                           Atom(c, "_NET_WM_STATE_HIDDEN")};
    WindowEventFilter* filter = WindowEventFilter::Get(c);
    std::vector<xcb_atom_t> kept = filter->StatesOf(c, w);
    if (std::none_of(ended.begin(), ended.end(), [&](xcb_atom_t a) { return filter->HasNetState(c, w, a); }))
        return;
    std::erase_if(kept, [&](xcb_atom_t a) { return std::find(ended.begin(), ended.end(), a) != ended.end(); });
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, XCB_ATOM_ATOM, 32, std::uint32_t(kept.size()),
                        kept.data());
    filter->SetNetStates(c, w, kept);
    xcb_flush(c);
}

void Restore(QWidget* window)
{
    // Qt maps an iconic window again, which the managers take as "restore".
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    if (xcb_connection_t* c = Connection(); c && window->internalWinId()) {
        // And asks as a pager would, which every manager honours even where its
        // focus-stealing rules would turn down a plain request.
        X11::SendClientMessage(c, xcb_window_t(window->internalWinId()), Atom(c, "_NET_ACTIVE_WINDOW"),
                               {2 /* source: pager */, XCB_CURRENT_TIME});
        xcb_flush(c);
    }
    window->raise();
    window->activateWindow();
}

std::vector<QWidget*> TopmostFirst(std::vector<QWidget*> windows)
{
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
    return windows;
}

WindowFacts::TStates StatesOf(const QWidget* window)
{
    xcb_connection_t* c = Connection();
    if (!c || !window->internalWinId())
        return QtStates::Of(window);
    // _NET_WM_STATE as the manager last reported it; WM_STATE's iconic as Qt
    // read it from the same report.
    const auto id = xcb_window_t(window->internalWinId());
    WindowEventFilter* filter = WindowEventFilter::Get(c);
    const auto has = [&](const char* name) { return filter->HasNetState(c, id, Atom(c, name)); };
    WindowFacts::TFacts facts;
    facts.clientMapped = filter->mapped.value(id, false);
    facts.wmState = window->isMinimized() ? WindowFacts::TWmState::Iconic : WindowFacts::TWmState::Normal;
    facts.net.shaded = has("_NET_WM_STATE_SHADED");
    facts.net.hidden = has("_NET_WM_STATE_HIDDEN");
    facts.net.maximisedVert = has("_NET_WM_STATE_MAXIMIZED_VERT");
    facts.net.maximisedHorz = has("_NET_WM_STATE_MAXIMIZED_HORZ");
    facts.net.fullScreen = has("_NET_WM_STATE_FULLSCREEN");
    return WindowFacts::StatesOf(facts);
}

} // namespace WindowSystem
