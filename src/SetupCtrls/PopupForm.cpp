#include "PopupForm.h"

#include "BoardHighlight.h"
#include "kit/platform/Screen.h"

TPopupForm::TPopupForm(TComponent* AOwner) : TForm(AOwner) {}

void TPopupForm::WndProc(TMessage& message)
{
    if (message.Msg == WM_ACTIVATE) {
        // The owner circle looks bright while its popup is the active window.
        if (FHighlight)
            FHighlight->SetPopupActive(message.WParam != 0);
        message.Result = 0;
        return;
    }
    if (message.Msg == CM_MOUSELEAVE) {
        // Leaving one of our own controls for another keeps the popup; leaving
        // the window's outer rectangle, its title bar and borders included,
        // closes it once it is marked to.
        if (FCloseOnLeave && !OuterRect().contains(Screen::GetCursorPos()))
            Close();
        return;
    }
    TForm::WndProc(message);
}
