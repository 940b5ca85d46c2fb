// What screen readers see of our controls. Windowed controls are Qt widgets and
// have Qt's own accessible interfaces; a windowless control has none, so the
// interface of its parent's host widget lists it as a child, with the role,
// name and state the control gives (TGraphicControl::AccessibleRole...).
#pragma once

#include <QAccessible>

class TGraphicControl;

// Makes the host widgets' interfaces list their windowless children. Safe to
// call more than once.
void InstallWindowlessAccessibility();
// The interface of a windowless control, made when first asked for; null for a
// control without a role.
QAccessibleInterface* WindowlessAccessible(TGraphicControl* control);
// Sends a screen-reader event for the control while a screen reader listens.
void NotifyWindowlessAccessible(TGraphicControl* control, QAccessible::Event event);
// The control is going: its interface goes with it.
void ForgetWindowlessAccessible(TGraphicControl* control);

// Qt looks for the session bus when a screen reader could be listening (the
// AT-SPI bridge) and when a menu bar is made (a global menu). Where there is
// no session bus (an ssh session, a bare X server), libdbus would start one
// for the X display, through dbus-launch, and that bus and its launcher would
// outlive the program until the X server ends. Call this once the application
// object exists and before any widget: when no bus is there to be found (no
// DBUS_SESSION_BUS_ADDRESS, no user bus in XDG_RUNTIME_DIR, none registered on
// the X display), the lookups fail at once instead; nothing is started. Where
// a bus exists, screen readers reach the program through it as before.
void PreventSessionBusAutolaunch();
