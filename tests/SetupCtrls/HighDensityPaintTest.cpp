// Painting for a high-density screen (two device pixels per pixel): circles,
// drawn jumpers and the photograph keep their places and sizes, and are drawn
// in device pixels, not as 2 x 2 blocks of the ordinary picture.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/graphics/Picture.h"
#include "kit/graphics/Bitmap.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

QRgb Rgb(TColor c) { return ToQColor(c).rgb(); }

// How many of the 2 x 2 device-pixel blocks of `logical` (one block per pixel)
// hold more than one colour. A picture drawn at the ordinary ratio and scaled
// up has none.
int MixedBlocks(const QImage& device, const QRect& logical)
{
    int mixed = 0;
    for (int y = logical.top(); y <= logical.bottom(); ++y)
        for (int x = logical.left(); x <= logical.right(); ++x) {
            const QRgb p = device.pixel(2 * x, 2 * y);
            if (device.pixel(2 * x + 1, 2 * y) != p || device.pixel(2 * x, 2 * y + 1) != p ||
                device.pixel(2 * x + 1, 2 * y + 1) != p)
                ++mixed;
        }
    return mixed;
}

// The ordinary picture with every pixel made a 2 x 2 block.
QImage Doubled(const QImage& image)
{
    return image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

class HighDensityCircle : public ::testing::Test {
protected:
    void SetUp() override
    {
        board = std::make_unique<TBoardImage>(nullptr);
        board->SetAutoSize(false);
        board->SetBounds(0, 0, 120, 100);
        QImage photo(120, 100, QImage::Format_RGB32);
        photo.fill(qRgb(30, 90, 40));
        TPicture picture;
        picture.SetGraphic(std::make_unique<TBitmap>(photo));
        board->SetPicture(picture);
        circle = new TBoardHighlight(board.get());
        circle->SetParent(board.get());
        circle->SetBounds(21, 13, 41, 57);
    }

    std::unique_ptr<TBoardImage> board;
    TBoardHighlight* circle = nullptr;
};

TEST_F(HighDensityCircle, LooksAreShadedOverTheDevicePixelsAtTheCirclesPlace)
{
    const QImage device = board->PaintToImage(2.0);
    ASSERT_EQ(device.size(), QSize(240, 200));
    EXPECT_EQ(device.devicePixelRatio(), 2.0);
    // The circle keeps its place and size; its looks hold twice the pixels.
    EXPECT_EQ(circle->BoundsRect(), QRect(21, 13, 41, 57));
    for (const QImage* look : {&circle->NormalImage(), &circle->LitImage(), &circle->BrightImage()}) {
        EXPECT_EQ(look->size(), QSize(82, 114));
        EXPECT_EQ(look->devicePixelRatio(), 2.0);
    }

    // The shading rule worked over the 82 x 114 device-pixel ellipse.
    QImage expected(82, 114, QImage::Format_RGB32);
    expected.fill(qRgb(30, 90, 40));
    TBoardHighlight::ShadeRing(expected, circle->NormalStrength(), circle->RingColor(), false);
    EXPECT_EQ(device.copy(42, 26, 82, 114), expected);
    // Just outside the circle: the photograph, untouched.
    EXPECT_EQ(device.pixel(41, 26 + 57), qRgb(30, 90, 40));
    EXPECT_EQ(device.pixel(42 + 82, 26 + 57), qRgb(30, 90, 40));

    // Not the ordinary look made of 2 x 2 blocks: the ring's shading changes
    // from one device pixel to the next.
    const QImage ordinary = board->PaintToImage(1.0);
    EXPECT_NE(device, Doubled(ordinary));
    EXPECT_GT(MixedBlocks(device, circle->BoundsRect()), 100);
}

TEST_F(HighDensityCircle, LooksAreMadeAgainOnAScreenOfAnotherDensity)
{
    // First shown at the ordinary ratio, then on a high-density screen, then back.
    const QImage ordinary = board->PaintToImage(1.0);
    const QImage ordinaryLook = circle->NormalImage();
    ASSERT_EQ(ordinaryLook.size(), QSize(41, 57));
    const QImage device = board->PaintToImage(2.0);
    EXPECT_EQ(circle->NormalImage().size(), QSize(82, 114));
    EXPECT_EQ(circle->LitImage().devicePixelRatio(), 2.0);
    QImage expected(82, 114, QImage::Format_RGB32);
    expected.fill(qRgb(30, 90, 40));
    TBoardHighlight::ShadeRing(expected, circle->NormalStrength(), circle->RingColor(), false);
    EXPECT_EQ(device.copy(42, 26, 82, 114), expected);
    EXPECT_EQ(board->PaintToImage(1.0), ordinary);
    EXPECT_EQ(circle->NormalImage(), ordinaryLook);
}

TEST_F(HighDensityCircle, BrightLooksWhiteLineIsOneDevicePixelThin)
{
    board->PaintToImage(2.0);
    // Along the middle row the white line along the ring peaks in one device
    // pixel; a look made at the ordinary ratio and doubled would peak in two.
    const QImage& bright = circle->BrightImage();
    const int row = bright.height() / 2;
    int peak = -1, atPeak = 0;
    for (int x = 0; x < bright.width() / 2; ++x) {
        const int blue = qBlue(bright.pixel(x, row)); // the yellow ring has none; white has it all
        if (blue > peak) {
            peak = blue;
            atPeak = 1;
        } else if (blue == peak) {
            ++atPeak;
        }
    }
    EXPECT_GT(peak, 200);
    EXPECT_EQ(atPeak, 1);
}

class HighDensityJumper : public ::testing::Test {
protected:
    static constexpr TColor kParentColor = RGBColor(0, 128, 255);

    void SetUp() override
    {
        parent = std::make_unique<TCustomPanel>(nullptr);
        parent->SetBounds(0, 0, 60, 60);
        parent->SetColor(kParentColor);
        jumper = new TThreeJumper(parent.get());
        jumper->SetParent(parent.get());
        jumper->SetBounds(5, 7, 43, 18);
    }

    std::unique_ptr<TCustomPanel> parent;
    TThreeJumper* jumper = nullptr;
};

TEST_F(HighDensityJumper, SameFiguresSharperEdges)
{
    struct Case {
        TOrientationType orientation;
        QRect bounds;
    };
    // Upright, and turned as the power jumper is: stored 18 wide and 43 high.
    for (const Case& c : {Case{otUp, QRect(5, 7, 43, 18)}, Case{otRight, QRect(5, 7, 18, 43)}}) {
        delete jumper;
        jumper = new TThreeJumper(parent.get());
        jumper->SetParent(parent.get());
        jumper->SetBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
        jumper->SetOrientation(c.orientation);
        const TOrientationType o = c.orientation;
        for (TJumperState s : {jsOpen, jsLeft, jsRight}) {
            jumper->SetJumperState(s);
            const QImage ordinary = parent->PaintToImage(1.0);
            const QImage device = parent->PaintToImage(2.0);
            SCOPED_TRACE(testing::Message() << "orientation " << int(o) << ", state " << int(s));
            EXPECT_EQ(jumper->BoundsRect(), c.bounds); // the stored size holds

            // Drawn without blending: only the jumper's own colours.
            const std::set<QRgb> palette{Rgb(clBtnFace), Rgb(clGray), Rgb(clBlack), Rgb(clYellow), Rgb(clMaroon)};
            const QRect r = jumper->BoundsRect();
            for (int y = 2 * r.top(); y < 2 * (r.bottom() + 1); ++y)
                for (int x = 2 * r.left(); x < 2 * (r.right() + 1); ++x)
                    ASSERT_TRUE(palette.count(device.pixel(x, y))) << x << "," << y;

            // Wherever the ordinary picture is flat (a pixel and its eight
            // neighbours alike), the device picture has that colour in the
            // pixel's whole block: the figures stand where they stood.
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                for (int x = r.left() + 1; x < r.right(); ++x) {
                    const QRgb p = ordinary.pixel(x, y);
                    bool flat = true;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            flat = flat && ordinary.pixel(x + dx, y + dy) == p;
                    if (!flat)
                        continue;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            ASSERT_EQ(device.pixel(2 * x + dx, 2 * y + dy), p) << "pixel " << x << "," << y;
                }

            // The round figures are drawn in device pixels, not as blocks.
            EXPECT_GT(MixedBlocks(device, r), 8);
            // Nothing drawn beside the jumper.
            EXPECT_EQ(device.pixel(2 * r.left() - 1, 2 * r.top() + 9), Rgb(kParentColor));
            EXPECT_EQ(device.pixel(2 * (r.right() + 1), 2 * r.top() + 9), Rgb(kParentColor));
            EXPECT_EQ(device.pixel(2 * r.left() + 9, 2 * (r.bottom() + 1)), Rgb(kParentColor));
        }
    }
}

TEST_F(HighDensityJumper, ShuntOutlineIsOnePixelOfTwoDevicePixelsWithASharpEdge)
{
    jumper->SetJumperState(jsLeft); // the shunt spans (0, 0) to (27, 18)
    const QImage device = parent->PaintToImage(2.0);
    // Along the middle row, across the shunt's right edge (device x 52, 53):
    // maroon, then exactly two black device pixels, then the grey base.
    const int y = 2 * (7 + 9) + 1;
    const int x0 = 2 * 5;
    EXPECT_EQ(device.pixel(x0 + 51, y), Rgb(clMaroon));
    EXPECT_EQ(device.pixel(x0 + 52, y), Rgb(clBlack));
    EXPECT_EQ(device.pixel(x0 + 53, y), Rgb(clBlack));
    EXPECT_EQ(device.pixel(x0 + 54, y), Rgb(clGray));
    // And the left edge: two black device pixels from the jumper's left side.
    EXPECT_EQ(device.pixel(x0 - 1, y), Rgb(kParentColor));
    EXPECT_EQ(device.pixel(x0, y), Rgb(clBlack));
    EXPECT_EQ(device.pixel(x0 + 1, y), Rgb(clBlack));
    EXPECT_EQ(device.pixel(x0 + 2, y), Rgb(clMaroon));
}

TEST(HighDensityPhotograph, StretchedFromThePictureStraightToDevicePixels)
{
    // A picture with detail at every pixel, stretched to twice its size.
    QImage picture(60, 50, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y * 5) % 256, (x * 7 + y * y) % 256));
    TBoardImage board(nullptr);
    board.SetAutoSize(false);
    board.SetBounds(0, 0, 120, 100);
    TPicture p;
    p.SetGraphic(std::make_unique<TBitmap>(picture));
    board.SetPicture(p);
    board.SetStretch(true);

    const QImage device = board.PaintToImage(2.0);
    ASSERT_EQ(device.size(), QSize(240, 200));

    // What the picture looks like stretched to 240 x 200 in one step, and what
    // the ordinary 120 x 100 painting looks like scaled up.
    QImage direct(240, 200, QImage::Format_RGB32);
    {
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(direct.rect(), picture);
    }
    const QImage upscaled = Doubled(board.PaintToImage(1.0));
    const auto distance = [&](const QImage& other) {
        long long sum = 0;
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x) {
                const QRgb a = device.pixel(x, y), b = other.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        return sum;
    };
    EXPECT_LE(distance(direct), 240 * 200) << "more than one level per pixel away from the one-step stretch";
    EXPECT_GT(distance(upscaled), 10 * distance(direct) + 1);
}

} // namespace
