#include "Form.h"

#include "Application.h"
#include "ExceptionGuard.h"
#include "FrameKinds.h"
#include "ManagerClock.h"
#include "Menus.h"
#include "Trace.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QBackingStore>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWindow>

#include <algorithm>

namespace {
// Every form that exists, in the order made.
std::vector<TForm*>& AllForms()
{
    static std::vector<TForm*> forms;
    return forms;
}

// A frame the manager tells of after the window's last move or resize still
// counts.
void WatchFrameExtents()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    WindowSystem::OnFrameExtentsChanged([](QWidget* window) {
        if (auto* form = dynamic_cast<TForm*>(TWinControl::FromWidget(window)))
            Guarded([form] { form->FrameExtentsChanged(); });
        else
            FrameKinds::ProbeTold(window);
    });
}
} // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
    WatchFrameExtents();
    AllForms().push_back(this);
    FWindow = new TFormWindow(this);
    FClient = new THostWidget(this, FWindow);
    FWindow->setCentralWidget(FClient);
    SetVisible(false);
    SetColor(clBtnFace);
    SetWidget(FWindow);
    SetBounds(0, 0, 320, 240);
    ApplyWindowFlags();
}

TForm::~TForm()
{
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
    std::erase(AllForms(), this);
    delete FScreenWatch;
    FScreenWatch = nullptr;
    // Owned components (menus among them) go before the window they live in.
    DestroyComponents();
}

QWidget* TForm::ClientWidget() const { return FClient; }

int TForm::MenuHeight() const
{
    if (!FMenu || !FWindow->menuWidget())
        return 0;
    QWidget* bar = FWindow->menuWidget();
    if (bar->isVisible() && bar->height() > 0 && FModel.Placing() != TWindowModel::TPlacing::NeverShown)
        return bar->height();
    // Not laid out yet: the height the window's layout will give it. The
    // layout asks the bar for its height at the window's width, which may be
    // more than its size hint (the Windows style keeps a line free below the
    // bar), and never gives it less than the hint: its height is fixed.
    const int width = std::max(FModel.ClientWidthAsked().value_or(Width() - FrameSize().width()), bar->minimumWidth());
    return std::max(bar->heightForWidth(width), bar->sizeHint().height());
}

QSize TForm::NonClientSize() const
{
    const QSize frame = FrameSize();
    return QSize(frame.width(), frame.height() + MenuHeight());
}

int TForm::ClientWidth() const { return FModel.ClientWidth(Width(), NonClientSize().width()); }
int TForm::ClientHeight() const { return FModel.ClientHeight(Height(), NonClientSize().height()); }

QSize TForm::OuterFromClient() const { return FModel.OuterFromClient(QSize(Width(), Height()), NonClientSize()); }

void TForm::SetModelBounds(int l, int t, int w, int h)
{
    // The model alone: the window is told by whoever called, or already is.
    const QScopedValueRollback<bool> applying(FApplying, true);
    TWinControl::SetBounds(l, t, w, h);
}

void TForm::SetClientWidth(int w)
{
    FModel.AskClientWidth(w);
    ApplyClientSize();
}

void TForm::SetClientHeight(int h)
{
    FModel.AskClientHeight(h);
    ApplyClientSize();
}

void TForm::SetClientSize(int w, int h)
{
    FModel.AskClientWidth(w);
    FModel.AskClientHeight(h);
    ApplyClientSize();
}

void TForm::ApplyClientSize()
{
    const QSize outer = OuterFromClient();
    SetModelBounds(Left(), Top(), outer.width(), outer.height());
    PushBoundsToWindow(); // also when the outer size the model holds is unchanged
    ClientResized(ClientWidth(), ClientHeight());
}

void TForm::SetBounds(int l, int t, int w, int h)
{
    // The window never gets smaller than its minimum size, so neither does its model.
    const QSize frame = FrameSize();
    w = std::max(w, FMinInside.width() + frame.width());
    h = std::max(h, FMinInside.height() + frame.height());
    FModel.AskOuter(QRect(l, t, w, h), QSize(Width(), Height()));
    TWinControl::SetBounds(l, t, w, h);
}

void TForm::BoundsChanged()
{
    if (!FWindow)
        return;
    if (!FApplying)
        PushBoundsToWindow();
    ClientResized(ClientWidth(), ClientHeight());
}

std::optional<TWindowModel::TRequest> TForm::NextRequest() const
{
    TWindowModel::TNow now;
    now.outer = BoundsRect();
    now.onScreen = FWindow->isVisible();
    now.managerSized = ManagerSized();
    now.menuHeight = MenuHeight();
    now.placesByOuterCorner = WindowSystem::PlacesByOuterCorner();
    return FModel.NextRequest(now, FrameOrPresumed());
}

