// The window system on Windows, asked through Win32 for the windows Qt made.
// Windows frames every top-level window itself and knows that frame from the
// window's styles and the monitor's DPI before the window is shown; it moves
// and sizes windows at once, when asked, so Qt's idea of where a window is
// never lags; there is no unmap to wait for and nothing rolls a window up. An
// owned window stays above its owner and is hidden and shown again with it
// when the owner is minimised and restored.
#include "WindowSystem.h"

#include "QtStates.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QCoreApplication>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace WindowSystem {
namespace {

// The native window of a top-level widget, if it has one yet; never makes one.
HWND HandleOf(const QWidget* window)
{
    return window ? reinterpret_cast<HWND>(window->internalWinId()) : nullptr;
}

// The frame Windows puts around a window of these styles at that DPI, in the
// physical pixels of that DPI. Our windows carry no Win32 menu: the menu bar
// is a widget inside the client area.
std::optional<QMargins> FrameFromStyles(DWORD style, DWORD exStyle, UINT dpi)
{
    RECT r{0, 0, 0, 0};
    if (!AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, dpi))
        return std::nullopt;
    return QMargins(-r.left, -r.top, r.right, r.bottom);
}

// Physical pixels to Qt's device-independent ones at the window's scale.
QMargins ToLogical(const QMargins& frame, const QWidget* window)
{
    const qreal ratio = window->devicePixelRatioF();
    if (ratio == 1.0)
        return frame;
    const auto scaled = [ratio](int v) { return int(std::lround(v / ratio)); };
    return QMargins(scaled(frame.left()), scaled(frame.top()), scaled(frame.right()), scaled(frame.bottom()));
}

// The frame of a window on the screen: what lies between its rectangle as
// Windows has it and its client rectangle as Qt has it, both in Qt's pixels.
// At a scale that puts edges between pixels, Qt rounds the client's place and
// its size each on its own (a client of 1,181 device pixels from 19 down is
// 591 from 10 down at twice the scale), and the frame's sides rounded on their
// own as well would make the window a pixel larger than it is; taken this way
// the client and the frame add up to the window's own rectangle.
std::optional<QMargins> FrameOfShownWindow(const QWidget* window, HWND hwnd)
{
    RECT outer{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd) || !GetWindowRect(hwnd, &outer) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
        return std::nullopt;
    // Qt's pixels count from each screen's corner at that screen's scale.
    const QPoint origin = window->screen()->geometry().topLeft();
    const qreal ratio = window->devicePixelRatioF();
    const auto x = [&](LONG v) { return origin.x() + qRound((v - monitor.rcMonitor.left) / ratio); };
    const auto y = [&](LONG v) { return origin.y() + qRound((v - monitor.rcMonitor.top) / ratio); };
    const QRect client = window->geometry();
    const QMargins frame(client.left() - x(outer.left), client.top() - y(outer.top),
                         x(outer.right) - (client.x() + client.width()), y(outer.bottom) - (client.y() + client.height()));
    // Qt's idea of the client lagging behind a move it has not heard of yet.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return std::nullopt;
    return frame;
}

// The frame of a window that has its native window: as it is on the screen,
// or from its own styles at the DPI of the monitor it is on.
std::optional<QMargins> FrameOfHandle(const QWidget* window, HWND hwnd)
{
    if (auto shown = FrameOfShownWindow(window, hwnd))
        return shown;
    const DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const DWORD exStyle = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    if (auto frame = FrameFromStyles(style, exStyle, GetDpiForWindow(hwnd)))
        return ToLogical(*frame, window);
    return std::nullopt;
}

// Under wine an X window manager may draw a title bar of its own over one of
// our windows (openbox over the main window), and wine then fits the window's
// rectangle round the client area the manager gave, with Windows' own frame
// at the window's DPI. Maximised at 144 DPI, openbox's 19-pixel title bar
// against Windows' 28-pixel caption makes that rectangle taller than the
// largest Windows lets a window be (the screen and a little), and Windows cut
// it at the bottom: the client stopped 5 pixels short of the screen's bottom,
// left black. A window may be as large as its monitor with its whole frame
// round it; what Qt adds for the window's own largest size still applies.
class TSizeLimits final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const MSG* msg = static_cast<const MSG*>(message);
        if (type != "windows_generic_MSG" || msg->message != WM_GETMINMAXINFO)
            return false;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (!GetMonitorInfoW(MonitorFromWindow(msg->hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
            return false;
        const auto frame = FrameFromStyles(DWORD(GetWindowLongPtrW(msg->hwnd, GWL_STYLE)),
                                           DWORD(GetWindowLongPtrW(msg->hwnd, GWL_EXSTYLE)), GetDpiForWindow(msg->hwnd));
        if (!frame)
            return false;
        auto* info = reinterpret_cast<MINMAXINFO*>(msg->lParam);
        const RECT& m = monitor.rcMonitor;
        info->ptMaxTrackSize.x = std::max<LONG>(info->ptMaxTrackSize.x, m.right - m.left + frame->left() + frame->right());
        info->ptMaxTrackSize.y = std::max<LONG>(info->ptMaxTrackSize.y, m.bottom - m.top + frame->top() + frame->bottom());
        return false;
    }
};

// Watched from before the first window of ours is shown.
void WatchSizeLimits()
{
    static TSizeLimits* limits = nullptr;
    if (limits || !QCoreApplication::instance())
        return;
    limits = new TSizeLimits;
    QCoreApplication::instance()->installNativeEventFilter(limits);
}

} // namespace

