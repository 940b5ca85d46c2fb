// Canvas calls take corner points: left and top inside the figure, right and
// bottom just outside it, and land on whole pixels.
#include "KitTestSupport.h"

#include <functional>

namespace {

// Three distinct colours, so that a pixel read back tells pen, brush and untouched paper apart. A
// figure drawn in white would count as paper in Picture and Touched.
constexpr TColor kPen = RGBColor(200, 0, 0);
constexpr TColor kBrush = RGBColor(0, 0, 200);
constexpr TColor kPaper = clWhite;

QImage Paper()
{
    // The paper is larger than the biggest figure, whose last pixel is at 11, 10: columns 12 and
    // 13 and rows 11 to 13 stay free to show a pixel drawn too far. RGB32 pixels read back opaque,
    // so they compare directly with the Rgb() values.
    QImage image(14, 14, QImage::Format_RGB32);
    image.fill(Rgb(kPaper));
    return image;
}

// Pixel rows for quick reading in failures: '.' paper, 'P' pen, 'B' brush.
std::string Picture(const QImage& image)
{
    std::string s;
    for (int y = 0; y < image.height(); ++y) {
        s += '\n';
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A '?' is none of the three colours, for instance a blend left by a smoothed edge.
            s += p == Rgb(kPaper) ? '.' : p == Rgb(kPen) ? 'P' : p == Rgb(kBrush) ? 'B' : '?';
        }
    }
    return s;
}

// The smallest rectangle holding every pixel that is not paper.
QRect Touched(const QImage& image)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. If nothing was
    // drawn it is still null at the end, which the test of empty figures checks.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != Rgb(kPaper))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Runs one drawing on fresh paper. The pen and brush colours are set before the callback, so a
// case only has to change what it tests, such as a style. The inner block ends the canvas before
// the image is handed back and read.
QImage Draw(const std::function<void(TCanvas&)>& draw)
{
    QImage image = Paper();
    {
        TImageCanvas canvas(image);
        canvas.Pen.Color = kPen;
        canvas.Brush.Color = kBrush;
        draw(canvas);
    }
    return image;
}

