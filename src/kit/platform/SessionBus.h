// Keeps the program from starting a session bus of its own. Qt looks for the
// session bus when a screen reader could be listening (the AT-SPI bridge) and
// when a menu bar is made (a global menu). Where there is no session bus (an
// ssh session, a bare X server), libdbus would start one for the X display,
// through dbus-launch, and that bus and its launcher would outlive the program
// until the X server ends.
#pragma once

// Call this once the application object exists and before any widget: when no
// bus is there to be found (no DBUS_SESSION_BUS_ADDRESS, no user bus in
// XDG_RUNTIME_DIR, none registered on the X display), the lookups fail at once
// instead; nothing is started. Where a bus exists, screen readers reach the
// program through it as before.
void PreventSessionBusAutolaunch();

// Whether dbus-launch registered a session bus for this user on the X display
// the program runs on. Answered by the platform's own file: SessionBus_X11.cpp
// asks the X server, SessionBus_Qt.cpp (builds without X11) says no.
bool SessionBusOnXDisplay();
