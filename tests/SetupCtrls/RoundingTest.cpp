// Rounding halves to even, in single and in double precision, and the ring
// shading's weights meeting where the inner disc ends.
#include "SetupCtrls/RingShading.h"
#include "SetupCtrls/Rounding.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

TEST(RoundHalfEven, TiesGoToTheEvenNeighbourOtherValuesToTheNearest)
{
    struct Case {
        double value;
        int want;
    };
    const Case cases[] = {
        {0.0, 0},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-1.5, -2},
        {-2.5, -2},
        {-3.5, -4},
        {254.5, 254},
        {255.5, 256},
        {0.25, 0},
        {0.75, 1},
        {-0.75, -1},
        {7.0, 7},
        {-7.0, -7},
        // Just below and just above a half.
        {std::nextafter(0.5, 0.0), 0},
        {std::nextafter(0.5, 1.0), 1},
        {std::nextafter(2.5, 0.0), 2},
        {std::nextafter(2.5, 3.0), 3},
        {std::nextafter(-2.5, 0.0), -2},
        {std::nextafter(-2.5, -3.0), -3},
        // Large values, near the ends of int.
        {1000000.5, 1000000},
        {1000001.5, 1000002},
        {2147483646.5, 2147483646},
        {2147483645.5, 2147483646},
        {-2147483647.5, -2147483648},
        {-2147483646.5, -2147483646},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RoundHalfEven(k.value), k.want) << "double " << k.value;
    // The same in single precision, for the values a float holds exactly.
    for (const Case& k : cases) {
        const float f = float(k.value);
        if (double(f) == k.value) {
            EXPECT_EQ(RoundHalfEven(f), k.want) << "float " << k.value;
        }
    }
}

// Floats take a quick way below 2^23 and the library's way elsewhere: at the
// seam, and around it, the two must agree with each other and with doubles.
TEST(RoundHalfEven, FloatAroundTwoToTheTwentyThree)
{
    struct Case {
        float value;
        int want;
    };
    const Case cases[] = {
        {8388607.5f, 8388608},  // the last half below 2^23: to the even 2^23
        {8388606.5f, 8388606},
        {8388607.0f, 8388607},
        {8388608.0f, 8388608},  // from here floats are whole
        {8388609.0f, 8388609},
        {16777216.0f, 16777216},
        {-8388607.5f, -8388608},
        {-0.0f, 0},
        {std::nextafter(0.5f, 0.0f), 0},
        {std::nextafter(0.5f, 1.0f), 1},
        {std::nextafter(8388607.5f, 0.0f), 8388607},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(RoundHalfEven(k.value), k.want) << k.value;
        EXPECT_EQ(RoundHalfEven(double(k.value)), k.want) << k.value;
    }
}

// Every quarter from -600 to 600, and the floats on either side of each: the
// float and the double ways give what the library gives in its default mode.
TEST(RoundHalfEven, FloatAndDoubleAgreeWithTheLibraryOverAWideSweep)
{
    for (int q = -2400; q <= 2400; ++q) {
        const float centre = float(q) / 4.0f;
        for (float v : {std::nextafter(centre, -FLT_MAX), centre, std::nextafter(centre, FLT_MAX)}) {
            const int want = int(std::nearbyint(double(v)));
            ASSERT_EQ(RoundHalfEven(v), want) << "float " << v;
            ASSERT_EQ(RoundHalfEven(double(v)), want) << "double " << v;
        }
    }
}

// The quick way for sums known to be in range is the same rounding.
TEST(RoundHalfEven, UncheckedAgreesInItsRange)
{
    for (int q = 0; q <= 4 * 256; ++q) {
        const float centre = float(q) / 4.0f;
        for (float v : {std::nextafter(centre, 0.0f), centre, std::nextafter(centre, 1024.0f)})
            ASSERT_EQ(RoundHalfEvenUnchecked(v), RoundHalfEven(v)) << v;
    }
}

// Across the middle row of a large circle, white over black at full strength
// (so a channel is 255 times the weight): the inner disc's faint tint and the
// ring's weight where it starts meet without a step, the weight rises to full
// at the ring's middle and falls off to nothing at the rim.
TEST(RingShading, DiscAndRingMeetWithoutAStepAndTheRingFallsToTheRim)
{
    const int size = 2001; // x runs -1 .. 1 in steps of 1/1000
    QImage bitmap(size, size, QImage::Format_RGB32);
    bitmap.fill(qRgb(0, 0, 0));
    RingShading::Shade(bitmap, 1.0f, 0xFFFFFF, false);
    const int row = size / 2;
    std::vector<int> channel; // from the centre out to the rim
    for (int c = size / 2; c < size; ++c)
        channel.push_back(qRed(bitmap.pixel(c, row)));
    // The centre: 0.16 x 255 = 40.8.
    EXPECT_EQ(channel[0], 41);
    int peakAt = 0;
    for (std::size_t i = 1; i < channel.size(); ++i) {
        EXPECT_LE(std::abs(channel[i] - channel[i - 1]), 3) << "a step at " << i << "/1000";
        if (channel[i] > channel[std::size_t(peakAt)])
            peakAt = int(i);
    }
    // The inner disc is flat out to 0.77.
    for (int i = 0; i < 770; ++i)
        ASSERT_EQ(channel[std::size_t(i)], 41) << i << "/1000";
    EXPECT_EQ(peakAt, 875);
    EXPECT_EQ(channel[std::size_t(peakAt)], 255);
    // Up to the middle it only rises, after it only falls.
    for (int i = 770; i <= peakAt; ++i)
        EXPECT_GE(channel[std::size_t(i)], channel[std::size_t(i - 1)]) << i << "/1000";
    for (std::size_t i = std::size_t(peakAt) + 1; i < channel.size(); ++i)
        EXPECT_LE(channel[i], channel[i - 1]) << i << "/1000";
    // The last pixel inside the rim has almost no weight, the rim none.
    EXPECT_LE(channel[999], 3);
    EXPECT_EQ(channel[1000], 0);
}

} // namespace
