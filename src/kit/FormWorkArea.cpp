// alClient on a top-level form: while shown and not minimised it fills the
// work area of its screen, whatever the window manager or the user did to it,
// and follows a change of that screen's size or work area.
#include "Form.h"

#include "ExceptionGuard.h"
#include "WindowSystem.h"

#include <QScreen>
#include <QTimer>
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

void TForm::ScheduleFillWorkArea()
{
    if (Align() != alClient || Parent() || FFillPending)
        return;
    // After the events at hand: a restore comes as a state change and then a
    // new geometry, and only the last word counts.
    FFillPending = true;
    QTimer::singleShot(0, FClient, [this] {
        FFillPending = false;
        Guarded([this] { FillWorkArea(); });
    });
}

void TForm::FillWorkArea()
{
    if (Align() != alClient || Parent() || !Visible() || !FWindow->isVisible() || FWindow->isMinimized())
        return;
    // A maximised window is the manager's to fill; without a manager nobody
    // does it but us.
    if ((FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && WindowSystem::ManagerRunning())
        return;
    QScreen* screen = FWindow->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect outer = OuterRect();
    if (outer == area) {
        FFillTries = 0;
        return;
    }
    // A manager that will not give the whole work area is asked a few times
    // in a row, not for ever; a later change is asked about again.
    if (FFillClock.isValid() && FFillClock.elapsed() > 1000)
        FFillTries = 0;
    if (FFillTries >= 3)
        return;
    ++FFillTries;
    FFillClock.start();
    if (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        FWindow->setWindowState(FWindow->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    SetBounds(area.left(), area.top(), area.width(), area.height());
    PushBoundsToWindow();
}

