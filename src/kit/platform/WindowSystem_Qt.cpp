// The window system as Qt alone tells of it, for builds for a window system
// without a side of its own here (neither X11 nor Windows): no frame is known but the one Qt reckons, Qt's own idea
// of where a window is stands, there is no unmap to wait for and no window
// manager to work around, and our windows keep the order they are given in.
#include "WindowSystem.h"

#include "QtStates.h"

#include "QtFrames.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace WindowSystem {

bool IsX11()
{
    return false;
}

bool ManagerRunning()
{
    return true;
}

std::optional<QMargins> FrameExtents(const QWidget* window)
{
    return QtFrames::OfShown(window);
}

std::optional<QMargins> RequestFrameExtents(QWidget* window)
{
    return QtFrames::OfKind(window);
}

bool PlacesClientAsAsked()
{
    return true;
}

bool PlacesByOuterCorner()
{
    return true;
}

std::optional<QRect> ClientRect(const QWidget*)
{
    return std::nullopt;
}

void MoveResizeClient(QWidget*, const QRect&) {}

void OnFrameExtentsChanged(std::function<void(QWidget*)>) {}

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
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

bool PointerButtonDown()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void ForgetManagerStates(QWidget*) {}

void Restore(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

std::vector<QWidget*> TopmostFirst(std::vector<QWidget*> windows)
{
    return windows;
}

WindowFacts::TStates StatesOf(const QWidget* window)
{
    return QtStates::Of(window);
}

} // namespace WindowSystem
