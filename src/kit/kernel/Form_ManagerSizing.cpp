// TForm while the window manager sizes the window (maximised or full screen):
// what the program had asked for is kept aside, and comes back when the
// window is hidden, so that it is shown again at its own size and place.
#include "Form.h"

#include "ManagerClock.h"
#include "WindowSystem.h"

#include <QScopedValueRollback>

bool TForm::ManagerSized() const
{
    // Maximised or full screen, the window's rectangle is the manager's.
    return FWindow->isVisible() && (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
           WindowSystem::ManagerRunning();
}

void TForm::NoteManagerSizing() { FModel.NoteSizing(ManagerSized(), ManagerClock::Now(), Asked()); }

TWindowModel::TAskedBounds TForm::Asked() const { return FModel.Asked(BoundsRect(), FrameOrPresumed()); }

void TForm::EndManagerSizing()
{
    const std::optional<TWindowModel::TAskedBounds> asked = FModel.EndSizing();
    const Qt::WindowStates managerSized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (FWindow->windowState() & managerSized) {
        // What the window is resized to meanwhile is not the page's.
        const QScopedValueRollback<bool> applying(FApplying, true);
        FWindow->setWindowState(FWindow->windowState() & ~managerSized);
    }
    if (!asked)
        return;
    FModel.AskAgain(*asked);
    const QRect outer = asked->inside.marginsAdded(FrameOrPresumed());
    SetModelBounds(outer.left(), outer.top(), outer.width(), outer.height());
    PushBoundsToWindow();
    ClientResized(ClientWidth(), ClientHeight());
}
