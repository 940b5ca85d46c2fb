#include "Trace.h"

#include <QSet>

// Off by default at every level below warnings, so only a rule turns it on.
Q_LOGGING_CATEGORY(lcTrace, "settings.trace", QtWarningMsg)

void TraceMark(const QString& name)
{
    if (!lcTrace().isDebugEnabled())
        return;
    static QSet<QString> seen;
    if (seen.contains(name))
        return;
    seen.insert(name);
    qCDebug(lcTrace).noquote() << name;
}
