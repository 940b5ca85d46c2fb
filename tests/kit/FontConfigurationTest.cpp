// The font configuration read ahead on its own thread: however the program
// ends the wait (once, twice, or only as the reader goes), the thread is
// joined exactly once and the program goes on.
#include "kit/platform/FontConfiguration.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

TEST(FontConfiguration, WaitedOnceTwiceOrNeverTheReadingEndsCleanly)
{
    { TFontConfigurationLoad leftToTheEnd; }
    {
        TFontConfigurationLoad waitedTwice;
        waitedTwice.Wait();
        waitedTwice.Wait();
    }
    TFontConfigurationLoad waited;
    waited.Wait();
    // The configuration read is the one the fonts come from.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family(), QStringLiteral("DejaVu Sans"));
}
