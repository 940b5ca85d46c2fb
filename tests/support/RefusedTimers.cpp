/*
 * Starts precise Qt timers, or while a flag is set returns 0, startTimer's own failure value.
 */
#include "RefusedTimers.h"

#include "kit/kernel/WindowTimer.h"

#include <QObject>

namespace {
bool refused = false;
}

void RefuseWindowTimers(bool refuse) { refused = refuse; }

int StartWindowTimer(QObject& window, int milliseconds)
{
    return refused ? 0 : window.startTimer(milliseconds, Qt::PreciseTimer);
}
