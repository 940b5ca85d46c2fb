// Where no session bus exists, Qt's lookups of it must fail rather than let
// libdbus start one for the X display; where one exists, it stays in reach.
#include "kit/platform/SessionBus.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include <gtest/gtest.h>

namespace {

// SetUp and TearDown match saved values to these names by position, so a variable that a test
// changes must be listed here to be restored.
const char* const Names[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY"};

class SessionBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : Names)
            saved.push_back(qgetenv(name));
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT in the test body too, so later tests in the process see the
        // original environment.
        for (std::size_t i = 0; i < saved.size(); ++i)
            Set(Names[i], saved[i]);
    }
    static void Set(const char* name, const QByteArray& value)
    {
        // A null array means the variable was not set and an empty one means it was set to
        // nothing; qgetenv makes the same distinction, so saved values go back exactly.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    std::vector<QByteArray> saved;
};

// A null address, display or expected value stands for an unset variable.
struct BusCase {
    const char* what;
    QByteArray address, display;
    bool runtimeBus; // a user bus socket in XDG_RUNTIME_DIR
    QByteArray expected;
};

TEST_F(SessionBusTest, OnlyAMissingBusIsKeptFromStarting)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const std::vector<BusCase> cases = {
        {"no bus on an X display: lookups fail at once", {}, ":150", false, "disabled:"},
        {"a bus address is kept", "unix:path=/run/user/0/bus", ":150", false, "unix:path=/run/user/0/bus"},
        {"the user bus in XDG_RUNTIME_DIR is left to libdbus", {}, ":150", true, QByteArray()},
        {"no X display: libdbus cannot start a bus anyway", {}, QByteArray(), false, QByteArray()},
    };
    for (const BusCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory is shared by all rows, so a file left by an earlier row must go first.
        QFile::remove(runtime.filePath(QStringLiteral("bus")));
        if (c.runtimeBus) {
            // An ordinary empty file is enough for the row to count as having a user bus; nothing
            // listens on it.
            QFile bus(runtime.filePath(QStringLiteral("bus")));
            ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
        }
        Set("DBUS_SESSION_BUS_ADDRESS", c.address);
        Set("DISPLAY", c.display);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        PreventSessionBusAutolaunch();
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), c.expected);
        // QByteArray treats null and empty as equal, so the comparison above cannot tell an unset
        // address from an empty one; this line does.
        EXPECT_EQ(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), !c.expected.isNull());
    }
}

} // namespace
