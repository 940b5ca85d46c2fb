// TForm and the main window: every other window of the program belongs to
// the main window, names it as its owner, and goes away and comes back with
// it when it is minimised, as owned windows do on the system the page was
// made for.
#include "Form.h"

#include "Application.h"
#include "WindowSystem.h"

#include <QWindow>

TForm* TForm::OwnerForm() const
{
    // Every other window of the program belongs to the main window, while
    // that is on the screen: the window system keeps it above the main window
    // and lets a tiling manager float it, and on some systems it minimises
    // and restores with it.
    TForm* main = Application ? Application->MainForm() : nullptr;
    return main && main != this && main->FWindow->isVisible() ? main : nullptr;
}

void TForm::FollowMainForm(bool minimised)
{
    using TPresence = TWindowModel::TPresence;
    if (minimised && FModel.Presence() == TPresence::Shown) {
        FModel.SetPresence(TPresence::AwayWithMainForm);
        UnmapWindow();
    } else if (!minimised && FModel.Presence() == TPresence::AwayWithMainForm) {
        FModel.SetPresence(TPresence::Shown);
        MapWindow();
    }
}

void TForm::NameOwner()
{
    // Told the window system before every show, which the manager reads as
    // it takes the window up.
    TForm* owner = OwnerForm();
    WindowSystem::SetOwner(FWindow, owner ? owner->FWindow : nullptr);
}
