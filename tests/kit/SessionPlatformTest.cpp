// On a Wayland session the program runs through XWayland so that its popups
// open where the page places them, unless the user chose a platform.
#include "kit/SessionPlatform.h"

#include <QByteArray>
#include <QMap>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The environment lists just the variables that are set, the arguments leave out the program name,
// and an empty expected value means that no platform is picked.
struct SessionCase {
    const char* what;
    QMap<QByteArray, QByteArray> env;
    std::vector<const char*> args;
    QByteArray expected;
};

TEST(SessionPlatformTest, WaylandSessionsRunThroughXWaylandUnlessTheUserChose)
{
    // The first four rows show that either sign of Wayland is enough, in any letter case for the
    // session type, provided DISPLAY is not empty. The later rows show what prevents the switch:
    // QT_QPA_PLATFORM, or a platform option in one of its three spellings. "-platformtheme" must
    // not count, so a bare prefix comparison would fail that row.
    const std::vector<SessionCase> cases = {
        {"Wayland session with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, {}, "xcb"},
        {"only the Wayland socket says so", {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}}, {}, "xcb"},
        {"only the session type says so", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, {}, "xcb"},
        {"session type in capitals", {{"XDG_SESSION_TYPE", "Wayland"}, {"DISPLAY", ":0"}}, {}, "xcb"},
        {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, ""},
        {"plain X server, no session type", {{"DISPLAY", ":87"}}, {}, ""},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}}, {}, ""},
        {"empty DISPLAY is no X server", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, {}, ""},
        {"empty WAYLAND_DISPLAY is no Wayland", {{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, ""},
        {"user chose wayland", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {}, ""},
        {"user chose offscreen", {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {}, ""},
        {"-platform on the command line", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {"-platform", "wayland"}, ""},
        {"--platform on the command line", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {"--platform", "wayland"}, ""},
        {"-platform=name", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {"-platform=wayland"}, ""},
        {"an argument that only begins alike", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {"-platformtheme", "kde"}, "xcb"},
        {"the word as a value, not an option", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, {"platform"}, "xcb"},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The program name fills argv[0], as in main. No null pointer closes the list, so the
        // callee has to rely on the count.
        std::vector<const char*> argv = {"Settings"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Lookups go to the row's map instead of the process environment, so the session running
        // the tests has no influence. A name not in the map yields a null array, like qgetenv for
        // an unset variable.
        const auto env = [&c](const char* name) { return c.env.value(QByteArray(name)); };
        EXPECT_EQ(PlatformForSession(int(argv.size()), argv.data(), env), c.expected);
    }
}

TEST(SessionPlatformTest, ChoiceIsWrittenWhereQtReadsIt)
{
    // This test does change the real environment, so the three variables it touches are kept for
    // the end.
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
    // A platform already set in the environment would count as the user's choice and suppress the
    // "xcb" expected below.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    qputenv("DISPLAY", ":99");
    char arg0[] = "Settings";
    char* argv[] = {arg0, nullptr};
    ChooseSessionPlatform(1, argv);
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");
    // A choice already made stays.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ChooseSessionPlatform(1, argv);
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");

    const char* names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
    // Null marks a variable that was unset before, which must be removed rather than set to empty.
    // The checks above use EXPECT, not ASSERT, so a failed one still reaches this loop. The names
    // must stay in the order of the saved values.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

} // namespace
