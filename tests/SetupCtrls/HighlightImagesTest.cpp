// The three looks of a highlight circle, shaded over the photograph beneath it,
// and which of them the circle shows.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "kit/graphics/Picture.h"
#include "kit/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Channels {
    int r, g, b;
};

::testing::AssertionResult PixelIs(const QImage& image, int row, int col, Channels want)
{
    if (image.isNull() || col >= image.width() || row >= image.height())
        return ::testing::AssertionFailure() << "no pixel at row " << row << ", col " << col;
    const QRgb p = image.pixel(col, row);
    if (qRed(p) == want.r && qGreen(p) == want.g && qBlue(p) == want.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << ", col " << col << ": (" << qRed(p) << ", " << qGreen(p)
                                         << ", " << qBlue(p) << "), want (" << want.r << ", " << want.g << ", "
                                         << want.b << ")";
}

// A board image panel showing one uniform colour, with circles on it. The
// photograph colour (102, 40, 200) puts two channels exactly on a half in the
// ring's middle at strength 0.5 (see RingMiddle).
class HighlightImages : public ::testing::Test {
protected:
    static constexpr Channels kBase{102, 40, 200};

    void SetUp() override
    {
        board = std::make_unique<TBoardImage>(nullptr);
        board->SetAutoSize(false);
        board->SetBounds(0, 0, 200, 120);
        QImage photo(200, 120, QImage::Format_RGB32);
        photo.fill(qRgb(kBase.r, kBase.g, kBase.b));
        TPicture picture;
        picture.SetGraphic(std::make_unique<TBitmap>(photo));
        board->SetPicture(picture);
    }

    TBoardHighlight* AddCircle(int left, int top, int w = 65, int h = 65)
    {
        auto* c = new TBoardHighlight(board.get());
        c->SetParent(board.get());
        c->SetBounds(left, top, w, h);
        return c;
    }

    QImage Paint() { return board->PaintToImage(); }
    // What the board shows over a circle's rectangle.
    QImage Shown(const TBoardHighlight* c) { return Paint().copy(c->BoundsRect()); }

    std::unique_ptr<TBoardImage> board;
};

TEST_F(HighlightImages, NewCircleIsAYellowSettingsCircle)
{
    TBoardHighlight c(nullptr);
    EXPECT_EQ(c.Width(), 65);
    EXPECT_EQ(c.Height(), 65);
    EXPECT_EQ(c.HighlightType(), htSettings);
    EXPECT_EQ(c.RingColor(), RGBColor(255, 255, 0));
    EXPECT_FLOAT_EQ(c.NormalStrength(), 0.5f);
    EXPECT_FLOAT_EQ(c.LitStrength(), 0.75f);
    EXPECT_FLOAT_EQ(c.BrightStrength(), 1.0f);
    EXPECT_TRUE(c.CreatePopup());
    EXPECT_FALSE(c.Prepared());
}

TEST_F(HighlightImages, TypeSetsColourAndStrengths)
{
    struct Case {
        THighlightType type;
        TColor colour;
        float normal, lit, bright;
    };
    const Case cases[] = {
        {htOptions, RGBColor(0, 0, 255), 0.25f, 0.5f, 1.0f},
        {htCalibration, RGBColor(255, 0, 0), 0.5f, 0.75f, 1.0f},
        {htSettings, RGBColor(255, 255, 0), 0.5f, 0.75f, 1.0f},
    };
    TBoardHighlight c(nullptr);
    for (const Case& k : cases) {
        c.SetHighlightType(k.type);
        EXPECT_EQ(c.RingColor(), k.colour) << int(k.type);
        EXPECT_FLOAT_EQ(c.NormalStrength(), k.normal) << int(k.type);
        EXPECT_FLOAT_EQ(c.LitStrength(), k.lit) << int(k.type);
        EXPECT_FLOAT_EQ(c.BrightStrength(), k.bright) << int(k.type);
    }
}

// The centre (row 32, col 32 of 65 x 65) is tinted with weight 0.16 x strength:
// channel = (1 - w) * base + w * colour, to the nearest integer. Worked by hand
// for the base (102, 40, 200):
//   yellow, w 0.08: 0.92*102 + 0.08*255 = 114.24 -> 114; 0.92*40 + 20.4 = 57.2 -> 57; 0.92*200 = 184
//   yellow, w 0.12: 89.76 + 30.6 = 120.36 -> 120; 35.2 + 30.6 = 65.8 -> 66; 176
//   yellow, w 0.16: 85.68 + 40.8 = 126.48 -> 126; 33.6 + 40.8 = 74.4 -> 74; 168
//   blue,   w 0.04: 97.92 -> 98; 38.4 -> 38; 192 + 10.2 = 202.2 -> 202
//   blue,   w 0.08: 93.84 -> 94; 36.8 -> 37; 184 + 20.4 = 204.4 -> 204
//   red,    w 0.08: 114.24 -> 114; 36.8 -> 37; 184
TEST_F(HighlightImages, CentreIsTintedWithWeightPoint16TimesStrength)
{
    TBoardHighlight* yellow = AddCircle(0, 0);
    TBoardHighlight* blue = AddCircle(66, 0);
    blue->SetHighlightType(htOptions);
    TBoardHighlight* red = AddCircle(132, 0);
    red->SetHighlightType(htCalibration);
    Paint();

    EXPECT_TRUE(PixelIs(yellow->NormalImage(), 32, 32, {114, 57, 184}));
    EXPECT_TRUE(PixelIs(yellow->LitImage(), 32, 32, {120, 66, 176}));
    EXPECT_TRUE(PixelIs(yellow->BrightImage(), 32, 32, {126, 74, 168}));
    EXPECT_TRUE(PixelIs(blue->NormalImage(), 32, 32, {98, 38, 202}));
    EXPECT_TRUE(PixelIs(blue->LitImage(), 32, 32, {94, 37, 204}));
    EXPECT_TRUE(PixelIs(red->NormalImage(), 32, 32, {114, 37, 184}));
}

// d2 >= 1 is left alone: the rim at row 32, cols 0 and 64 and rows 0 and 64 at
// col 32, and the corners.
TEST_F(HighlightImages, RimAndCornersAreUntouched)
{
    TBoardHighlight* c = AddCircle(10, 20);
    Paint();
    for (const QImage* image : {&c->NormalImage(), &c->LitImage(), &c->BrightImage()}) {
        ASSERT_EQ(image->size(), QSize(65, 65));
        for (auto [row, col] : {std::pair{32, 0}, {32, 64}, {0, 32}, {64, 32}, {0, 0}, {64, 64}, {10, 3}})
            EXPECT_TRUE(PixelIs(*image, row, col, kBase));
    }
}

// Row 32, col 4 lies at distance 0.875 exactly: weight 1 x strength.
//   normal, w 0.5: 0.5*102 + 127.5 = 178.5 -> 178 (half to even, down);
//                  0.5*40 + 127.5 = 147.5 -> 148 (half to even, up); 0.5*200 = 100
//   lit, w 0.75:   25.5 + 191.25 = 216.75 -> 217; 10 + 191.25 = 201.25 -> 201; 50
//   bright:        the white core: w 2 -> base white, w 0 -> pure white.
// Row 32, col 6 lies at distance 0.8125: weight 0.5 x strength, and in the
// white core 1, neither whitened nor halved:
//   normal, w 0.25: 76.5 + 63.75 = 140.25 -> 140; 30 + 63.75 = 93.75 -> 94; 150
//   bright, w 1:    the ring colour (255, 255, 0).
TEST_F(HighlightImages, RingMiddle)
{
    TBoardHighlight* c = AddCircle(10, 20);
    Paint();
    EXPECT_TRUE(PixelIs(c->NormalImage(), 32, 4, {178, 148, 100}));
    EXPECT_TRUE(PixelIs(c->LitImage(), 32, 4, {217, 201, 50}));
    EXPECT_TRUE(PixelIs(c->BrightImage(), 32, 4, {255, 255, 255}));
    EXPECT_TRUE(PixelIs(c->BrightImage(), 4, 32, {255, 255, 255}));
    EXPECT_TRUE(PixelIs(c->BrightImage(), 60, 32, {255, 255, 255}));
    EXPECT_TRUE(PixelIs(c->NormalImage(), 32, 6, {140, 94, 150}));
    EXPECT_TRUE(PixelIs(c->BrightImage(), 32, 6, {255, 255, 0}));
}

// Rounding half to even where the sum is exactly a half: at the ring middle
// with strength 0.5 the weight is exactly 0.5, so each channel is the mean of
// base and colour, exact in single precision.
TEST_F(HighlightImages, ChannelsRoundHalfToEven)
{
    struct Case {
        int base, colour;
        int want; // (base + colour) / 2 at weight 0.5
    };
    // 0.5 * 2 + 0.5 * 1 = 1.5 -> 2; 0.5 * 4 + 0.5 * 1 = 2.5 -> 2; 0.5 * 6 + 0.5 * 1 = 3.5 -> 4;
    // 0.5 * 254 + 0.5 * 255 = 254.5 -> 254.
    const Case cases[] = {{2, 1, 2}, {4, 1, 2}, {6, 1, 4}, {254, 255, 254}};
    for (const Case& k : cases) {
        QImage bitmap(65, 65, QImage::Format_RGB32);
        bitmap.fill(qRgb(k.base, k.base, k.base));
        TBoardHighlight::ShadeRing(bitmap, 0.5f, RGBColor(k.colour, k.colour, k.colour), false);
        EXPECT_TRUE(PixelIs(bitmap, 32, 4, {k.want, k.want, k.want})) << k.base << " with " << k.colour;
    }
}

TEST_F(HighlightImages, BoardShowsTheNormalLookAfterTheFirstPaint)
{
    TBoardHighlight* c = AddCircle(10, 20);
    EXPECT_FALSE(c->Prepared());
    EXPECT_FALSE(c->PaintsOpaque()); // it must see the photograph first
    const QImage shown = Shown(c);
    EXPECT_TRUE(c->Prepared());
    EXPECT_TRUE(c->PaintsOpaque()); // from now on the board need not paint beneath it
    EXPECT_EQ(shown, c->NormalImage());
    EXPECT_NE(c->NormalImage(), c->LitImage());
    EXPECT_NE(c->LitImage(), c->BrightImage());
}

// The look follows Entered and PopupActive alone.
TEST_F(HighlightImages, LookFollowsEnteredAndPopupActive)
{
    TBoardHighlight* c = AddCircle(10, 20);
    c->SetCreatePopup(false);
    Paint();
    c->SetPopupActive(true);
    EXPECT_EQ(Shown(c), c->LitImage());
    c->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_TRUE(c->Entered());
    EXPECT_EQ(Shown(c), c->BrightImage());
    c->SetPopupActive(false);
    EXPECT_EQ(Shown(c), c->LitImage());
    c->ClearEntered();
    EXPECT_EQ(Shown(c), c->NormalImage());
}

// A circle without any popup goes dark again when the mouse leaves it.
TEST_F(HighlightImages, CircleWithoutPopupReturnsToNormalOnLeave)
{
    TBoardHighlight* c = AddCircle(10, 20);
    c->SetCreatePopup(false);
    Paint();
    c->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(Shown(c), c->LitImage());
    c->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(c->Entered());
    EXPECT_EQ(Shown(c), c->NormalImage());
}

// The later circle copies what is beneath it, the earlier circle included.
TEST_F(HighlightImages, LaterCircleCopiesTheEarlierCircleBeneathIt)
{
    TBoardHighlight* under = AddCircle(10, 20);
    TBoardHighlight* over = AddCircle(40, 20);
    Paint();
    // over's column 0 is board column 40, under's column 30: inside under's
    // tinted centre, on over's untouched rim.
    const QRgb beneath = under->NormalImage().pixel(30, 32);
    EXPECT_NE(beneath, qRgb(kBase.r, kBase.g, kBase.b));
    EXPECT_EQ(over->NormalImage().pixel(0, 32), beneath);
    EXPECT_EQ(over->BrightImage().pixel(0, 32), beneath);
    // A pixel beyond under's reach is the photograph.
    EXPECT_TRUE(PixelIs(over->NormalImage(), 32, 64, kBase));
}

TEST_F(HighlightImages, TypeCountsOnlyBeforeTheFirstPaint)
{
    TBoardHighlight* before = AddCircle(10, 20);
    before->SetHighlightType(htOptions);
    TBoardHighlight* after = AddCircle(100, 20);
    Paint();
    EXPECT_TRUE(PixelIs(before->NormalImage(), 32, 32, {98, 38, 202}));

    const QImage built = after->NormalImage();
    after->SetHighlightType(htOptions);
    EXPECT_EQ(after->RingColor(), RGBColor(0, 0, 255));
    EXPECT_FLOAT_EQ(after->NormalStrength(), 0.25f);
    Paint();
    EXPECT_EQ(after->NormalImage(), built);
    EXPECT_TRUE(PixelIs(after->NormalImage(), 32, 32, {114, 57, 184}));
    EXPECT_EQ(Shown(after), built);
    // The other two looks, first shown only now, keep the yellow ring too.
    after->SetCreatePopup(false);
    after->SetPopupActive(true);
    EXPECT_TRUE(PixelIs(Shown(after), 32, 32, {120, 66, 176}));
    after->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(PixelIs(Shown(after), 32, 32, {126, 74, 168}));
}

TEST_F(HighlightImages, CircleNarrowerOrLowerThanTwoPixelsDrawsNothing)
{
    for (QSize size : {QSize(1, 65), QSize(65, 1), QSize(0, 65), QSize(1, 1)}) {
        SetUp();
        TBoardHighlight* c = AddCircle(10, 20, size.width(), size.height());
        QImage image;
        ASSERT_NO_THROW(image = Paint());
        for (int y = 20; y < 20 + std::max(1, size.height()); ++y)
            for (int x = 10; x < 10 + std::max(1, size.width()); ++x)
                ASSERT_TRUE(PixelIs(image, y, x, kBase)) << size.width() << "x" << size.height();
        EXPECT_FALSE(c->Prepared());
        EXPECT_FALSE(c->PaintsOpaque());
    }
}

// Two pixels across: every pixel lies on or beyond the rim.
TEST_F(HighlightImages, TwoPixelCircleLeavesThePhotograph)
{
    TBoardHighlight* c = AddCircle(10, 20, 2, 2);
    const QImage image = Paint();
    EXPECT_TRUE(c->Prepared());
    for (int y = 20; y < 22; ++y)
        for (int x = 10; x < 12; ++x)
            EXPECT_TRUE(PixelIs(image, y, x, kBase));
}

TEST_F(HighlightImages, ShadingFollowsTheBitmapShape)
{
    // A wide ellipse, 129 x 33: x = c * 2/128 - 1 and y = r * 2/32 - 1, so the
    // ring middle (distance 0.875) is at column 8 on row 16 and at row 2 on
    // column 64.
    QImage bitmap(129, 33, QImage::Format_RGB32);
    bitmap.fill(qRgb(0, 0, 0));
    TBoardHighlight::ShadeRing(bitmap, 1.0f, RGBColor(255, 255, 0), true);
    EXPECT_TRUE(PixelIs(bitmap, 16, 8, {255, 255, 255}));
    EXPECT_TRUE(PixelIs(bitmap, 16, 0, {0, 0, 0}));
    EXPECT_TRUE(PixelIs(bitmap, 2, 64, {255, 255, 255})); // y = -0.875 on row 2
    EXPECT_TRUE(PixelIs(bitmap, 0, 64, {0, 0, 0}));
}

// The shading, pixel for pixel, against a plain transcription of the rule with
// the maths library's rounding, over a photograph-like gradient: every channel
// value meets every weight. Strengths beyond 0..1 are allowed by the property
// and push the sums outside the channel range; they must round the same way.
TEST(ShadeRingReference, EveryPixelMatchesThePlainRule)
{
    auto reference = [](QImage& bitmap, float strength, TColor color, bool whiteCore) {
        const int W = bitmap.width(), H = bitmap.height();
        const float sx = 2.0f / float(W - 1), sy = 2.0f / float(H - 1);
        const float colour[3] = {float(color & 0xFF), float((color >> 8) & 0xFF), float((color >> 16) & 0xFF)};
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c) {
                const float x = float(c) * sx - 1.0f, y = float(r) * sy - 1.0f;
                const float xx = x * x, yy = y * y;
                const float d2 = xx + yy;
                if (d2 >= 1.0f)
                    continue;
                const QRgb p = bitmap.pixel(c, r);
                float base[3] = {float(qRed(p)), float(qGreen(p)), float(qBlue(p))};
                const bool inner = double(d2) < 0.5929;
                float w = 0.16f;
                if (!inner) {
                    const float off = std::fabs(std::sqrt(d2) - 0.875f);
                    const float eight = 8.0f * off;
                    w = 1.0f - eight;
                }
                if (whiteCore && !inner) {
                    w = 2.0f * w;
                    if (w > 1.0f) {
                        base[0] = base[1] = base[2] = 255.0f;
                        w = 2.0f - w;
                    }
                }
                w = w * strength;
                const float keep = 1.0f - w;
                int out[3];
                for (int k = 0; k < 3; ++k) {
                    const float a = keep * base[k];
                    const float b = w * colour[k];
                    const float sum = a + b;
                    out[k] = int(std::nearbyint(sum));
                }
                bitmap.setPixel(c, r, qRgb(out[0], out[1], out[2]));
            }
    };
    struct Case {
        int width, height;
        float strength;
        TColor colour;
        bool whiteCore;
    };
    const Case cases[] = {
        {65, 65, 0.5f, RGBColor(255, 255, 0), false}, {65, 65, 0.75f, RGBColor(255, 255, 0), true},
        {41, 57, 1.0f, RGBColor(0, 0, 255), false},   {97, 65, 0.25f, RGBColor(0, 0, 255), true},
        {33, 201, 1.5f, RGBColor(255, 0, 0), false},  {81, 89, -0.5f, RGBColor(255, 255, 0), true},
        // Strengths at the ends of 0..1 and colours of every kind of channel.
        {61, 61, 0.0f, RGBColor(17, 200, 99), true},  {61, 61, 1.0f, RGBColor(17, 200, 99), true},
        {2, 2, 0.3f, RGBColor(128, 1, 254), false},   {120, 7, 0.61f, RGBColor(0, 0, 0), true},
    };
    // Twice round, and each size twice in a row: the shading keeps a map of the
    // last size it saw, which must serve the next circle of that size exactly
    // and give way to a new size.
    for (int round = 0; round < 4; ++round)
    for (const Case& k : cases) {
        QImage photo(k.width, k.height, QImage::Format_RGB32);
        for (int r = 0; r < k.height; ++r)
            for (int c = 0; c < k.width; ++c)
                photo.setPixel(c, r, qRgb((c * 7 + r) & 0xFF, (r * 5 + c * 3) & 0xFF, (c * r) & 0xFF));
        QImage fast = photo.copy(), plain = photo.copy();
        TBoardHighlight::ShadeRing(fast, k.strength, k.colour, k.whiteCore);
        reference(plain, k.strength, k.colour, k.whiteCore);
        EXPECT_EQ(fast, plain) << k.width << " x " << k.height << " at strength " << k.strength << ", round " << round;
        if (round % 2 == 1) { // the same size again at once, on other pixels
            QImage again = photo.mirrored(true, false), againPlain = again.copy();
            TBoardHighlight::ShadeRing(again, k.strength, k.colour, k.whiteCore);
            reference(againPlain, k.strength, k.colour, k.whiteCore);
            EXPECT_EQ(again, againPlain) << k.width << " x " << k.height << " repeated";
        }
    }
}

} // namespace
