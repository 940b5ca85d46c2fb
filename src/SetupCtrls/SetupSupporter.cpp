#include "SetupSupporter.h"

#include "HelpForm.h"
#include "PCIForm.h"
#include "TechForm.h"
#include "kit/kernel/Application.h"
#include "kit/kernel/ExceptionGuard.h"
#include "kit/controls/Label.h"
#include "kit/kernel/MessageWindow.h"

namespace {
// The message window's only timer: it opens the help window after the build.
constexpr unsigned HelpTimer = 1;
constexpr int HelpDelayMs = 100;
} // namespace

TSetupSupporter::TSetupSupporter(TComponent* AOwner)
    : TComponent(AOwner),
      FMessageWindow(std::make_unique<TMessageWindow>([this](TMessage& m) { MessageWindowProc(m); }))
{
}

TSetupSupporter::~TSetupSupporter()
{
    FMessageWindow->KillTimer(HelpTimer);
    FMessageWindow.reset();
}

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent e)
{
    FOnBeginCalib = std::move(e);
    ScheduleTimer();
}

void TSetupSupporter::StartupIdle(TObject* Sender, bool& /*Done*/)
{
    // Unhook first, so the build runs once even if it fails part way.
    if (auto* app = dynamic_cast<TApplication*>(Sender))
        app->OnIdle = nullptr;
    else if (Application)
        Application->OnIdle = nullptr;
    BuildSupportWindows();
}

void TSetupSupporter::ShowCardsWindow(TObject* /*Sender*/)
{
    if (FPCIForm)
        FPCIForm->Show();
}

void TSetupSupporter::CloseButtonClick(TObject* Sender)
{
    if (auto* control = dynamic_cast<TControl*>(Sender); control && control->Parent())
        control->Parent()->Hide();
}

void TSetupSupporter::ScheduleTimer()
{
    FMessageWindow->KillTimer(HelpTimer);
    if (FHelpPending && !FMessageWindow->SetTimer(HelpTimer, HelpDelayMs))
        throw EOutOfResources("Not enough timers available");
}

void TSetupSupporter::MessageWindowProc(TMessage& message)
{
    if (message.Msg == WM_TIMER) {
        // A failing tick is reported and the window procedure returns normally.
        Guarded([this] { TimerTick(); });
        message.Result = 0;
        return;
    }
    message.Result = 0; // nothing else is handled by a bare message window
}

void TSetupSupporter::TimerTick()
{
    if (!FHelpPending)
        return;
    if (FHelpForm)
        FHelpForm->Show();
    FHelpPending = false;
    ScheduleTimer();
}

void TSetupSupporter::Track(TComponent* product)
{
    // The main window owns what the build makes; hear of it when one goes.
    FreeNotification(product);
}

void TSetupSupporter::Notification(TComponent* component, TOperation operation)
{
    if (operation != opRemove)
        return;
    if (component == FHeaderLabel)
        FHeaderLabel = nullptr;
    if (component == FHelpForm)
        FHelpForm = nullptr;
    if (component == FTechForm)
        FTechForm = nullptr;
    if (component == FPCIForm)
        FPCIForm = nullptr;
}
