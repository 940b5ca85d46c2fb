// The page was laid out with a main-window font of 13 pixels of text height at
// 96 pixels per inch; the free fonts standing in for the page's fonts must keep
// that height.
#include "kit/Fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(FontsTest, PageFontKeepsThirteenPixelsOfTextHeight)
{
    InstallFontSubstitutions();
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
    const QFont font = PageFont();
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(QFontMetrics(font).height(), 13) << "drawn with " << QFontInfo(font).family().toStdString();
}

TEST(FontsTest, PageFontsAreReplacedByInstalledFreeFonts)
{
    InstallFontSubstitutions();
    for (const char* family : {"MS Sans Serif", "Tahoma", "Verdana"}) {
        SCOPED_TRACE(family);
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(11);
        const QString used = QFontInfo(font).family();
        EXPECT_TRUE(used.startsWith("DejaVu") || used.startsWith("Liberation")) << used.toStdString();
        EXPECT_TRUE(QFont::substitutes(QString::fromLatin1(family)).contains(used, Qt::CaseInsensitive))
            << used.toStdString() << " not in " << QFont::substitutes(QString::fromLatin1(family)).join(", ").toStdString();
    }
}

} // namespace
