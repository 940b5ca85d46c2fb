// TForm shown maximised the first time: the window is mapped at the size the
// program gave it, and the manager maximises it as it takes it up. Where the
// manager's new size comes a moment after the window is first exposed (a busy
// manager), the window would be painted at its old size and then at once again
// at the new one: a wasted frame that shows the page in a corner of its
// window. So it is painted only once the manager has sized it, or after a
// moment without that.
#include "Form.h"

#include "ExceptionGuard.h"
#include "ManagerClock.h"
#include "ManagerWaits.h"
#include "WindowSystem.h"

void TForm::HoldPaintUntilManagerSizes()
{
    if (!WindowSystem::ManagerRunning())
        return;
    FUnpaintedAtSize = FWindow->size();
    FWindow->setUpdatesEnabled(false);
    // The client lives in the window, so the timer dies with the form.
    ManagerClock::After(ManagerWaits::MaximisedFirstPaintMs, FClient,
                        [this] { Guarded([this] { ReleaseHeldPaint(); }); });
}

void TForm::WindowResized()
{
    // The window's size now, not the event's: Qt sends the resize of a window
    // shown while hidden afterwards, with the sizes it had then.
    if (FUnpaintedAtSize && FWindow->size() != *FUnpaintedAtSize)
        ReleaseHeldPaint();
}

void TForm::ReleaseHeldPaint()
{
    if (!FUnpaintedAtSize)
        return;
    FUnpaintedAtSize.reset();
    // Painted whole at the next paint: Qt asks for it as updates come back on.
    FWindow->setUpdatesEnabled(true);
}
