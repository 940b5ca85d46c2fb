#include "Form.h"

#include "Application.h"
#include "Button.h"
#include "ExceptionGuard.h"
#include "Menus.h"
#include "Trace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

#include <map>

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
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
    // Owned components (menus among them) go before the window they live in.
    DestroyComponents();
}

QWidget* TForm::ClientWidget() const { return FClient; }

namespace {
// The window manager tells a window's frame only once it has framed the window;
// until then the frame last seen on a window of the same kind is the best guess,
// so that a window placed before then (a popup kept on screen) counts its frame
// in. A maximised window is a kind of its own: it usually loses its borders.
std::map<int, QSize> lastSeenFrames;
QSize lastSeenFrame(0, 0); // of any window not maximised

int FrameKind(const QWidget* window)
{
    return int(window->windowType()) | (window->isMaximized() ? 0x10000 : 0);
}
} // namespace

QSize TForm::FrameSize() const
{
    const QSize frame = FWindow->frameGeometry().size() - FWindow->geometry().size();
    if (FWindow->isVisible() && (frame.width() > 0 || frame.height() > 0)) {
        FFrameKnown = true;
        lastSeenFrames[FrameKind(FWindow)] = frame;
        if (!FWindow->isMaximized())
            lastSeenFrame = frame;
        return frame;
    }
    if (FFrameKnown && FWindow->isVisible())
        return frame; // framed before, frameless now
    const auto seen = lastSeenFrames.find(FrameKind(FWindow));
    return seen != lastSeenFrames.end() ? seen->second : lastSeenFrame;
}

QSize TForm::NonClientSize() const
{
    const QSize frame = FrameSize();
    int menuHeight = 0;
    if (FMenu && FWindow->menuWidget()) {
        QWidget* bar = FWindow->menuWidget();
        menuHeight = bar->isVisible() && bar->height() > 0 && FShownOnce ? bar->height() : bar->sizeHint().height();
    }
    return QSize(frame.width(), frame.height() + menuHeight);
}

int TForm::ClientWidth() const { return Width() - NonClientSize().width(); }
int TForm::ClientHeight() const { return Height() - NonClientSize().height(); }

void TForm::SetClientWidth(int w)
{
    const bool heightSet = FClientHeightSet;
    SetClientSize(w, ClientHeight());
    FClientHeightSet = heightSet;
}

void TForm::SetClientHeight(int h)
{
    const bool widthSet = FClientWidthSet;
    SetClientSize(ClientWidth(), h);
    FClientWidthSet = widthSet;
}

void TForm::SetClientSize(int w, int h)
{
    const QSize nc = NonClientSize();
    SetBounds(Left(), Top(), w + nc.width(), h + nc.height());
    FClientWidthSet = true;
    FClientHeightSet = true;
}

void TForm::SetBounds(int l, int t, int w, int h)
{
    // The window never gets smaller than its minimum size, so neither does its model.
    w = std::max(w, FMinWidth);
    h = std::max(h, FMinHeight);
    if (w != Width())
        FClientWidthSet = false;
    if (h != Height())
        FClientHeightSet = false;
    TWinControl::SetBounds(l, t, w, h);
}

void TForm::BoundsChanged()
{
    if (!FWindow)
        return;
    if (!FSyncing)
        PushBoundsToWindow();
    ClientResized(ClientWidth(), ClientHeight());
}

void TForm::PushBoundsToWindow()
{
    const QSize frame = FrameSize();
    FSyncing = true;
    FWindow->move(Left(), Top());
    FWindow->resize(std::max(1, Width() - frame.width()), std::max(1, Height() - frame.height()));
    FSyncing = false;
}

void TForm::ApplyFirstShowBounds()
{
    // Keep the sizes the form was given, outer or client side by side, and its
    // outer position, now with the frame the window has.
    ApplyMinimumSize();
    const QSize nc = NonClientSize();
    const int w = FClientWidthSet ? FWantedClient.width() + nc.width() : FWanted.width();
    const int h = FClientHeightSet ? FWantedClient.height() + nc.height() : FWanted.height();
    QPoint at = FWanted.topLeft();
    if (TForm* main = CentringMainForm())
        at = CentreOver(main, w, h); // centred with the size it has now
    const bool widthSet = FClientWidthSet, heightSet = FClientHeightSet;
    SetBounds(at.x(), at.y(), w, h);
    FClientWidthSet = widthSet;
    FClientHeightSet = heightSet;
    PushBoundsToWindow(); // also when the model already held these bounds
}

bool TForm::PlaceOnceFramed()
{
    // The first word from the window manager after the first show: if it has
    // framed the window by then, place the window again with its real frame.
    if (!FFramePending || !FWindow->isVisible())
        return false;
    FFramePending = false;
    FrameSize();
    if (!FFrameKnown)
        return false;
    ApplyFirstShowBounds();
    return true;
}

