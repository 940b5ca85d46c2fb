// Top-level windows. Width and Height are the outer size (frame and menu bar
// included); children live in the client area below the menu bar.
//
// What the program asked of the window, what the window system reported and
// what follows from both is the form's TWindowModel (WindowModel.h). The form
// feeds it and carries out what it derives:
//   frame told          client sides keep their size, outer sides give way; a
//                       window awaiting its first placing is placed again
//   geometry told       while shown and not manager-sized: becomes what was
//                       asked (the user's drag is the user's asking)
//   maximised/full      what was asked is kept aside; hidden, the state ends
//                       and it comes back
//   main minimised      shown windows go away with it, and come back with it
//   shown               unrolled and restored if minimised or rolled up; owner named
// Reports caused by the program's own requests are not news (FApplying).
// Window managers' habits are met in the window system's files, not here.
#pragma once

#include "WinControl.h"
#include "WindowModel.h"

#include <QMainWindow>
#include <QMargins>

#include <optional>

class TMainMenu;
class TButton;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsSizeable, bsSizeToolWin, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TWindowState { wsNormal, wsMaximized };
enum TPosition { poDesigned, poDefault, poMainFormCenter };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

class TFormWindow;
class QTimer;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    // A side given as a client size stays that client size, whatever frame
    // the window manager puts around it; the outer size follows the frame.
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    void SetClientSize(int w, int h);
    void SetBounds(int l, int t, int w, int h) override;
    // Showing a window that was minimised brings it back; otherwise as usual.
    void SetVisible(bool v) override;

    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetBorderStyle(TFormBorderStyle style);
    void SetFormStyle(TFormStyle style);
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetWindowState(TWindowState state) { FWindowState = state; }
    TWindowState WindowState() const { return FWindowState; }
    // poDefault leaves the place to the window manager.
    void SetPosition(TPosition p);
    void SetMinimumSize(int w, int h);

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* menu);

    // Shows the window (bringing it to the front, back from minimised); Close
    // runs OnClose and then hides the window, or ends the program for the main form.
    void Show();
    void Close();
    void BringToFront();
    bool Active() const;
    bool Minimized() const;
    // Rolled up (shaded) by the window manager: only its title bar shows.
    bool RolledUp() const;
    void SetActiveControl(TWinControl* control);

    TCloseEvent OnClose;
    TNotifyEvent OnCreate;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    // Called when the frame of a shown window turns out other than known
    // before (framed only once shown, or drawn otherwise than first said):
    // whoever placed the window by its outer size places it again.
    std::function<void()> OnFramed;

    // The outer size less the client size: frame, caption and menu bar.
    QSize NonClientSize() const;
    // The window frame alone (caption and borders), as the manager drew it;
    // nothing while it is not known.
    QSize FrameSize() const;
    QMargins Frame() const { return FModel.Frame().value_or(QMargins()); }
    bool FrameKnown() const { return FModel.Frame().has_value(); }
    // The rectangle the window covers on screen, frame included: where the
    // pointer is over this window.
    QRect OuterRect() const;
    // Where the client area (with the menu bar) really is on screen.
    QRect ClientRect() const;

    // Called by the window.
    void WindowActivated(bool active);
    void WindowCloseRequested();
    // What a report of the window's geometry may bring: a resize or a change
    // of frame may bring a new frame; a move or an activation does not, where
    // the window system tells each new frame as such (FrameExtentsChanged).
    enum class TGeometryNews { PlaceOnly, SizeOrFrame };
    void WindowGeometryChanged(TGeometryNews news);
    void WindowStateChanged();
    void WindowResized();
    void FrameExtentsChanged();
    bool HandleDialogKey(int key);

    // Whether the window is off the screen only because the main window is
    // minimised: it comes back when the main window does.
    bool AwayWithMainForm() const { return FModel.Presence() == TWindowModel::TPresence::AwayWithMainForm; }

protected:
    void BoundsChanged() override;
    void VisibleChanged() override;

private:
    void ApplyWindowFlags();
    void MapWindow();
    void UnmapWindow();
    void FollowMainForm(bool minimised);
    TForm* OwnerForm() const;
    void NameOwner();
    void NoteManagerSizing();
    void EndManagerSizing();
    TWindowModel::TAskedBounds Asked() const;
    void ReleasePixels();
    void PlaceOnFirstShow();
    // Asks the window manager which frame it will draw, as the window is
    // first shown: not earlier, as a manager may place the hidden window as
    // it works the frame out, at the size it has when asked, and tell that
    // only once the window is on the screen. Does not wait: until the answer
    // comes the window is taken to get the frame its kind got before.
    void LearnFrame();
    TForm* CentringMainForm() const;
    static QPoint CentreOver(const TForm* main, int w, int h);
    void ApplyMinimumSize();
    // What the model asks of the window system now; nothing while the manager
    // has the window maximised or full screen.
    std::optional<TWindowModel::TRequest> NextRequest() const;
    void PushBoundsToWindow();
    void SetModelBounds(int l, int t, int w, int h);
    bool ManagerSized() const;
    int MenuHeight() const;
    bool RefreshFrame();
    QMargins FrameOrPresumed() const;
    void FrameTold(const QMargins& frame);
    // A frame newly known: as the window is first shown (answered at once
    // where the window system reckons frames itself), or told later.
    enum class TFrameNews { AsFirstShown, Later };
    void FrameLearnt(TFrameNews news = TFrameNews::Later);
    QSize OuterFromClient() const;
    void ApplyClientSize();
    void Restore();
    void HoldPaintUntilManagerSizes();
    void ReleaseHeldPaint();
    void WatchScreen();
    void ScheduleFillWorkArea(int delayMs = 0);
    void FillWorkArea();

    TFormWindow* FWindow = nullptr;
    THostWidget* FClient = nullptr;
    TMainMenu* FMenu = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    TWindowState FWindowState = wsNormal;
    TWindowModel FModel;
    // Whether this is the main form and it was minimised when last heard of.
    bool FMainMinimised = false;
    // Whether the page was last told the window is active (WM_ACTIVATE).
    bool FActiveSaid = false;
    // Set while the window system is told what the model holds: what it
    // reports meanwhile is the program's own doing, not news.
    bool FApplying = false;
    QSize FMinInside{0, 0}; // the least size of Qt's window: outer less the frame
    // Filling the work area (alClient): when the step to come is due (right
    // after the events at hand, or later while the user drags the window or
    // the manager has not answered), on the window system's clock, and the
    // requests in a row the manager did not answer.
    std::optional<qint64> FFillDue;
    int FFillsUnanswered = 0;
    QObject* FScreenWatch = nullptr;
    // Shown maximised the first time: the size Qt's window had when shown, and
    // is not painted at, until the manager gives it its own.
    std::optional<QSize> FUnpaintedAtSize;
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
    void changeEvent(QEvent* event) override;

private:
    TForm* FForm;
};
