#include "Trace.h"

#include <QCoreApplication>
#include <QSet>
#include <chrono>
#include <cstdio>

void TraceMark(const QString& name)
{
    static const bool enabled = qEnvironmentVariableIsSet("SETTINGS_TRACE");
    if (!enabled)
        return;
    static QSet<QString> seen;
    if (seen.contains(name))
        return;
    seen.insert(name);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "trace %s %lld\n", qPrintable(name),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
    if (qEnvironmentVariable("SETTINGS_TRACE") == name)
        QCoreApplication::exit(0); // exit, not quit: a window that hides on close must not cancel it
}
