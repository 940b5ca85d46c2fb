// The page was laid out with a main-window font of 13 pixels of text height at
// 96 pixels per inch; the free fonts standing in for the page's fonts must keep
// that height.
#include "app/Fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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

// The page font names its installed stand-in directly, so Qt never searches
// for the Windows name; what it draws is what the substitution draws.
TEST(FontsTest, PageFontNamesTheInstalledSubstituteAndDrawsTheSame)
{
    InstallFontSubstitutions();
    const QFont page = PageFont();
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("MS Sans Serif")).contains(page.family()))
        << page.family().toStdString();
    EXPECT_TRUE(QFontDatabase::families().contains(page.family(), Qt::CaseInsensitive));
    QFont byName(QStringLiteral("MS Sans Serif"));
    byName.setPixelSize(11);
    EXPECT_EQ(QFontInfo(page).family(), QFontInfo(byName).family());
    EXPECT_EQ(QFontInfo(page).styleName(), QFontInfo(byName).styleName());
    const auto draw = [](const QFont& font) {
        QImage image(160, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(2, 12, QStringLiteral("&File 0 to 10V VUSB"));
        return image;
    };
    EXPECT_EQ(draw(page), draw(byName));
    // A name with no installed substitute stays as it is.
    EXPECT_EQ(InstalledFamily(QStringLiteral("No Such Family 7")), QStringLiteral("No Such Family 7"));
}

// Every font the page names, as the page sizes it, is drawn by an installed
// DejaVu face of the intended pixel size, and bold text by the real bold face
// rather than an emboldened regular one.
TEST(FontsTest, PageFontsResolveToDejaVuWithTheirSizeAndWeight)
{
    InstallFontSubstitutions();
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96.0);
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"))) << "fonts-dejavu-core is not installed";
    struct FontCase {
        const char* where;
        const char* family;
        int points; // 0: the size is given in pixels
        int pixels;
        bool bold;
        int expectedPixels;
    };
    const FontCase cases[] = {
        {"main window", "MS Sans Serif", 0, 11, false, 11},
        {"title label", "Tahoma", 18, 0, true, 24},
        {"help heading line", "Verdana", 12, 0, true, 16},
        {"help text heading", "Verdana", 16, 0, true, 21},
        {"help text body", "Verdana", 12, 0, false, 16},
        {"installed-cards list", "Tahoma", 10, 0, true, 13},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.where);
        QFont font{QString::fromLatin1(c.family)};
        if (c.points)
            font.setPointSize(c.points);
        else
            font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(info.pixelSize(), c.expectedPixels);
        EXPECT_EQ(info.bold(), c.bold);
        EXPECT_EQ(info.styleName(), c.bold ? QStringLiteral("Bold") : QStringLiteral("Book"));
    }
}

} // namespace
