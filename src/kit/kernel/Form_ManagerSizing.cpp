// TForm while the window manager sizes the window (maximised or full screen):
// what the program had asked for is kept aside, and comes back when the
// window is hidden, so that it is shown again at its own size and place.
#include "Form.h"

#include "ManagerClock.h"
#include "ManagerWaits.h"
#include "WindowSystem.h"

#include <QScopedValueRollback>

bool TForm::ManagerSized() const
{
    // Maximised or full screen, the window's rectangle is the manager's.
    return FWindow->isVisible() && (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
           WindowSystem::ManagerRunning();
}

void TForm::NoteManagerSizing()
{
    if (!ManagerSized())
        FBeforeManagerSized.reset();
    else if (!FBeforeManagerSized)
        // Some managers resize the window a moment before they say
        // it is maximised: that resize was the manager's, not the user's.
        FBeforeManagerSized =
            FBeforeLastReport && ManagerClock::Now() - FBeforeLastReport->at < ManagerWaits::ResizeBeforeStateMs
                ? FBeforeLastReport->before
                : Asked();
}

TForm::TAskedBounds TForm::Asked() const
{
    TAskedBounds asked{BoundsRect().marginsRemoved(FrameOrPresumed()), std::nullopt, std::nullopt};
    asked.clientWidth = FAskedClientWidth;
    asked.clientHeight = FAskedClientHeight;
    return asked;
}

void TForm::EndManagerSizing()
{
    const std::optional<TAskedBounds> asked = std::exchange(FBeforeManagerSized, std::nullopt);
    const Qt::WindowStates managerSized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (FWindow->windowState() & managerSized) {
        // What the window is resized to meanwhile is not the page's.
        const QScopedValueRollback<bool> applying(FApplying, true);
        FWindow->setWindowState(FWindow->windowState() & ~managerSized);
    }
    if (!asked)
        return;
    FAskedClientWidth = asked->clientWidth;
    FAskedClientHeight = asked->clientHeight;
    // Framed as it was before the manager sized it: a maximised window's
    // frame is often another (no borders).
    if (FNormalFrame) {
        if (FFrame && !FFrame->isNull() && FFrame != FNormalFrame)
            FSizedFrame = FFrame;
        FFrame = *FNormalFrame;
    }
    const QRect outer = asked->inside.marginsAdded(FrameOrPresumed());
    SetModelBounds(outer.left(), outer.top(), outer.width(), outer.height());
    PushBoundsToWindow();
    ClientResized(ClientWidth(), ClientHeight());
}
