// The clock that every wait for a window manager counts on: how long ago a
// report came, and a call a moment from now. The program's own waits are
// named where they are used; the tests' scripted window system brings a clock
// of its own, moved on by the test, so that no test of the forms waits on the
// wall clock.
#pragma once

#include <QtGlobal>

#include <functional>

class QObject;

namespace ManagerClock {
// Milliseconds on a steady clock, from some moment before the first call.
qint64 Now();
// Calls `call` once, `ms` milliseconds from now (after the events at hand for
// 0), unless `context` is gone by then.
void After(int ms, QObject* context, std::function<void()> call);
} // namespace ManagerClock
