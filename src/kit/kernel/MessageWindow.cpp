/*
 * Keeps a map from the caller's timer numbers to Qt's timer ids, and turns each Qt timer event
 * back into a WM_TIMER message.
 */
#include "MessageWindow.h"

#include "ExceptionGuard.h"
#include "WindowTimer.h"

#include <QTimerEvent>

TMessageWindow::TMessageWindow(TWindowProc proc) : FProc(std::move(proc)) {}

TMessageWindow::~TMessageWindow()
{
    for (const auto& [id, qtId] : FTimers)
        killTimer(qtId);
}

bool TMessageWindow::SetTimer(unsigned id, int milliseconds)
{
    // Without this, restarting a number would leave its old Qt timer running with no entry to stop
    // it by.
    KillTimer(id);
    const int qtId = StartWindowTimer(*this, milliseconds);
    if (qtId == 0)
        return false;
    FTimers[id] = qtId;
    return true;
}

void TMessageWindow::KillTimer(unsigned id)
{
    auto it = FTimers.find(id);
    if (it == FTimers.end())
        return;
    killTimer(it->second);
    FTimers.erase(it);
}

void TMessageWindow::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : FTimers) {
        if (qtId == event->timerId()) {
            TMessage m{WM_TIMER, std::intptr_t(id), 0, 0};
            // The procedure may set or kill timers and so change FTimers, hence the return
            // straight after.
            Guarded([&] { FProc(m); });
            return;
        }
    }
}
