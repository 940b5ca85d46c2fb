#include "Application.h"

#include "ExceptionGuard.h"
#include "Form.h"
#include "FrameKinds.h"
#include "Screen.h"
#include "Trace.h"
#include "WinControl.h"
#include "WindowSystem.h"

#include <algorithm>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QWidget>

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr), FPointerSeen(WatchPointer(&FHook))
{
    Application = this;
    QApplication::setQuitOnLastWindowClosed(false);
    // The idle step rides on the dispatcher's about-to-block signal, which the
    // loop emits every time it runs out of work (nested loops included). The
    // step acts only when something changed, so it cannot keep the loop awake.
    if (auto* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &FHook, [this] { AboutToBlock(); });
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

int TApplication::Run()
{
    if (FMainForm)
        FMainForm->Show();
    if (!FTerminated)
        QApplication::exec();
    return 0;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // exit rather than quit: quit first asks every window to close, and one
    // that only hides on close (help, a popup) would cancel it and leave the
    // program running with no window.
    QCoreApplication::exit(0);
}

void TApplication::MainFormPainted()
{
    if (FMainFormPainted)
        return;
    FMainFormPainted = true;
    // Make sure the loop passes an idle moment after this paint even if no other
    // event arrives.
    QTimer::singleShot(0, &FHook, [] {});
}

void TApplication::AboutToBlock()
{
    if (!FMainFormPainted || FInStep || FTerminated)
        return;
    // The loop ran dry after the main form's first paint pass: the window,
    // with every child, is on screen.
    TraceMark(QStringLiteral("first-paint"));
    // The frames of the kinds of window not shown yet, asked while the user
    // looks at the page: a popup's frame is then known before the first popup.
    // Not before: the probe windows and the manager's work on them would
    // hold back the page's own first paint.
    Guarded([] { FrameKinds::LearnEveryKind(); });
    Guarded([this] {
        if (!IdleStep())
            QTimer::singleShot(0, &FHook, [] {}); // OnIdle asked to be called again
    });
}

namespace {
// The windowless control at a point of a windowed one's client area, or the
// windowed one itself.
TControl* InnermostAt(TWinControl* wc, QPoint local)
{
    if (TGraphicControl* g = wc->ControlAtPos(local, true))
        return g;
    return wc;
}
} // namespace

TControl* TApplication::FindControlAt(QPoint screenPos)
{
    QWidget* widget = QApplication::widgetAt(screenPos);
    if (!widget) {
        // The server names no window of ours there: a title bar or border the
        // manager draws, or a window of the manager's own over ours (some keep
        // invisible resize handles beyond the frame they report). Our own
        // geometry decides: the topmost of our forms whose outer rectangle
        // holds the point, and inside its client area the control there.
        TForm* form = FormFrameAt(screenPos);
        if (!form)
            return nullptr;
        QWidget* window = form->Handle();
        if (!window || !form->ClientRect().contains(screenPos))
            return form;
        const QPoint inWindow = screenPos - form->ClientRect().topLeft();
        widget = window->childAt(inWindow);
        if (!widget)
            widget = window;
    }
    TWinControl* wc = TWinControl::FromWidget(widget);
    return wc ? InnermostAt(wc, wc->ClientWidget()->mapFromGlobal(screenPos)) : nullptr;
}

TControl* TApplication::ControlIn(QWidget* window, QPoint inWindow)
{
    QWidget* widget = window->childAt(inWindow);
    TWinControl* wc = TWinControl::FromWidget(widget ? widget : window);
    return wc ? InnermostAt(wc, wc->ClientWidget()->mapFrom(window, inWindow)) : nullptr;
}

TForm* TApplication::FormFrameAt(QPoint screenPos)
{
    // The window manager draws the frames, so Qt finds no widget over them;
    // the pointer there is over the form the frame belongs to, the topmost
    // one where frames overlap.
    std::vector<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && dynamic_cast<TForm*>(TWinControl::FromWidget(w)))
            shown.push_back(w);
    // Without the manager's word: windows kept on top first, the main form last.
    const auto weight = [](const QWidget* w) {
        auto* f = static_cast<TForm*>(TWinControl::FromWidget(w));
        return (Application && Application->MainForm() == f ? 2 : 0) + (f->FormStyle() == fsStayOnTop ? 0 : 1);
    };
    std::stable_sort(shown.begin(), shown.end(), [&](const QWidget* a, const QWidget* b) { return weight(a) < weight(b); });
    for (QWidget* w : WindowSystem::TopmostFirst(shown)) {
        auto* form = static_cast<TForm*>(TWinControl::FromWidget(w));
        if (form->OuterRect().contains(screenPos))
            return form;
    }
    return nullptr;
}

namespace {
// The control that holds the mouse while a button is down on it.
TControl* CaptureControl()
{
    if (TGraphicControl* g = TWinControl::WindowlessCapture())
        return g;
    TWinControl* wc = TWinControl::FromWidget(QWidget::mouseGrabber());
    if (!wc)
        return nullptr;
    if (TGraphicControl* g = wc->MouseCaptureChild())
        return g;
    return wc;
}
} // namespace

bool TApplication::IdleStep()
{
    FInStep = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FInStep};

    CatchUpActivation();
    TControl* now = ControlUnderPointer();
    TControl* capture = CaptureControl();
    if (now != FMouseControl) {
        TControl* old = FMouseControl;
        FMouseControl = now;
        // While a control holds the capture only it hears of the pointer.
        if (old && (!capture || old == capture))
            old->Perform(CM_MOUSELEAVE);
        if (now && FMouseControl == now && (!capture || now == capture))
            now->Perform(CM_MOUSEENTER);
    }
    bool done = true;
    if (OnIdle) {
        TIdleEvent handler = OnIdle; // the handler may unhook itself
        handler(this, done);
    }
    return done;
}

void TApplication::ControlDestroyed(const TControl* c)
{
    if (FMouseControl == c)
        FMouseControl = nullptr;
    if (c->Parent())
        c->Parent()->ForgetControl(c);
}
