#include "Trace.h"

#include <QCoreApplication>
#include <QSet>
#include <chrono>
#include <cstdio>

bool TraceMark(const QString& name)
{
    static const bool enabled = qEnvironmentVariableIsSet("SETTINGS_TRACE");
    if (!enabled)
        return false;
    static QSet<QString> seen;
    if (seen.contains(name))
        return false;
    seen.insert(name);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "trace %s %lld\n", qPrintable(name),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
    if (qEnvironmentVariable("SETTINGS_TRACE") != name)
        return false;
    // exit rather than quit: quit asks every window to close, and one that
    // hides on close would cancel it.
    QCoreApplication::exit(0);
    return true;
}
