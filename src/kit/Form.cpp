#include "Form.h"

#include "Application.h"
#include "Button.h"
#include "ExceptionGuard.h"
#include "Menus.h"
#include "Trace.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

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
// The window manager tells a window's frame only once it is shown; until then
// the frame last seen on a shown window is the best guess, so that a window
// placed before it is shown (a popup kept on screen) counts its frame in.
QSize lastSeenFrame(0, 0);
} // namespace

QSize TForm::FrameSize() const
{
    if (!FWindow->isVisible())
        return lastSeenFrame;
    const QSize frame = FWindow->frameGeometry().size() - FWindow->geometry().size();
    if (frame.width() > 0 || frame.height() > 0)
        lastSeenFrame = frame;
    return frame;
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
    if (!FSyncing) {
        const QSize frame = FrameSize();
        FSyncing = true;
        FWindow->move(Left(), Top());
        FWindow->resize(std::max(1, Width() - frame.width()), std::max(1, Height() - frame.height()));
        FSyncing = false;
    }
    ClientResized(ClientWidth(), ClientHeight());
}

void TForm::WindowResized()
{
    if (FSyncing)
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
        FWindow->hide();
        return;
    }
    if (FWindow->isVisible())
        return;
    if (!FShownOnce)
        PlaceOnFirstShow();
    const QRect wanted = BoundsRect();
    const QSize wantedClient(ClientWidth(), ClientHeight());
    if (FWindowState == wsMaximized)
        FWindow->showMaximized();
    else
        FWindow->show();
    const bool first = !FShownOnce;
    FShownOnce = true;
    if (first && FWindowState != wsMaximized) {
        // The frame is known only now: keep the sizes the form was given, outer
        // or client side by side, and its outer position.
        ApplyMinimumSize();
        const QSize nc = NonClientSize();
        const int w = FClientWidthSet ? wantedClient.width() + nc.width() : wanted.width();
        const int h = FClientHeightSet ? wantedClient.height() + nc.height() : wanted.height();
        SetBounds(wanted.x(), wanted.y(), w, h);
    }
    TraceMark(QStringLiteral("shown:") + Caption());
}

void TForm::PlaceOnFirstShow()
{
    TForm* main = Application ? Application->MainForm() : nullptr;
    if (FPosition == poMainFormCenter && main && main != this)
        SetBounds(main->Left() + (main->Width() - Width()) / 2, main->Top() + (main->Height() - Height()) / 2, Width(), Height());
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
