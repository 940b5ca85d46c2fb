#include "HelpForm.h"

#include "BoardImage.h"
#include "kit/kernel/Application.h"

THelpForm::THelpForm(TComponent* AOwner) : TForm(AOwner) {}

void THelpForm::StartButtonClick(TObject* /*Sender*/)
{
    Hide();
    // The window that owns us is the main window; fall back to the
    // application's when we were made without one.
    auto* main = dynamic_cast<TWinControl*>(Owner());
    if (!main && Application)
        main = Application->MainForm();
    if (!main)
        return;
    for (int i = 0; i < main->ControlCount(); ++i) {
        if (auto* board = dynamic_cast<TBoardImage*>(main->Controls(i))) {
            board->Perform(WM_STARTWALK, 0, 0);
            return;
        }
    }
}