void TForm::WindowResized()
{
    if (FSyncing)
        return;
    if (PlaceOnceFramed())
        return;
    const QRect g = FWindow->frameGeometry();
    FSyncing = true;
    TWinControl::SetBounds(g.left(), g.top(), g.width(), g.height());
    FSyncing = false;
    ClientResized(ClientWidth(), ClientHeight());
}

void TForm::WindowMoved() { WindowResized(); }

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

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = FBorderStyle == bsSizeToolWin ? Qt::Tool : Qt::Window;
    if (FBorderStyle == bsDialog)
        flags = Qt::Dialog;
    if (FFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    const bool shown = FWindow->isVisible();
    FWindow->setWindowFlags(flags);
    if (shown)
        FWindow->show();
}

void TForm::SetMinimumSize(int w, int h)
{
    FMinWidth = w;
    FMinHeight = h;
    ApplyMinimumSize();
}

void TForm::ApplyMinimumSize()
{
    // Qt's minimum size leaves out the frame but includes the menu bar.
    const QSize frame = FrameSize();
    FWindow->setMinimumSize(std::max(0, FMinWidth - frame.width()), std::max(0, FMinHeight - frame.height()));
}

void TForm::SetMenu(TMainMenu* menu)
{
    FMenu = menu;
    if (menu)
        FWindow->setMenuBar(menu->Bar());
    ClientResized(ClientWidth(), ClientHeight());
}

void TForm::VisibleChanged()
{
    if (!FWindow)
        return;
    if (!Visible()) {
        FFramePending = false;
        FWindow->hide();
        return;
    }
    if (FWindow->isVisible())
        return;
    if (!FShownOnce)
        PlaceOnFirstShow();
    FWanted = BoundsRect();
    FWantedClient = QSize(ClientWidth(), ClientHeight());
    // What the windows on screen were asked to repaint goes out before this one
    // is mapped: a lit circle shows before its popup, and the X server is
    // still quick to answer, before the window manager takes up the new window.
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (FWindowState == wsMaximized)
        FWindow->showMaximized();
    else
        FWindow->show();
    const bool first = !FShownOnce;
    FShownOnce = true;
    if (first && FWindowState != wsMaximized) {
        // The frame may be known only now, or only once the window manager has
        // framed the window: place it again then.
        ApplyFirstShowBounds();
        FFramePending = !FFrameKnown;
    }
    TraceMark(QStringLiteral("shown:") + Caption());
}

TForm* TForm::CentringMainForm() const
{
    TForm* main = Application ? Application->MainForm() : nullptr;
    return FPosition == poMainFormCenter && main && main != this ? main : nullptr;
}

QPoint TForm::CentreOver(const TForm* main, int w, int h)
{
    return QPoint(main->Left() + (main->Width() - w) / 2, main->Top() + (main->Height() - h) / 2);
}

void TForm::PlaceOnFirstShow()
{
    if (TForm* main = CentringMainForm()) {
        const QPoint at = CentreOver(main, Width(), Height());
        SetBounds(at.x(), at.y(), Width(), Height());
    }
}

void TForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TForm::BringToFront()
{
    FWindow->raise();
    FWindow->activateWindow();
}

bool TForm::Active() const { return FWindow->isActiveWindow(); }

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
    PlaceOnceFramed();
    Perform(WM_ACTIVATE, active ? 1 : 0);
    const TNotifyEvent& event = active ? OnActivate : OnDeactivate;
    if (event)
        event(this);
}

namespace {
TButton* FindButton(TWinControl* parent, bool wantDefault)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if (b->Visible() && b->Enabled() && (wantDefault ? b->Default() : b->Cancel()))
                return b;
        } else if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            if (TButton* found = FindButton(wc, wantDefault))
                return found;
        }
    }
    return nullptr;
}
} // namespace

bool TForm::HandleDialogKey(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape)
        return false;
    TButton* b = FindButton(this, enter);
    if (!b)
        return false;
    b->Click();
    return true;
}

TFormWindow::TFormWindow(TForm* form) : FForm(form) {}

bool TFormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        const bool active = event->type() == QEvent::WindowActivate;
        Guarded([&] { FForm->WindowActivated(active); });
    }
    return QMainWindow::event(event);
}

void TFormWindow::closeEvent(QCloseEvent* event)
{
    // We decide ourselves whether the window hides or the program ends.
    event->ignore();
    Guarded([&] { FForm->WindowCloseRequested(); });
}

void TFormWindow::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    Guarded([&] { handled = FForm->HandleDialogKey(event->key()); });
    if (!handled)
        QMainWindow::keyPressEvent(event);
}

void TFormWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guarded([&] { FForm->WindowResized(); });
}

void TFormWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    Guarded([&] { FForm->WindowMoved(); });
}
