// A hidden window of one's own with numbered timers: each timer message goes to
// the window procedure on the GUI thread.
#pragma once

#include "Types.h"

#include <QObject>
#include <map>

class TMessageWindow : public QObject {
public:
    using TWindowProc = std::function<void(TMessage&)>;
    explicit TMessageWindow(TWindowProc proc);
    ~TMessageWindow() override;

    // Starts or restarts timer `id`; false when the system refuses a timer.
    bool SetTimer(unsigned id, int milliseconds);
    void KillTimer(unsigned id);
    bool TimerRunning(unsigned id) const { return FTimers.count(id) != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    TWindowProc FProc;
    std::map<unsigned, int> FTimers; // our number -> Qt's timer id
};
