/*
 * Decides from the environment and the command line whether to ask Qt for X11, then hands the
 * choice over through QT_QPA_PLATFORM, which Qt reads when the application object is built.
 */
#include "SessionPlatform.h"

#include <cstring>

namespace {
bool NamesPlatform(const char* arg)
{
    // Qt takes "-platform name", "--platform name" and the "=" forms alike.
    for (const char* option : {"-platform", "--platform"}) {
        const size_t n = std::strlen(option);
        // The character after the option must end it or be "=", so "-platform=xcb" matches and
        // "-platformtheme" does not.
        if (std::strncmp(arg, option, n) == 0 && (arg[n] == '\0' || arg[n] == '='))
            return true;
    }
    return false;
}
} // namespace

QByteArray PlatformForSession(int argc, const char* const* argv, const EnvironmentLookup& env)
{
    if (!env("QT_QPA_PLATFORM").isEmpty())
        return {};
    for (int i = 1; i < argc; ++i)
        if (argv[i] && NamesPlatform(argv[i]))
            return {};
    const bool wayland = !env("WAYLAND_DISPLAY").isEmpty() || env("XDG_SESSION_TYPE").toLower() == "wayland";
    if (!wayland || env("DISPLAY").isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

void ChooseSessionPlatform(int argc, char** argv)
{
    const QByteArray platform = PlatformForSession(argc, argv, [](const char* name) { return qgetenv(name); });
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}
