// Times a hover from outside the program that shows the popup: the pointer is
// moved by the X server's test extension (XTEST), as a real pointer moves it,
// and the time runs until the X server tells that the popup's own window is
// mapped (MapNotify). Everything in between counts: the program's handling of
// the pointer, its requests, and the window manager taking the window up.
//
// Usage: hover_map_probe [--first] TITLE ON_X ON_Y OFF_X OFF_Y COUNT
//   TITLE        the popup's window name (WM_NAME or _NET_WM_NAME), exactly
//   ON_X ON_Y    a point on the hover region, screen coordinates
//   OFF_X OFF_Y  a point off it, where the popup does not cover
//   COUNT        how many shows again to time
//   --first      time the first show before them: the window does not exist yet
//                and is made at that hover
// Prints "first MS BY" once (with --first; BY is the window whose map was seen,
// "client" or "frame", see firstShow) and "reshow MS" per show again, in
// milliseconds on the monotonic clock; exits 1 when the popup does not come or
// go within 10 s.
//
// Each show again: the pointer goes off the region and the popup's UnmapNotify
// is waited for, then a pause of 150 ms (the program at rest, as between two
// moves of a hand), then the pointer goes onto the region and the clock starts.
//
// Under a reparenting window manager a window the program hides is withdrawn
// and given back to the root; shown again, the manager frames it anew and maps
// it. The window's own MapNotify comes to whoever selected StructureNotify on
// it, wherever it sits in the tree, so that is what is selected on it.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

xcb_connection_t* conn = nullptr;
xcb_window_t root = 0;
xcb_atom_t netWmName = 0;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeDeleter>;

double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

[[noreturn]] void die(const char* what)
{
    std::fprintf(stderr, "hover_map_probe: %s\n", what);
    std::exit(1);
}

xcb_atom_t atom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::strlen(name), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string property(xcb_window_t w, xcb_atom_t prop)
{
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(conn, xcb_get_property(conn, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!r || r->format != 8)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

bool named(xcb_window_t w, const std::string& title)
{
    return property(w, netWmName) == title || property(w, XCB_ATOM_WM_NAME) == title;
}

// The window of that name anywhere under the root (a client sits in its
// manager's frame while shown, on the root while withdrawn).
xcb_window_t findByName(xcb_window_t under, const std::string& title)
{
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn, xcb_query_tree(conn, under), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    const int n = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < n; ++i)
        if (named(kids[i], title))
            return kids[i];
    for (int i = 0; i < n; ++i)
        if (xcb_window_t w = findByName(kids[i], title))
            return w;
    return 0;
}

bool viewable(xcb_window_t w)
{
    Reply<xcb_get_window_attributes_reply_t> r(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, w), nullptr));
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

void selectEvents(xcb_window_t w, uint32_t mask) { xcb_change_window_attributes(conn, w, XCB_CW_EVENT_MASK, &mask); }

// The pointer moved to x, y as the pointing device moves it.
void moveTo(int x, int y)
{
    xcb_test_fake_input(conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
    xcb_flush(conn);
}

void roundTrip()
{
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

// The next event, waiting until the deadline (monotonic milliseconds); null then.
xcb_generic_event_t* nextEvent(double deadline)
{
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(conn))
            return e;
        if (xcb_connection_has_error(conn))
            die("the X connection broke");
        const double left = deadline - nowMs();
        if (left <= 0)
            return nullptr;
        pollfd p{xcb_get_file_descriptor(conn), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left) + 1);
    }
}

// Waits for the window's MapNotify (map) or UnmapNotify; the time it came, or
// a negative number when it did not come within 10 s.
double waitFor(xcb_window_t w, bool map)
{
    const double deadline = nowMs() + 10000;
    while (xcb_generic_event_t* e = nextEvent(deadline)) {
        const uint8_t type = e->response_type & 0x7f;
        const double at = nowMs();
        bool hit = false;
        if (map && type == XCB_MAP_NOTIFY)
            hit = reinterpret_cast<xcb_map_notify_event_t*>(e)->window == w;
        else if (!map && type == XCB_UNMAP_NOTIFY)
            hit = reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == w;
        std::free(e);
        if (hit)
            return at;
    }
    return -1;
}

void drain()
{
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn))
        std::free(e);
}

