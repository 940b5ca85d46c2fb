// Windows: one platform plugin, which needs no display named; DISPLAY or
// WAYLAND_DISPLAY in the environment (wine passes its own on) change nothing.
#include "SessionPlatform.h"

QByteArray NativePlatform()
{
    return QByteArrayLiteral("windows");
}
