// What the platform-layer window tests read from the X server and the window
// manager directly, beside Qt: real client geometry, frame extents, window
// state, size hints, allowed actions; and what a user or a pager does to a
// window (minimise, restore from maximised, a resize from outside).
#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

class QWidget;
struct xcb_connection_t;

namespace Desktop {
QString ManagerName();                       // DESKTOP_WM, or "unnamed"
bool ManagerRunning();
QRect ClientGeometry(const QWidget* window); // the X window's own rectangle on the root
std::optional<QMargins> FrameExtents(const QWidget* window);
QRect OuterGeometry(const QWidget* window);  // client plus extents
// ICCCM WM_STATE: 1 normal, 3 iconic, 0 withdrawn or none.
int WmState(const QWidget* window);
// Whether the X server has the window mapped (and its parents with it).
bool Viewable(const QWidget* window);
bool HasNetState(const QWidget* window, const char* atomName);
// WM_NORMAL_HINTS flags (USPosition 1, PPosition 4).
unsigned NormalHintsFlags(const QWidget* window);
// _NET_WM_ALLOWED_ACTIONS as names without the _NET_WM_ACTION_ prefix; empty
// when the manager does not publish them.
QStringList AllowedActions(const QWidget* window);
// _MOTIF_WM_HINTS: flags, functions, decorations; empty when not set.
std::vector<unsigned> MotifHints(const QWidget* window);
QStringList WindowTypes(const QWidget* window);
// WM_TRANSIENT_FOR: the X window named as the window's owner, 0 when none.
unsigned TransientFor(const QWidget* window);
// What another client watching a window sees of its owner: each change of
// its WM_TRANSIENT_FOR ("owner <id>" or "no owner") and its first map
// ("mapped"), in the order the server made them. Started before the window
// is shown; Seen waits for the map and a moment after it.
class OwnerWatch {
public:
    explicit OwnerWatch(const QWidget* window);
    ~OwnerWatch();
    OwnerWatch(const OwnerWatch&) = delete;
    OwnerWatch& operator=(const OwnerWatch&) = delete;
    QStringList Seen(int afterMapMs = 300);

private:
    xcb_connection_t* FConnection;
    unsigned FWindow;
};
// Whether the X server has that window (by its id) mapped.
bool ViewableId(unsigned window);
// As a pager restores a minimised window (_NET_ACTIVE_WINDOW from a pager).
void ActivateFromPager(const QWidget* window);
// As a user or a pager does it, through the root window.
void Iconify(const QWidget* window);
void SetNetState(const QWidget* window, bool on, const char* first, const char* second = nullptr);
void ConfigureFromOutside(const QWidget* window, const QRect& rect);
// Taken off the screen by another client, as a manager that drops a map does.
void UnmapFromOutside(const QWidget* window);
void WarpPointer(QPoint at);
// A window that is not ours over the rectangle, above everything, taking the
// pointer there: as the invisible resize handles some managers keep beyond the
// frame they report. 0 when it could not be made.
unsigned ForeignWindow(const QRect& rect);
void DestroyForeignWindow(unsigned window);

// The X server held by another client (as a manager holds it while it takes
// up a window): every request of ours that waits for an answer waits until it
// is let go, after the given time (on a thread of its own) or when this goes.
class ServerHeld {
public:
    explicit ServerHeld(int forMs);
    ~ServerHeld();
    ServerHeld(const ServerHeld&) = delete;
    ServerHeld& operator=(const ServerHeld&) = delete;

private:
    xcb_connection_t* FConnection;
    std::thread FRelease;
};

// Runs the event loop until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Waits for a shown window to be framed and to keep still for a moment.
bool WaitSettled(const QWidget* window, int timeoutMs = 5000);
// One line of figures for the per-manager table: "[measured] <manager> <what>".
void Measured(const QString& what);
// Figures as those lines print them.
QString Str(const QRect& r);
QString Str(const QSize& s);
QString Str(const QMargins& m);
// The primary screen's work area, as Qt has it.
QRect WorkArea();
} // namespace Desktop
