#include "MainForm.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "kit/kernel/Application.h"
#include "kit/controls/ComboBox.h"

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("MainForm"));
    if (Application && !Application->MainForm())
        Application->SetMainForm(this);
    LoadPage();
    if (OnCreate)
        OnCreate(this);
}

void TMainForm::FormCreate(TObject*)
{
    TSetupSupporter* sup = SetSup;
    Application->OnIdle = [sup](TObject* sender, bool& done) { sup->StartupIdle(sender, done); };
    // From code this raises no OnChange: the jumpers already stand for this range.
    ComboBox1->SetItemIndex(2);
}

void TMainForm::Exit2Click(TObject*)
{
    Close();
}

// Both windows exist from the first idle moment on; a command that comes
// earlier has nothing to show and is ignored.
void TMainForm::Howtousethisprogram1Click(TObject*)
{
    if (TForm* help = SetSup->HelpForm())
        help->SetVisible(true);
}

void TMainForm::TechnicalSupport1Click(TObject*)
{
    if (TForm* tech = SetSup->TechForm())
        tech->SetVisible(true);
}