void TForm::PushBoundsToWindow()
{
    const std::optional<TWindowModel::TRequest> request = NextRequest();
    if (!request)
        return;
    const QScopedValueRollback<bool> applying(FApplying, true);
    switch (request->place) {
    case TWindowModel::TRequest::TAt::ClientCorner: {
        const QRect client(request->at, request->size);
        // Qt asks only for what it thinks changed; where the window really is
        // may differ (the manager moved it since), so we ask ourselves then.
        const bool qtWouldSkip = FWindow->isVisible() && FWindow->geometry() == client && ClientRect() != client;
        FWindow->setGeometry(client);
        if (qtWouldSkip || (FWindow->isVisible() && !WindowSystem::PlacesClientAsAsked()))
            WindowSystem::MoveResizeClient(FWindow, client);
        // Asked of the window itself too: Qt passes on only what it thinks
        // changed, and a place the manager chose must be asked for again to
        // be kept when the window is shown again.
        if (QWindow* handle = FWindow->windowHandle(); handle && !FWindow->isVisible())
            handle->setGeometry(client);
        break;
    }
    case TWindowModel::TRequest::TAt::OuterCorner:
        FWindow->move(request->at);
        FWindow->resize(request->size);
        break;
    case TWindowModel::TRequest::TAt::Keep:
        FWindow->resize(request->size);
        break;
    }
}

void TForm::WindowGeometryChanged(TGeometryNews news)
{
    // A hidden window does not move by itself; what Qt says while hiding it is stale.
    if (FApplying || !FWindow->isVisible())
        return;
    NoteManagerSizing();
    const TWindowModel::TAskedBounds beforeReport = Asked();
    // A new frame places the window again only while its first placing is
    // pending or where its owner places it by its outer size (OnFramed), once
    // per change of the frame. Otherwise the client stays where the manager
    // put it, at its size, and the outer rectangle follows from the frame.
    // A placed window that only moved or was activated keeps the frame it
    // knows where the window system tells each change of a frame: asking the
    // X server again would wait behind whatever it is busy with (right after
    // the first paint, drawing it) for the same answer.
    const bool frameMayBeNew = news == TGeometryNews::SizeOrFrame ||
                               FModel.Placing() != TWindowModel::TPlacing::Placed || !FModel.Frame() ||
                               !WindowSystem::TellsFrameChanges();
    if (FWindow->isVisible() && frameMayBeNew && RefreshFrame() && !ManagerSized() &&
        (FModel.Placing() == TWindowModel::TPlacing::AwaitingFirstFrame || OnFramed)) {
        FrameLearnt();
        FModel.Framed();
        ScheduleFillWorkArea();
        return;
    }
    if (FModel.Frame() && FWindow->isVisible())
        FModel.Framed();
    // What the window really has now is the model's: a drag, the manager's
    // own placement, a maximised or restored window.
    // Qt's view, which follows the server's word in order; the server asked
    // now may be answering an older request.
    const QRect inner = FWindow->geometry();
    const QRect outer = inner.marginsAdded(FrameOrPresumed());
    if (outer.size() != QSize(Width(), Height()) && !ManagerSized())
        FModel.Resized(beforeReport, ManagerClock::Now());
    // The window changed otherwise than asked (the user, the manager): the
    // work area is asked for again, however often it went unanswered before.
    if (outer != BoundsRect())
        FFillsUnanswered = 0;
    FModel.TakeClientSize(inner.size(), MenuHeight());
    SetModelBounds(outer.left(), outer.top(), outer.width(), outer.height());
    ClientResized(ClientWidth(), ClientHeight());
    ScheduleFillWorkArea();
}

void TForm::WindowStateChanged()
{
    NoteManagerSizing();
    if (FWindow->isVisible())
        RefreshFrame();
    // The main window takes the program's other windows away when it is
    // minimised and brings them back with it, as owned windows go on the
    // system the page was made for.
    if (Application && Application->MainForm() == this && FMainMinimised != Minimized()) {
        FMainMinimised = Minimized();
        for (TForm* form : AllForms())
            if (form != this)
                form->FollowMainForm(FMainMinimised);
    }
    ScheduleFillWorkArea();
}

QRect TForm::ClientRect() const
{
    // Qt's window rectangle: the client area with the menu bar.
    if (FWindow->isVisible())
        if (auto real = WindowSystem::ClientRect(FWindow))
            return *real;
    return FWindow->geometry();
}

QRect TForm::OuterRect() const
{
    if (FWindow->isVisible())
        return ClientRect().marginsAdded(FrameOrPresumed());
    return BoundsRect();
}

