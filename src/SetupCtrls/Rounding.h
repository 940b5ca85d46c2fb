// Rounding to the nearest whole number, a tie going to the even neighbour
// (2.5 gives 2, 3.5 gives 4, -2.5 gives -2): the rounding the page's sizes and
// the circles' shading were first worked out with. A float is rounded in
// single precision and a double in double precision, so that the ring shading
// keeps its single-precision steps to the last bit.
#pragma once

#include <cmath>

namespace Rounding {
// 2^23: from this magnitude up a float has no bits below the units. Added to a
// value in 0 .. 2^23, it pushes every fraction out of the sum, and the addition
// itself rounds, in the default to-nearest-even mode.
inline constexpr float kFloatWholeFrom = 8388608.0f;
} // namespace Rounding

// For 0 <= v < 2^23 only, and unchecked: adding and taking away 2^23 leaves
// the nearest whole number, without a call into the maths library. The ring
// shading uses it where its sums are known to lie in 0..255.
inline int RoundHalfEvenUnchecked(float v)
{
    return int((v + Rounding::kFloatWholeFrom) - Rounding::kFloatWholeFrom);
}

// Any float in the range of int: the quick way where it holds, the library's
// way (in the default rounding mode, halves to even) elsewhere.
inline int RoundHalfEven(float v)
{
    if (v >= 0.0f && v < Rounding::kFloatWholeFrom)
        return RoundHalfEvenUnchecked(v);
    return int(std::nearbyint(v));
}

// Any double in the range of int, whatever the rounding mode: the part above
// the floor is exact, so a tie is told exactly.
inline int RoundHalfEven(double v)
{
    const double lower = std::floor(v);
    const double rest = v - lower;
    if (rest > 0.5)
        return int(lower) + 1;
    if (rest < 0.5)
        return int(lower);
    return std::fmod(lower, 2.0) == 0.0 ? int(lower) : int(lower) + 1;
}
