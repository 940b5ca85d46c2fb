// On Windows the tests run on Qt's windows platform, the one this Qt has (it
// is built without the offscreen platform). Under wine its windows are X
// windows of the display wine was given; Linux's QT_QPA_PLATFORM=offscreen,
// which wine passes on, would find no plugin.
#include "TestPlatform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QtGlobal>

#include <windows.h>

void UseTestPlatform()
{
    qputenv("QT_QPA_PLATFORM", QByteArray("windows"));
}

QRect OuterOnScreen(const QWidget* window)
{
    RECT r{};
    if (!GetWindowRect(reinterpret_cast<HWND>(window->winId()), &r))
        return {};
    // Device pixels to Qt's: the tests run at one device pixel per pixel,
    // or at the ratio QT_SCALE_FACTOR gives.
    const qreal ratio = window->devicePixelRatioF();
    return QRect(QPoint(qRound(r.left / ratio), qRound(r.top / ratio)),
                 QPoint(qRound(r.right / ratio) - 1, qRound(r.bottom / ratio) - 1));
}

QRect ClientOnScreenInDevicePixels(const QWidget* window)
{
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    RECT r{};
    POINT corner{0, 0};
    if (!GetClientRect(hwnd, &r) || !ClientToScreen(hwnd, &corner))
        return {};
    return QRect(int(corner.x), int(corner.y), int(r.right), int(r.bottom));
}

void SettleWindowManager()
{
    // Long enough for openbox on a loaded machine to answer an iconify or
    // focus a new window;
    // events are handled meanwhile, as a test's own wait would.
    const QDeadlineTimer settled(500);
    while (!settled.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(settled.remainingTime()));
}