QString TForm::Caption() const { return FWindow->windowTitle(); }
void TForm::SetCaption(const QString& caption) { FWindow->setWindowTitle(caption); }

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style)
{
    if (style == FFormStyle)
        return;
    FFormStyle = style;
    ApplyWindowFlags();
}

void TForm::SetPosition(TPosition p)
{
    FModel.AskPlace(p == poDefault          ? TWindowModel::TPlace::ManagersChoice
                    : p == poMainFormCenter ? TWindowModel::TPlace::CentredOverMain
                                            : TWindowModel::TPlace::AtPoint);
    // Qt asks the manager for the window's place only once it has been moved.
    if (p == poDefault && FModel.Placing() == TWindowModel::TPlacing::NeverShown)
        FWindow->setAttribute(Qt::WA_Moved, false);
}

void TForm::ApplyWindowFlags()
{
    const bool shown = FWindow->isVisible();
    FWindow->setWindowFlags(FrameKinds::WindowFlagsOf(FBorderStyle, FFormStyle));
    // Another kind of window gets another frame.
    if (!shown)
        FModel.ForgetFrame();
    if (shown) {
        NameOwner();
        FWindow->show();
    }
}

void TForm::SetMinimumSize(int w, int h)
{
    // Kept as the least inside the frame: a frame learnt later, or drawn
    // otherwise than first said, does not change what the window may shrink to.
    const QSize frame = FrameSize();
    FMinInside = QSize(std::max(0, w - frame.width()), std::max(0, h - frame.height()));
    ApplyMinimumSize();
}

void TForm::ApplyMinimumSize()
{
    // Qt's minimum size leaves out the frame but includes the menu bar.
    FWindow->setMinimumSize(FMinInside);
}

void TForm::SetMenu(TMainMenu* menu)
{
    FMenu = menu;
    if (menu)
        FWindow->setMenuBar(menu->Bar());
    const QSize outer = OuterFromClient();
    if (outer != QSize(Width(), Height())) {
        SetModelBounds(Left(), Top(), outer.width(), outer.height());
    }
    PushBoundsToWindow();
    ClientResized(ClientWidth(), ClientHeight());
}

void TForm::SetVisible(bool v)
{
    // Shown, a window minimised or rolled up comes back whole.
    if (v && Visible() && (Minimized() || RolledUp())) {
        Restore();
        return;
    }
    TWinControl::SetVisible(v);
}

bool TForm::Minimized() const { return FWindow->isVisible() && FWindow->isMinimized(); }

bool TForm::RolledUp() const { return FWindow->isVisible() && WindowSystem::StatesOf(FWindow).rolledUp; }

void TForm::Restore()
{
    WindowSystem::Unshade(FWindow);
    WindowSystem::Restore(FWindow);
    ScheduleFillWorkArea();
}

void TForm::VisibleChanged()
{
    if (!FWindow)
        return;
    using TPresence = TWindowModel::TPresence;
    if (!Visible()) {
        const bool onScreen = FModel.Presence() == TPresence::Shown;
        FModel.SetPresence(TPresence::Hidden);
        if (onScreen)
            UnmapWindow();
        return;
    }
    if (FModel.Presence() != TPresence::Hidden)
        return;
    // While the main window is minimised its windows stay away with it.
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (main && main != this && main->Minimized()) {
        FModel.SetPresence(TPresence::AwayWithMainForm);
        return;
    }
    FModel.SetPresence(TPresence::Shown);
    MapWindow();
}

void TForm::UnmapWindow()
{
    FModel.Hidden();
    // Maximised or full screen is the manager's size for the window on
    // screen, not one it keeps: shown again, it has its own size and place.
    EndManagerSizing();
    ReleaseHeldPaint();
    WindowSystem::Unshade(FWindow);
    FWindow->hide();
    WindowSystem::EnsureLetGo(FWindow);
    ReleasePixels();
    if (FActiveSaid)
        WindowActivated(false);
}

