// Top-level windows. Width and Height are the outer size (frame and menu bar
// included); children live in the client area below the menu bar.
#pragma once

#include "WinControl.h"

#include <QMainWindow>

class TMainMenu;
class TButton;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsSizeable, bsSizeToolWin, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TWindowState { wsNormal, wsMaximized };
enum TPosition { poDesigned, poDefault, poMainFormCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TFormWindow;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    void SetClientSize(int w, int h);
    void SetBounds(int l, int t, int w, int h) override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetBorderStyle(TFormBorderStyle style);
    void SetFormStyle(TFormStyle style);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetWindowState(TWindowState state) { FWindowState = state; }
    TWindowState WindowState() const { return FWindowState; }
    void SetPosition(TPosition p) { FPosition = p; }
    void SetMinimumSize(int w, int h);

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);

    // Shows the window (bringing it to the front); Close runs OnClose and then
    // hides the window, or ends the program for the main form.
    void Show();
    void Close();
    void BringToFront();
    bool Active() const;
    void SetActiveControl(TWinControl* control);

    TCloseEvent OnClose;
    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // The outer size less the client size: frame, caption and menu bar.
    QSize NonClientSize() const;
    // The window frame alone (caption and borders).
    QSize FrameSize() const;

    // Called by the window.
    void WindowActivated(bool active);
    void WindowCloseRequested();
    void WindowResized();
    bool HandleDialogKey(int key);
    void WindowMoved();

protected:
    void BoundsChanged() override;
    void VisibleChanged() override;

private:
    void ApplyWindowFlags();
    void PlaceOnFirstShow();
    TForm* CentringMainForm() const;
    static QPoint CentreOver(const TForm* main, int w, int h);
    void ApplyMinimumSize();
    void PushBoundsToWindow();
    void ApplyFirstShowBounds();
    bool PlaceOnceFramed();

    TFormWindow* FWindow = nullptr;
    THostWidget* FClient = nullptr;
    TMainMenu* FMenu = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    TPosition FPosition = poDesigned;
    bool FShownOnce = false;
    bool FSyncing = false;
    int FMinWidth = 0, FMinHeight = 0; // outer size
    // Whether each side was last given as a client size: until the window is
    // first shown its frame is unknown, and showing keeps what was asked for.
    bool FClientWidthSet = false, FClientHeightSet = false;
    // The bounds and client size asked for when the window was first shown,
    // applied again once the window manager has framed it.
    QRect FWanted;
    QSize FWantedClient;
    bool FFramePending = false;
    mutable bool FFrameKnown = false;
};

class TFormWindow : public QMainWindow {
public:
    explicit TFormWindow(TForm* form);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    TForm* FForm;
};
