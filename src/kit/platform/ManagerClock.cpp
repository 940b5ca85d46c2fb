/*
 * Serves both waits from Qt: a steady elapsed timer and the event loop's single shots.
 */
#include "ManagerClock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace ManagerClock {

qint64 Now()
{
    // The first call starts it, so counting begins near 0.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

void After(int ms, QObject* context, std::function<void()> call)
{
    QTimer::singleShot(ms, context, std::move(call));
}

} // namespace ManagerClock
