// On Linux the tests run on Qt's offscreen platform, so real widgets exist
// without a display. A test may name its own offscreen screen
// (offscreen:configfile=...); the key table typed through a real X server asks
// for xcb with SETTINGS_REAL_KEYS.
#include "TestPlatform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <QtGlobal>

void UseTestPlatform()
{
    const bool realX = qEnvironmentVariableIntValue("SETTINGS_REAL_KEYS") == 1;
    if (!realX && !qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

QRect OuterOnScreen(const QWidget* window)
{
    return window->frameGeometry();
}

QRect ClientOnScreenInDevicePixels(const QWidget* window)
{
    const qreal ratio = window->devicePixelRatioF();
    const QRect g = window->geometry();
    return QRect(qRound(g.x() * ratio), qRound(g.y() * ratio), qRound(g.width() * ratio), qRound(g.height() * ratio));
}

void SettleWindowManager()
{
    QCoreApplication::processEvents();
}
