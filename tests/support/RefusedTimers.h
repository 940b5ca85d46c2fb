// Linked into a test program in place of the kit's StartWindowTimer: while
// refused, every message-window timer fails to start, as when the system has
// none left; otherwise Qt's timer starts as in the program.
#pragma once

void RefuseWindowTimers(bool refuse);