void rest(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// The first show: the window does not exist before the hover. Every new
// top-level window gets StructureNotify selected as its CreateNotify comes
// (the root's SubstructureNotify); the first of them mapped with the title is
// the popup. That select races the window manager, which takes the window up
// (MapRequest, a frame, the reparenting) and maps it: a probe that the system
// schedules late can miss the client's own MapNotify. The root then still
// tells the reparenting (ReparentNotify, the client's old parent being the
// root) and the frame's MapNotify; openbox maps the client and its frame
// together inside one server grab, so the frame's map stands for the
// client's, and is said ("frame" after the time; "client" otherwise).
xcb_window_t firstShow(const std::string& title, int onX, int onY, double& ms, const char*& by)
{
    selectEvents(root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    roundTrip();
    drain();
    std::set<xcb_window_t> watched;
    std::map<xcb_window_t, xcb_window_t> clientOfFrame;
    const double start = nowMs();
    moveTo(onX, onY);
    const double deadline = start + 10000;
    while (xcb_generic_event_t* e = nextEvent(deadline)) {
        const uint8_t type = e->response_type & 0x7f;
        const double at = nowMs();
        xcb_window_t hit = 0;
        if (type == XCB_CREATE_NOTIFY) {
            auto* c = reinterpret_cast<xcb_create_notify_event_t*>(e);
            if (c->parent == root) {
                selectEvents(c->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
                xcb_flush(conn);
                watched.insert(c->window);
            }
        } else if (type == XCB_REPARENT_NOTIFY) {
            auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
            if (r->event == root && watched.count(r->window))
                clientOfFrame[r->parent] = r->window;
        } else if (type == XCB_MAP_NOTIFY) {
            auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (watched.count(m->window) && named(m->window, title)) {
                hit = m->window;
                by = "client";
            } else if (auto f = clientOfFrame.find(m->window); f != clientOfFrame.end() && named(f->second, title)) {
                hit = f->second;
                by = "frame";
            }
        }
        std::free(e);
        if (hit) {
            selectEvents(root, 0);
            ms = at - start;
            return hit;
        }
    }
    if (xcb_window_t w = findByName(root, title); w && viewable(w))
        die(watched.count(w) ? "the popup was mapped, but neither its map nor its frame's was seen"
                             : "the popup existed before the first hover: not a first show");
    die("no popup of that name was mapped within 10 s of the first hover");
}

} // namespace

int main(int argc, char** argv)
{
    bool first = false;
    if (argc > 1 && !std::strcmp(argv[1], "--first")) {
        first = true;
        --argc, ++argv;
    }
    if (argc != 7) {
        std::fprintf(stderr, "usage: hover_map_probe [--first] TITLE ON_X ON_Y OFF_X OFF_Y COUNT\n");
        return 2;
    }
    const std::string title = argv[1];
    const int onX = std::atoi(argv[2]), onY = std::atoi(argv[3]);
    const int offX = std::atoi(argv[4]), offY = std::atoi(argv[5]);
    const int count = std::atoi(argv[6]);

    int screenNo = 0;
    conn = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(conn))
        die("cannot connect to the X server ($DISPLAY)");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNo; ++i)
        xcb_screen_next(&it);
    root = it.data->root;
    Reply<xcb_test_get_version_reply_t> xtest(
        xcb_test_get_version_reply(conn, xcb_test_get_version(conn, 2, 2), nullptr));
    if (!xtest)
        die("the X server has no XTEST extension");
    netWmName = atom("_NET_WM_NAME");

    // The program at rest with the pointer off the region.
    moveTo(offX, offY);
    roundTrip();
    rest(150);

    xcb_window_t popup = 0;
    if (first) {
        double ms = 0;
        const char* by = "";
        popup = firstShow(title, onX, onY, ms, by);
        std::printf("first %.3f %s\n", ms, by);
        std::fflush(stdout);
        selectEvents(popup, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    } else {
        popup = findByName(root, title);
        if (!popup) {
            // Never shown yet: one hover makes it, untimed.
            moveTo(onX, onY);
            const double deadline = nowMs() + 10000;
            while (!(popup = findByName(root, title)) || !viewable(popup)) {
                if (nowMs() > deadline)
                    die("no popup of that name within 10 s of a hover");
                rest(20);
            }
        }
        selectEvents(popup, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
    roundTrip();

    for (int i = 0; i < count; ++i) {
        drain();
        const bool shown = viewable(popup);
        moveTo(offX, offY);
        if (shown && waitFor(popup, false) < 0)
            die("the popup did not go within 10 s of the pointer leaving");
        rest(150);
        drain();
        const double start = nowMs();
        moveTo(onX, onY);
        const double mapped = waitFor(popup, true);
        if (mapped < 0)
            die("the popup was not mapped again within 10 s of a hover");
        std::printf("reshow %.3f\n", mapped - start);
        std::fflush(stdout);
    }

    // Left as found: the pointer off the region, the popup hidden.
    moveTo(offX, offY);
    if (viewable(popup))
        waitFor(popup, false);
    xcb_disconnect(conn);
    return 0;
}