bool IsX11()
{
    return false;
}

bool ManagerRunning()
{
    // Windows itself frames, stacks and minimises every top-level window.
    return true;
}

std::optional<QMargins> FrameExtents(const QWidget* window)
{
    // Nothing to tell of before the native window exists; asking must not make it.
    if (HWND hwnd = HandleOf(window))
        return FrameOfHandle(window, hwnd);
    return std::nullopt;
}

std::optional<QMargins> RequestFrameExtents(QWidget* window)
{
    // Making the native window shows nothing; its styles are then those Qt
    // gives a window of these flags, and Windows answers at once.
    if (!window || !window->isWindow())
        return std::nullopt;
    WatchSizeLimits();
    return FrameOfHandle(window, reinterpret_cast<HWND>(window->winId()));
}

bool PlacesClientAsAsked()
{
    return true;
}

bool PlacesByOuterCorner()
{
    // Qt places a window by the corner of what it takes for the visible
    // frame: on Windows 10 and later it leaves out the resize borders at the
    // sides and bottom, which Windows keeps invisible there, but wine draws
    // (the corner lands 4 pixels off under wine). The client area is given to
    // Qt instead, which Windows frames with the whole frame of FrameExtents.
    return false;
}

std::optional<QRect> ClientRect(const QWidget*)
{
    // Qt learns each move and resize as Windows makes it: its own idea of the
    // window stands.
    return std::nullopt;
}

void MoveResizeClient(QWidget*, const QRect&) {}

void OnFrameExtentsChanged(std::function<void(QWidget*)>)
{
    // A frame changes only with the window's styles or its monitor's DPI, and
    // Qt reports the new geometry that comes with it.
}

bool TellsFrameChanges()
{
    return false;
}

bool MustWaitForUnmap(QWidget*, std::function<void()>)
{
    return false;
}

void EnsureMapped(QWidget*) {}

void EnsureLetGo(QWidget*) {}

void MapAhead(QWidget*) {}

void Unshade(QWidget*) {}

void SetOwner(QWidget* window, QWidget* owner)
{
    // The owner of a top-level window is kept in its GWLP_HWNDPARENT slot.
    // Qt writes that slot from the window's transient parent each time it
    // shows the window, and clears it when there is none: so the transient
    // parent is named too, or the owner set here would be gone once shown
    // (and the popups, no longer owned, would neither stay above the main
    // window nor go and come back with it). Set here as well, so that a window
    // already on the screen, or one whose owner went hidden, is told at once.
    WatchSizeLimits();
    window->winId();
    HWND hwnd = HandleOf(window);
    if (!hwnd)
        return;
    QWindow* ownerWindow = owner ? owner->windowHandle() : nullptr;
    if (QWindow* handle = window->windowHandle(); handle && handle != ownerWindow &&
                                                  handle->transientParent() != ownerWindow)
        handle->setTransientParent(ownerWindow);
    HWND ownerHandle = HandleOf(owner);
    if (ownerHandle == hwnd)
        return;
    if (GetWindow(hwnd, GW_OWNER) != ownerHandle)
        SetWindowLongPtrW(hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerHandle));
}

void ForgetManagerStates(QWidget*)
{
    // A hidden window keeps no state of Windows' own: Qt shows it again in
    // the state it asks for.
}

bool PointerButtonDown()
{
    // While the user drags a window by its frame, Windows runs a loop of its
    // own and Qt hears of no button: the buttons are asked of the system.
    for (int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2})
        if (GetAsyncKeyState(button) & 0x8000)
            return true;
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void Restore(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

std::vector<QWidget*> TopmostFirst(std::vector<QWidget*> windows)
{
    // Windows' own stacking order, walked from the top: each of ours ranks by
    // where it is met; those without a native window come after, in order.
    std::unordered_map<HWND, int> depth;
    int place = 0;
    for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
        depth.emplace(hwnd, place++);
    const auto rank = [&](const QWidget* w) {
        const auto it = depth.find(HandleOf(w));
        return it == depth.end() ? place : it->second;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const QWidget* a, const QWidget* b) { return rank(a) < rank(b); });
    return windows;
}

WindowFacts::TStates StatesOf(const QWidget* window)
{
    // Windows has no roll-up; minimised and maximised are Qt's word of Windows' own.
    return QtStates::Of(window);
}

} // namespace WindowSystem
