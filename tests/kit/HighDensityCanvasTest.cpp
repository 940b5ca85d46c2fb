// The canvas on a surface of two device pixels per pixel: figures cover the same
// pixels as at the ordinary ratio, outlines one pixel (two device pixels) wide,
// and the pixels beneath a control are read in device pixels.
#include "KitTestSupport.h"

namespace {

constexpr TColor kPen = RGBColor(200, 0, 0);
constexpr TColor kBrush = RGBColor(0, 0, 200);

QImage DrawAt(qreal ratio, TBrushStyle brush)
{
    QImage image(qRound(14 * ratio), qRound(14 * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Rgb(clWhite));
    TImageCanvas canvas(image);
    canvas.Pen.Color = kPen;
    canvas.Brush.Color = kBrush;
    canvas.Brush.Style = brush;
    canvas.Rectangle(2, 3, 6, 8);
    canvas.Rectangle(8, 2, 10, 12); // too narrow for an inside
    return image;
}

TEST(HighDensityCanvas, RectangleCoversTheSamePixelsWithAnOutlineTwoDevicePixelsWide)
{
    for (TBrushStyle brush : {bsSolid, bsClear}) {
        SCOPED_TRACE(brush == bsSolid ? "solid brush" : "clear brush");
        const QImage ordinary = DrawAt(1.0, brush);
        const QImage device = DrawAt(2.0, brush);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x)
                for (int d = 0; d < 4; ++d)
                    ASSERT_EQ(device.pixel(2 * x + d % 2, 2 * y + d / 2), ordinary.pixel(x, y)) << "pixel " << x << "," << y;
        EXPECT_EQ(ordinary.pixel(2, 5), Rgb(kPen));
        EXPECT_EQ(ordinary.pixel(3, 5), brush == bsSolid ? Rgb(kBrush) : Rgb(clWhite));
    }
}

TEST(HighDensityCanvas, PixelsBeneathAreTheDevicePixelsUnderTheRectangle)
{
    QImage surface(28, 28, QImage::Format_RGB32);
    surface.setDevicePixelRatio(2.0);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            surface.setPixel(x, y, qRgb(x * 9, y * 9, 77));
    QPainter painter(&surface);
    const TCanvas canvas(painter, &surface, QPoint(1, 1));
    EXPECT_EQ(canvas.PixelRatio(), 2.0);
    const QImage beneath = canvas.PixelsBeneath(QRect(1, 2, 4, 3));
    EXPECT_EQ(beneath.size(), QSize(8, 6));
    EXPECT_EQ(beneath.devicePixelRatio(), 2.0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(beneath.pixel(x, y), surface.pixel(4 + x, 6 + y)) << x << "," << y;
}

} // namespace
