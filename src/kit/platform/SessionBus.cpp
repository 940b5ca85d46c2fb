#include "SessionBus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace {

bool SessionBusThere()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // libdbus takes the user bus at $XDG_RUNTIME_DIR/bus when no address is set.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
        return true;
    return SessionBusOnXDisplay();
}

} // namespace

void PreventSessionBusAutolaunch()
{
    // Without an X display libdbus cannot start a bus: nothing to prevent.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || SessionBusThere())
        return;
    // An address no bus answers at: the lookups fail instead of starting a bus.
    // The program starts no other programs, so no child inherits it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
