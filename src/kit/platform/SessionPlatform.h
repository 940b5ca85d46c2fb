// Which Qt platform plugin the program starts on, and a plain answer when
// there is no display to start on.
//
// Popups open where the page places them, in screen coordinates. A native
// Wayland client cannot place its own windows, so on a Wayland session the
// program asks for the X11 plugin and runs through XWayland, unless the user
// has chosen a platform (QT_QPA_PLATFORM or -platform on the command line) or
// there is no X server to reach.
//
// Without a display Qt prints a page of plugin messages and aborts. The
// program says instead, in one line, what is missing and what to do, and
// exits with status 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

using EnvironmentLookup = std::function<QByteArray(const char* name)>;

// The platform plugin Qt starts on when none is chosen, where that is fixed
// by the system the program was built for ("windows"); empty where Qt picks it
// from the session (xcb or wayland). Answered by the system's own file:
// SessionPlatform_Posix.cpp, SessionPlatform_Win.cpp.
QByteArray NativePlatform();

// The plugin to ask for, or an empty array to leave Qt its own choice (always
// so where the system fixes the plugin).
// platformOption is the -platform value from the command line, if any.
QByteArray PlatformForSession(const QString& platformOption, const EnvironmentLookup& env);

// Applies that choice to this process; call before the application object exists.
void ChooseSessionPlatform(const QString& platformOption);

// The one line to print when the program cannot have found a display: no
// platform chosen that needs none (nor one the system fixes, as Windows'),
// no -display, and neither DISPLAY nor WAYLAND_DISPLAY set. Empty when a start
// is worth trying.
QString MissingDisplay(const QString& program, const QString& platformOption, const QString& displayOption,
                       const EnvironmentLookup& env);

// The line to print when the platform plugin failed to start (a display that
// cannot be opened), from the plugin Qt tried and the display it was given.
QString UnopenedDisplay(const QString& program, const QString& platform, const QString& display);

// Lives across the construction of the application object. Qt's messages
// meanwhile are held back; if the platform plugin cannot start, the held
// messages are dropped, UnopenedDisplay's line is printed and the process
// exits with 1 instead of aborting. Once the application object exists,
// Started() passes the held messages on as they would have come.
class TPlatformStartGuard {
public:
    TPlatformStartGuard(const QString& program, const QString& platformOption, const QString& displayOption);
    ~TPlatformStartGuard();
    void Started();

    TPlatformStartGuard(const TPlatformStartGuard&) = delete;
    TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;
};
