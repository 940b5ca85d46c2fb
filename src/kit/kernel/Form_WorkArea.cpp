// alClient on a top-level form: while shown and not minimised it fills the
// work area of its screen, whatever the window manager or the user did to it,
// and follows a change of that screen's size or work area.
#include "Form.h"

#include "ExceptionGuard.h"
#include "ManagerClock.h"
#include "ManagerWaits.h"
#include "WindowSystem.h"

#include <QScreen>
#include <QWindow>

void TForm::WatchScreen()
{
    if (Align() != alClient || Parent() || FScreenWatch || !FWindow->windowHandle())
        return;
    FScreenWatch = new QObject;
    const auto follow = [this](QScreen* screen) {
        for (auto* c : FScreenWatch->findChildren<QObject*>())
            delete c;
        if (!screen)
            return;
        auto* hook = new QObject(FScreenWatch);
        QObject::connect(screen, &QScreen::availableGeometryChanged, hook, [this] { ScheduleFillWorkArea(); });
        QObject::connect(screen, &QScreen::geometryChanged, hook, [this] { ScheduleFillWorkArea(); });
        ScheduleFillWorkArea();
    };
    QObject::connect(FWindow->windowHandle(), &QWindow::screenChanged, FScreenWatch, follow);
    follow(FWindow->windowHandle()->screen());
}

void TForm::ScheduleFillWorkArea(int delayMs)
{
    if (Align() != alClient || Parent())
        return;
    // After the events at hand: a restore comes as a state change and then a
    // new geometry, and only the last word counts. A step already due sooner
    // stays; one due later gives way, and its call finds itself outdated.
    const qint64 due = ManagerClock::Now() + delayMs;
    if (FFillDue && *FFillDue <= due)
        return;
    FFillDue = due;
    ManagerClock::After(delayMs, FClient, [this, due] {
        if (FFillDue != due)
            return;
        FFillDue.reset();
        Guarded([this] { FillWorkArea(); });
    });
}

void TForm::FillWorkArea()
{
    if (Align() != alClient || Parent() || !Visible() || !FWindow->isVisible() || FWindow->isMinimized())
        return;
    QScreen* screen = FWindow->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A maximised window is the manager's to fill; without a manager nobody
    // does it but us. (Moved out of that state, by a pager or the user, it is
    // filled again below: the move is a change that lets it be asked again.)
    // One a pager moved off the area while the manager kept the state is
    // taken out of it once it is still off a moment later (a manager
    // maximising a window sizes it a moment after it says so), and then
    // filled as any other.
    if (ManagerSized()) {
        if (!OuterRect().contains(area))
            ManagerClock::After(ManagerWaits::FillLookAgainMs, FClient, [this] {
                Guarded([this] {
                    QScreen* now = FWindow->screen();
                    // Not moved off: sized by the manager, or still to be (its
                    // client lies within the area).
                    const QRect area = now ? now->availableGeometry() : QRect();
                    if (!ManagerSized() || !now || OuterRect().contains(area) || area.contains(ClientRect()))
                        return;
                    FWindow->setWindowState(FWindow->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
                    ScheduleFillWorkArea();
                });
            });
        return;
    }
    if (OuterRect() == area) {
        FFillsUnanswered = 0;
        return;
    }
    // The user drags the window by its frame: the manager moves and sizes it
    // until the button is let go, and the work area is asked for again then.
    if (WindowSystem::PointerButtonDown()) {
        ScheduleFillWorkArea(ManagerWaits::FillWhileButtonDownMs);
        return;
    }
    // A manager that will not give the whole work area is asked a few times,
    // not for ever; a later change of the window is asked about again.
    if (FFillsUnanswered >= ManagerWaits::FillRequestsUnanswered)
        return;
    ++FFillsUnanswered;
    if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        FWindow->setWindowState(FWindow->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    SetBounds(area.left(), area.top(), area.width(), area.height());
    PushBoundsToWindow();
    // Looked at again in a moment: a manager still busy with the user's drag
    // as the button was let go may not have taken the request.
    ScheduleFillWorkArea(ManagerWaits::FillLookAgainMs);
}
