// The application object: it owns the main form, runs the event loop and, each
// time the loop is about to wait, the idle step that tells controls when the
// mouse pointer comes over them or leaves them.
#pragma once

#include "Component.h"

#include <QObject>
#include <QPointer>
#include <functional>

class TControl;
class TForm;

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    TIdleEvent OnIdle;

    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }

    // Shows the main form in its window state and runs the loop until Terminate.
    int Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // One idle step: mouse-leave and mouse-enter to the control under the pointer
    // when it changed, then OnIdle. Returns whether the loop may wait.
    bool IdleStep();
    // The innermost control under a screen point, disabled controls included.
    static TControl* FindControlAt(QPoint screenPos);
    // The shown form whose frame (title bar, borders) lies under a screen point.
    static TForm* FormFrameAt(QPoint screenPos);
    TControl* MouseControl() const { return FMouseControl; }

    // Called by the main form once its client area has painted: from then on
    // the loop's idle moments run the idle step.
    void MainFormPainted();

    // Controls call this as they go, so no stale pointer is ever told anything.
    void ControlDestroyed(const TControl* c);

private:
    void AboutToBlock();
    // Qt's active window made to agree with the window the system activated,
    // where Qt let that activation go by while a popup was open.
    static void CatchUpActivation();
    // The control under the pointer: where the last mouse move put it, if
    // nothing has happened to the pointer since, without asking the window
    // system; otherwise found at the cursor's place.
    TControl* ControlUnderPointer();
    // The innermost control at a point of one of our windows.
    static TControl* ControlIn(QWidget* window, QPoint inWindow);
    class TPointerSeen;
    // Watches the pointer for the idle step; lives as long as FHook.
    static TPointerSeen* WatchPointer(QObject* owner);

    TForm* FMainForm = nullptr;
    TControl* FMouseControl = nullptr;
    bool FTerminated = false;
    bool FMainFormPainted = false;
    bool FInStep = false;
    QObject FHook;
    TPointerSeen* FPointerSeen = nullptr;
};

extern TApplication* Application;
