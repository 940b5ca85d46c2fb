// On Windows the tests run on Qt's windows platform, the one this Qt has (it
// is built without the offscreen platform). Under wine its windows are X
// windows of the display wine was given; Linux's QT_QPA_PLATFORM=offscreen,
// which wine passes on, would find no plugin.
#include "TestPlatform.h"

#include <QByteArray>
#include <QtGlobal>

void UseTestPlatform()
{
    qputenv("QT_QPA_PLATFORM", QByteArray("windows"));
}