TEST(CanvasTest, RectangleHasThePenOutlineAndTheBrushInside)
{
    // Corners 2, 3 and 6, 8 mean columns 2 to 5 and rows 3 to 7: 4 x 5 pixels, of which the inner
    // 2 x 3 are brush.
    const QImage image = Draw([](TCanvas& c) { c.Rectangle(2, 3, 6, 8); });
    SCOPED_TRACE(Picture(image));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 7;
            const bool edge = inside && (x == 2 || x == 5 || y == 3 || y == 7);
            const QRgb expected = !inside ? Rgb(kPaper) : edge ? Rgb(kPen) : Rgb(kBrush);
            // An assertion here ends the test at the first wrong pixel, where an expectation could
            // report up to 196 of them.
            ASSERT_EQ(image.pixel(x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST(CanvasTest, FillAndPenlessFiguresCoverTheSamePixelsInTheBrushColour)
{
    // The reference is painted by QPainter itself from a position and size, 6 - 2 = 4 wide and 8 -
    // 3 = 5 high. Whole images are compared, so a stray pixel outside the figure fails as well.
    const QImage expected = Draw([](TCanvas& c) {
        c.Painter().fillRect(QRect(2, 3, 4, 5), ToQColor(kBrush));
    });
    struct Case {
        const char* name;
        std::function<void(TCanvas&)> draw;
    } cases[] = {
        {"FillRect", [](TCanvas& c) { c.FillRect(2, 3, 6, 8); }},
        {"Rectangle without pen",
         [](TCanvas& c) {
             // With the pen clear, the brush has to take over the outline's pixels too, not just
             // the inner 2 x 3.
             c.Pen.Style = psClear;
             c.Rectangle(2, 3, 6, 8);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QImage image = Draw(k.draw);
        EXPECT_TRUE(image == expected) << Picture(image);
    }
}

TEST(CanvasTest, EmptyOrClearFiguresDrawNothing)
{
    // Reversed corners are not swapped into order: left 6 with right 2 is an empty figure, not one
    // 4 pixels wide. Equal corners are empty too, even though the pen is solid in those cases.
    struct Case {
        const char* name;
        std::function<void(TCanvas&)> draw;
    } cases[] = {
        {"FillRect reversed", [](TCanvas& c) { c.FillRect(6, 3, 2, 8); }},
        {"Rectangle zero width", [](TCanvas& c) { c.Rectangle(4, 3, 4, 8); }},
        {"Ellipse zero height", [](TCanvas& c) { c.Ellipse(2, 5, 6, 5); }},
        {"FillRect with clear brush",
         [](TCanvas& c) {
             c.Brush.Style = bsClear;
             c.FillRect(2, 3, 6, 8);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QImage image = Draw(k.draw);
        EXPECT_TRUE(Touched(image).isNull()) << Picture(image);
    }
}

// Every figure fills exactly its corner-point box: no pixel outside, and each
// of the four sides reached, with or without a pen.
TEST(CanvasTest, FiguresStayInsideTheirCornerPointsAndReachEverySide)
{
    struct Case {
        const char* name;
        std::function<void(TCanvas&)> draw;
    } figures[] = {
        {"Rectangle", [](TCanvas& c) { c.Rectangle(2, 3, 12, 11); }},
        {"Ellipse", [](TCanvas& c) { c.Ellipse(2, 3, 12, 11); }},
        {"RoundRect", [](TCanvas& c) { c.RoundRect(2, 3, 12, 11, 4, 4); }},
    };
    for (const Case& k : figures) {
        for (TPenStyle pen : {psSolid, psClear}) {
            SCOPED_TRACE(testing::Message() << k.name << (pen == psClear ? " without pen" : " with pen"));
            // The pen style is set inside the callback because Draw makes a new canvas for each
            // picture.
            const QImage image = Draw([&](TCanvas& c) {
                c.Pen.Style = pen;
                k.draw(c);
            });
            // A QRect made from two points includes both, so the outer corner 12, 11 becomes the
            // last pixel 11, 10.
            EXPECT_EQ(Touched(image), QRect(QPoint(2, 3), QPoint(11, 10))) << Picture(image);
            // The centre is brush colour either way.
            EXPECT_EQ(image.pixel(7, 7), Rgb(kBrush)) << Picture(image);
        }
    }
}

TEST(CanvasTest, PixelsBeneathReadsTheSurfaceAtTheCanvasOrigin)
{
    // Each pixel's colour spells its place, red for x * 10 and green for y * 10, so a wrong offset
    // shows up as a wrong colour. The highest value, 190, still fits a colour channel.
    QImage surface(20, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            surface.setPixel(x, y, qRgb(x * 10, y * 10, 0));
    QPainter painter(&surface);
    const TCanvas canvas(painter, &surface, QPoint(5, 6));

    // The rectangle is in canvas coordinates. With the origin at 5, 6 its corner 1, 2 is surface
    // pixel 6, 8, hence 60, 80; its last pixel 3, 2 is surface pixel 9, 10, hence 90, 100.
    const QImage beneath = canvas.PixelsBeneath(QRect(1, 2, 4, 3));
    ASSERT_EQ(beneath.size(), QSize(4, 3));
    EXPECT_EQ(beneath.pixel(0, 0), qRgb(60, 80, 0));
    EXPECT_EQ(beneath.pixel(3, 2), qRgb(90, 100, 0));

    // Past the surface's edge it reads black.
    const QImage edge = canvas.PixelsBeneath(QRect(13, 0, 4, 1));
    // Column 13 + 1 + 5 = 19 is the surface's last one, in row 6. The next pixel would be column
    // 20, the first outside.
    EXPECT_EQ(edge.pixel(1, 0), qRgb(190, 60, 0));
    EXPECT_EQ(edge.pixel(2, 0), qRgb(0, 0, 0));
}

} // namespace
