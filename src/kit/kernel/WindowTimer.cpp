/*
 * Starts a repeating timer whose events go to the window itself.
 */
#include "WindowTimer.h"

#include <QObject>

// Qt's default coarse timer may stray 5% from the interval.
int StartWindowTimer(QObject& window, int milliseconds) { return window.startTimer(milliseconds, Qt::PreciseTimer); }
