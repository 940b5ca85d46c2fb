// Linux and its kin: Qt picks the platform plugin from the session it is
// started in (xcb on X11, wayland on a Wayland session).
#include "SessionPlatform.h"

QByteArray NativePlatform()
{
    return {};
}
