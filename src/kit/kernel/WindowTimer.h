// Starts the Qt timer behind a message window's numbered timer. It lives in a
// file of its own so that a test program can link its own definition in its
// place, to refuse timers as a system that has none left does.
#pragma once

class QObject;

// Qt's timer id, 0 when no timer could be started.
int StartWindowTimer(QObject& window, int milliseconds);
