// Every test program runs inside one QApplication on Qt's offscreen platform,
// so real widgets exist without a display.
#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
QtMessageHandler defaultHandler = nullptr;

// The offscreen platform reports every window operation it cannot do (raise,
// keyboard grab...); those lines only bury the test output.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (defaultHandler)
        defaultHandler(type, context, message);
}
} // namespace

int main(int argc, char** argv)
{
    defaultHandler = qInstallMessageHandler(QuietOffscreenNotes);
    // A test may name its own offscreen screen (offscreen:configfile=...); the
    // key table typed through a real X server asks for xcb with SETTINGS_REAL_KEYS.
    const bool realX = qEnvironmentVariableIntValue("SETTINGS_REAL_KEYS") == 1;
    if (!realX && !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