void TForm::MapWindow()
{
    if (FWindow->isVisible())
        return;
    // Hidden a moment ago and still on its way off the screen: shown once it is off.
    QPointer<TFormWindow> window(FWindow);
    if (WindowSystem::MustWaitForUnmap(FWindow, [this, window] {
            Guarded([&] {
                if (window && FModel.Presence() == TWindowModel::TPresence::Shown && !window->isVisible())
                    MapWindow();
            });
        }))
        return;
    const bool first = FModel.Placing() == TWindowModel::TPlacing::NeverShown;
    if (!first)
        FModel.ShownAgain();
    // Shown again where it was, not wherever the manager would put it now,
    // and at its own size, not maximised or rolled up as it was last.
    if (!first)
        WindowSystem::ForgetManagerStates(FWindow);
    if (!first)
        PushBoundsToWindow();
    if (first) {
        // Where the manager tells the frame before the window is mapped, the
        // window is placed by its real outer size from the start.
        LearnFrame();
        PlaceOnFirstShow();
    }
    NameOwner();
    // Minimised along with the main window by the manager, before the program
    // took it away itself: shown, it comes back whole.
    if (FWindow->windowState() & Qt::WindowMinimized)
        FWindow->setWindowState(FWindow->windowState() & ~Qt::WindowMinimized);
    if (first && FWindowState == wsMaximized)
        HoldPaintUntilManagerSizes();
    if (FWindowState == wsMaximized) {
        FWindow->showMaximized();
    } else {
        // Shown again, the request to map it leaves ahead of Qt's show, which
        // first waits for the X server to answer a question: the manager is
        // taking the window up meanwhile.
        if (!first)
            WindowSystem::MapAhead(FWindow);
        FWindow->show();
    }
    // What the windows on screen were asked to repaint (a lit circle) goes out
    // right after the request to map this one, not before it: painting waits
    // for the X server to take the pixels, and the popup's map must not wait
    // behind that. The circle is still lit before the popup's first paint.
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    // Not framed yet: placed again once it is (a maximised window is the manager's to place).
    FModel.Shown(first, FWindowState == wsMaximized);
    WindowSystem::EnsureMapped(FWindow);
    // An activation that came as the window was hidden was not passed on; if
    // Qt still counts the window the active one, none will come now.
    if (FWindow->isActiveWindow())
        WindowActivated(true);
    WatchScreen();
    ScheduleFillWorkArea();
    TraceMark(QStringLiteral("shown:") + Caption());
}

void TForm::ReleasePixels()
{
    // A window is painted afresh when it is shown again. Meanwhile the pixels
    // kept for it go: the size of the window (on X11 shared with the server),
    // which is megabytes for one the manager has maximised.
    if (QBackingStore* store = FWindow->backingStore())
        store->resize(QSize(1, 1));
}

TForm* TForm::CentringMainForm() const
{
    TForm* main = Application ? Application->MainForm() : nullptr;
    return FModel.PlaceAsked() == TWindowModel::TPlace::CentredOverMain && main && main != this ? main : nullptr;
}

QPoint TForm::CentreOver(const TForm* main, int w, int h)
{
    const QRect outer = main->OuterRect();
    return QPoint(outer.left() + (outer.width() - w) / 2, outer.top() + (outer.height() - h) / 2);
}

void TForm::PlaceOnFirstShow()
{
    if (TForm* main = CentringMainForm()) {
        const QPoint at = CentreOver(main, Width(), Height());
        FModel.AskPoint(at);
        SetModelBounds(at.x(), at.y(), Width(), Height());
        PushBoundsToWindow();
    }
}

void TForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TForm::BringToFront()
{
    if (Minimized()) {
        Restore();
        return;
    }
    // Rolled up by the user, a window brought to the front comes back whole.
    WindowSystem::Unshade(FWindow);
    FWindow->raise();
    FWindow->activateWindow();
}

bool TForm::Active() const
{
    // The window Qt made active, as the forms hear it. Qt's isActiveWindow()
    // asks further, the window system among others, and on Windows it has
    // counted a popup active just shown without activation while Qt's active
    // window was still the main window.
    return QApplication::activeWindow() == FWindow;
}

void TForm::SetActiveControl(TWinControl* control)
{
    if (control && control->Handle())
        control->Handle()->setFocus(Qt::OtherFocusReason);
}

void TForm::Close()
{
    const bool isMain = Application && Application->MainForm() == this;
    TCloseAction action = isMain ? caFree : caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    if (isMain) {
        SetVisible(false);
        Application->Terminate();
        return;
    }
    SetVisible(false);
}

void TForm::WindowCloseRequested() { Close(); }

void TForm::WindowActivated(bool active)
{
    // A hidden window is not the active one, whatever comes late from the
    // window system (an activation the manager sent as it was being hidden,
    // or a deactivation that never comes once it is gone): the page hears of
    // each change once.
    if (active && !FWindow->isVisible())
        return;
    if (active == FActiveSaid)
        return;
    FActiveSaid = active;
    WindowGeometryChanged(TGeometryNews::PlaceOnly);
    Perform(WM_ACTIVATE, active ? 1 : 0);
    const TNotifyEvent& event = active ? OnActivate : OnDeactivate;
    if (event)
        event(this);
}
