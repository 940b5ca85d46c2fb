// Which Qt platform plugin the program starts on.
//
// Popups open where the page places them, in screen coordinates. A native
// Wayland client cannot place its own windows, so on a Wayland session the
// program asks for the X11 plugin and runs through XWayland, unless the user
// has chosen a platform (QT_QPA_PLATFORM or -platform on the command line) or
// there is no X server to reach.
#pragma once

#include <QByteArray>
#include <functional>

using EnvironmentLookup = std::function<QByteArray(const char* name)>;

// The plugin to ask for, or an empty array to leave Qt its own choice.
QByteArray PlatformForSession(int argc, const char* const* argv, const EnvironmentLookup& env);

// Applies that choice to this process; call before the application object exists.
void ChooseSessionPlatform(int argc, char** argv);
