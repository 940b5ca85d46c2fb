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
