// Builds without X11: no X display to find a session bus on. Where such a
// build still runs with DISPLAY set, the address and the user bus are looked
// for as everywhere (SessionBus.cpp).
#include "SessionBus.h"

bool SessionBusOnXDisplay()
{
    return false;
}
