// The desktop's icons are made from the program's own icon (tools/make_desktop_icons):
// each committed file must still show that icon, pixel for pixel, so a changed icon
// cannot leave stale desktop icons behind.
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace {

const QString kHicolor = QStringLiteral(ASSETS_DIR "/../data/icons/hicolor");
const QString kName = QStringLiteral("com.kx3300.Settings");

// Both sides of each comparison are brought to ARGB32, so equal pixels have equal values whatever
// format the file's reader chose. A missing file gives a null image, which has no 32 x 32 size.
QImage appIcon() { return QImage(QStringLiteral(ASSETS_DIR "/icon.ico")).convertToFormat(QImage::Format_ARGB32); }

// Same colour where opaque, clear where clear.
bool samePixel(QRgb a, QRgb b) { return qAlpha(a) == 0 ? qAlpha(b) == 0 : a == b; }

TEST(DesktopIcons, EnlargedIconsRepeatEveryPixelAsASquareBlock)
{
    const QImage icon = appIcon();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (int size : {32, 64, 128, 256}) {
        // Adds the size to each failure message, since the same checks run for four files.
        SCOPED_TRACE(size);
        const QImage png = QImage(kHicolor + QStringLiteral("/%1x%1/apps/").arg(size) + kName + QStringLiteral(".png"))
                               .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(png.size(), QSize(size, size));
        // Each icon pixel becomes a square of this many pixels a side. At 256 it is 8, so pixel
        // (17, 9) must match icon pixel (2, 1).
        const int block = size / 32;
        // Counts all mismatches but reports only the first three by position, so a stale file does
        // not flood the log.
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (!samePixel(png.pixel(x, y), icon.pixel(x / block, y / block)) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DesktopIcons, SmallIconIsTheIconReducedWithItsShape)
{
    const QImage icon = appIcon();
    const QImage png = QImage(kHicolor + QStringLiteral("/16x16/apps/") + kName + QStringLiteral(".png"))
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(png.size(), QSize(16, 16));
    // Each pixel stands for a 2 x 2 block: clear where the whole block is, solid
    // where the whole block is, and of the block's mean colour when solid.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Sums over the four pixels of a block. An alpha sum of 0 means wholly clear and 1020
            // wholly solid; blocks in between are not checked, as their look depends on how the
            // edge was reduced.
            int alpha = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const QRgb c = icon.pixel(2 * x + dx, 2 * y + dy);
                    alpha += qAlpha(c), r += qRed(c), g += qGreen(c), b += qBlue(c);
                }
            const QRgb seen = png.pixel(x, y);
            if (alpha == 0) {
                EXPECT_EQ(qAlpha(seen), 0) << x << "," << y;
            }
            if (alpha == 4 * 255) {
                EXPECT_EQ(qAlpha(seen), 255) << x << "," << y;
                // The tolerance absorbs rounding. Reds of 200, 200, 200 and 203 sum to 803, the
                // division gives 200, and 198 to 202 pass.
                EXPECT_NEAR(qRed(seen), r / 4, 2) << x << "," << y;
                EXPECT_NEAR(qGreen(seen), g / 4, 2) << x << "," << y;
                EXPECT_NEAR(qBlue(seen), b / 4, 2) << x << "," << y;
            }
        }
}

TEST(DesktopIcons, ScalableIconCoversExactlyTheOpaquePixels)
{
    const QImage icon = appIcon();
    QFile f(kHicolor + QStringLiteral("/scalable/apps/") + kName + QStringLiteral(".svg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString svg = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 32 32\"")));
    QImage drawn(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    drawn.fill(Qt::transparent);
    int covered[32][32] = {};
    // Accepts only runs one pixel high with whole coordinates and a lower-case six-digit colour,
    // the form that can be compared pixel by pixel.
    static const QRegularExpression rect(
        QStringLiteral("<rect x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" height=\"1\" fill=\"(#[0-9a-f]{6})\"/>"));
    int rects = 0;
    for (auto it = rect.globalMatch(svg); it.hasNext();) {
        const auto m = it.next();
        ++rects;
        const int x0 = m.captured(1).toInt(), y = m.captured(2).toInt(), w = m.captured(3).toInt();
        // Must come before the writes below, which index covered directly. The pattern admits no
        // minus sign, so only the upper bounds need a check.
        ASSERT_LE(x0 + w, 32);
        ASSERT_LT(y, 32);
        for (int x = x0; x < x0 + w; ++x) {
            drawn.setPixel(x, y, QColor(m.captured(4)).rgba());
            // A count and not a flag, so that overlapping rectangles show up as 2.
            ++covered[y][x];
        }
    }
    // Rectangles the pattern does not match would be skipped silently; comparing with the plain
    // count of tags exposes them.
    EXPECT_EQ(svg.count(QStringLiteral("<rect")), rects) << "a rectangle of another form";
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb want = icon.pixel(x, y);
            EXPECT_EQ(covered[y][x], qAlpha(want) ? 1 : 0) << x << "," << y;
            if (qAlpha(want)) {
                EXPECT_EQ(drawn.pixel(x, y), want) << x << "," << y;
            }
        }
}

} // namespace
