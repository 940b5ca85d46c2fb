// Every test program runs inside one QApplication, on the platform
// UseTestPlatform picks (offscreen on Linux, so real widgets exist without a
// display).
#include "TestPlatform.h"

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
    UseTestPlatform();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
