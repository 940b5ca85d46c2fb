// On a Wayland session the program runs through XWayland so that its popups
// open where the page places them, unless the user chose a platform.
#include "kit/platform/SessionPlatform.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QMap>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks which platform a session gets, what is said when no display can be used, and how messages
// are held during the start. The table tests hand in a lookup over a map, so a case sees only the
// variables it lists, whatever the machine running it has set. Two tests touch state of the whole
// process, the real environment and the message handler, and put back what they found so that
// later tests are not affected.
struct SessionCase {
    const char* what;
    QMap<QByteArray, QByteArray> env;
    QString platformOption; // -platform on the command line
    // "xcb" is expected only where either variable tells of Wayland, DISPLAY names a server and
    // neither QT_QPA_PLATFORM nor -platform has named a platform.
    QByteArray expected;
};

TEST(SessionPlatformTest, WaylandSessionsRunThroughXWaylandUnlessTheUserChose)
{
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
        {"-platform on the command line", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "wayland", ""},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A name the case does not list gives a null QByteArray, just as qgetenv does for an unset
        // variable.
        const auto env = [&c](const char* name) { return c.env.value(QByteArray(name)); };
        EXPECT_EQ(PlatformForSession(c.platformOption, env), c.expected);
    }
}

TEST(SessionPlatformTest, ChoiceIsWrittenWhereQtReadsIt)
{
    // Read before anything is changed. The order must match that of the names below, as the two
    // arrays are paired by index.
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
    // A value inherited from the test run would count as the user's choice, and the first call
    // would then leave it alone.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-test");
    qputenv("DISPLAY", ":99");
    ChooseSessionPlatform({});
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb");
    // A choice already made stays.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The display variables still ask for xcb here, so only the value already set can keep it at
    // offscreen.
    ChooseSessionPlatform({});
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "offscreen");

    const char* names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"};
    for (int i = 0; i < 3; ++i) {
        // A null value means the variable was unset, while one set to nothing is empty but not
        // null. Testing for empty instead would lose that difference.
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

struct DisplayCase {
    const char* what;
    QMap<QByteArray, QByteArray> env;
    QString platformOption, displayOption;
    // True where a line must come back; otherwise the line must be empty.
    bool refused;
};

TEST(SessionPlatformTest, NoDisplayIsSaidInOneLineBeforeQtTries)
{
    // The command line wins over the environment: -platform offscreen is accepted although
    // QT_QPA_PLATFORM says xcb. Options after a colon do not count, so
    // "offscreen:configfile=x.json" is still offscreen.
    const std::vector<DisplayCase> cases = {
        {"nothing set", {}, {}, {}, true},
        {"both empty", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, {}, true},
        {"xcb chosen without a display", {{"QT_QPA_PLATFORM", "xcb"}}, {}, {}, true},
        {"-platform xcb without a display", {}, "xcb", {}, true},
        {"wayland chosen without a display", {{"QT_QPA_PLATFORM", "wayland"}}, {}, {}, true},
        {"X display set", {{"DISPLAY", ":0"}}, {}, {}, false},
        {"Wayland display set", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, {}, false},
        {"-display on the command line", {}, {}, ":3", false},
        {"offscreen needs none", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, {}, false},
        {"offscreen with options needs none", {{"QT_QPA_PLATFORM", "offscreen:configfile=x.json"}}, {}, {}, false},
        {"-platform offscreen needs none", {{"QT_QPA_PLATFORM", "xcb"}}, "offscreen", {}, false},
        {"vnc needs none", {}, "vnc", {}, false},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto env = [&c](const char* name) { return c.env.value(QByteArray(name)); };
        const QString line = MissingDisplay(QStringLiteral("Settings"), c.platformOption, c.displayOption, env);
        // The line is printed on failure, which shows what was said in a case that should have
        // been accepted.
        EXPECT_EQ(!line.isEmpty(), c.refused) << qPrintable(line);
        if (c.refused) {
            EXPECT_FALSE(line.contains(QLatin1Char('\n')));
            EXPECT_TRUE(line.startsWith(QLatin1String("Settings: no display")));
            EXPECT_TRUE(line.contains(QLatin1String("DISPLAY=")));
        }
    }
}

TEST(SessionPlatformTest, AnUnopenedDisplayIsNamedWithWhatToDo)
{
    const QString x = UnopenedDisplay(QStringLiteral("Settings"), QStringLiteral("xcb"), QStringLiteral(":42"));
    EXPECT_TRUE(x.startsWith(QLatin1String("Settings: cannot open the X display ':42'"))) << qPrintable(x);
    EXPECT_EQ(UnopenedDisplay(QStringLiteral("Settings"), {}, QStringLiteral(":42")), x); // xcb is Qt's default here
    const QString unset = UnopenedDisplay(QStringLiteral("Settings"), QStringLiteral("xcb"), {});
    EXPECT_TRUE(unset.contains(QLatin1String("DISPLAY is not set"))) << qPrintable(unset);
    // The closing quote in the check matters: the name must appear without its option, since
    // 'wayland:option' would not match.
    const QString w = UnopenedDisplay(QStringLiteral("Settings"), QStringLiteral("wayland:option"), {});
    EXPECT_TRUE(w.contains(QLatin1String("'wayland'"))) << qPrintable(w);
    for (const QString& line : {x, unset, w})
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
}

} // namespace

// A category other than the default one, so the test can tell whether a held message keeps its
// own.
Q_LOGGING_CATEGORY(startTestCategory, "qt.qpa.test")

namespace {

// Kept outside the test because a Qt message handler is a plain function and cannot carry state of
// its own.
QStringList captured;
void Capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    captured << QStringLiteral("%1|%2").arg(QString::fromLatin1(context.category ? context.category : ""), text);
}

// Qt's messages while the application object is made are held back, so a
// failed start prints one line and not the plugin's page; a good start gets
// them all, in order, with their categories.
TEST(SessionPlatformTest, MessagesDuringTheStartAreHeldThenPassedOn)
{
    captured.clear();
    // Installed before the guard is made, so that the messages it passes on arrive in Capture. The
    // inner block ends the guard before the previous handler returns.
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    {
        TPlatformStartGuard guard(QStringLiteral("Settings"), {}, {});
        qWarning("first");
        qCWarning(startTestCategory, "second");
        EXPECT_TRUE(captured.isEmpty());
        guard.Started();
        EXPECT_EQ(captured, (QStringList{"default|first", "qt.qpa.test|second"}));
        qWarning("after");
        // Two held messages and this one make three: after Started() a message goes through at
        // once.
        EXPECT_EQ(captured.size(), 3);
        guard.Started(); // a second call passes nothing on twice
        EXPECT_EQ(captured.size(), 3);
    }
    qInstallMessageHandler(previous);
}

} // namespace
