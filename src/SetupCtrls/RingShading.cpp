#include "RingShading.h"

#include "Rounding.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>
#include <vector>

// Positions are taken on the ellipse scaled to a unit circle: x and y run from
// -1 at the first pixel to 1 at the last, and a pixel's squared distance from
// the centre is x^2 + y^2, 1 on the rim. Each step is stored in single
// precision, in the order written here (the library is built without fused
// multiply-add), so the result is the same to the last bit.
namespace {

// The ring's weight is 1 at its middle and falls off by 8 for each unit of
// distance from it: to 0 an eighth either side, at 0.75 and on the rim.
constexpr float kRingMiddle = 0.875f;
constexpr float kRingFalloff = 8.0f;
// Within 0.77 of the centre the weight no longer falls: the inner disc keeps
// the weight the ring has there, 1 - 8 x (0.875 - 0.77) = 0.16, a faint tint.
// The disc's edge is compared squared (0.77^2 = 0.5929) in double precision.
constexpr double kInnerDiscRadiusSquared = 0.5929;
constexpr float kInnerDiscWeight = 0.16f;
// On or beyond the rim, squared distance 1, the picture is left alone.
constexpr float kRimDistanceSquared = 1.0f;
// The white core doubles the ring's weight; where that passes 1 (the half of
// the band nearest its middle) the pixel starts from white and the doubled
// weight is mirrored about 1, so the band goes from the picture through the
// ring colour to white at its middle.
constexpr float kWhiteCoreGain = 2.0f;
constexpr float kWhite = 255.0f;
constexpr QRgb kOpaque = 0xFF000000u;

// Where each pixel of a W x H circle lies and, in the ring, its weight before
// strength and white core. That depends on the size alone, and the circles of a
// page come in runs of one size (eight range circles), so the last size's map
// is kept and each circle of that size skips the distances and square roots.
struct RingMap {
    // Markers in place of a weight; ring weights lie in 0..1.
    static constexpr float Outside = 2.0f; // on or beyond the rim: untouched
    static constexpr float Inner = -1.0f;  // the inner disc: kInnerDiscWeight
    int width = 0;
    int height = 0;
    std::vector<float> weight;             // per pixel, row by row
    std::vector<std::pair<int, int>> span; // per row: first and one past the last pixel inside
};

const RingMap& RingMapFor(int W, int H)
{
    static RingMap map;
    if (map.width == W && map.height == H)
        return map;
    map.width = W;
    map.height = H;
    map.weight.assign(std::size_t(W) * std::size_t(H), RingMap::Outside);
    map.span.assign(std::size_t(H), {0, 0});
    // From a pixel's column and row to -1..1 across the ellipse.
    const float sx = 2.0f / float(W - 1);
    const float sy = 2.0f / float(H - 1);
    for (int r = 0; r < H; ++r) {
        float* line = map.weight.data() + std::size_t(r) * std::size_t(W);
        const float y = float(r) * sy - 1.0f;
        const float yy = y * y;
        int first = W, last = 0;
        for (int c = 0; c < W; ++c) {
            const float x = float(c) * sx - 1.0f;
            const float xx = x * x;
            const float d2 = xx + yy;
            if (d2 >= kRimDistanceSquared)
                continue;
            first = std::min(first, c);
            last = c + 1;
            if (double(d2) < kInnerDiscRadiusSquared) {
                line[c] = RingMap::Inner;
                continue;
            }
            const float d = std::sqrt(d2);
            const float off = std::fabs(d - kRingMiddle);
            const float fall = kRingFalloff * off;
            line[c] = 1.0f - fall;
        }
        map.span[std::size_t(r)] = first < last ? std::pair(first, last) : std::pair(0, 0);
    }
    return map;
}

// For sums known to lie in 0..255 (strengths in 0..1 keep them there).
inline int RoundInRange(float v)
{
    return RoundHalfEvenUnchecked(v);
}

// The ring's channels, by the same single-precision steps; `Round` is the
// rounding that the call's strength allows.
template <int (*Round)(float)>
inline QRgb ShadeRingPixel(QRgb pixel, float ring, float strength, const float colour[3], bool whiteCore)
{
    float w = ring;
    float base[3] = {float(qRed(pixel)), float(qGreen(pixel)), float(qBlue(pixel))};
    if (whiteCore) {
        w = kWhiteCoreGain * w;
        if (w > 1.0f) {
            base[0] = base[1] = base[2] = kWhite;
            w = kWhiteCoreGain - w;
        }
    }
    w = w * strength;
    const float keep = 1.0f - w;
    int out[3];
    for (int k = 0; k < 3; ++k) {
        const float a = keep * base[k];
        const float b = w * colour[k];
        const float sum = a + b;
        out[k] = Round(sum);
    }
    return qRgb(out[0], out[1], out[2]);
}

#if defined(__SSE2__)
// The same pixel with the three channels side by side: each lane takes the very
// steps of the scalar code (single-precision products and sums, the rounding by
// adding and taking away 2^23), so the result is the same to the bit. Only for
// sums in 0..255.
inline QRgb ShadeRingPixelInRange(QRgb pixel, float ring, float strength, __m128 colour, bool whiteCore)
{
    float w = ring;
    bool white = false;
    if (whiteCore) {
        w = kWhiteCoreGain * w;
        if (w > 1.0f) {
            white = true;
            w = kWhiteCoreGain - w;
        }
    }
    w = w * strength;
    const float keep = 1.0f - w;
    const __m128i zero = _mm_setzero_si128();
    const __m128 base = white ? _mm_set1_ps(kWhite)
                              : _mm_cvtepi32_ps(_mm_unpacklo_epi16(
                                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero), zero));
    const __m128 a = _mm_mul_ps(_mm_set1_ps(keep), base);
    const __m128 b = _mm_mul_ps(_mm_set1_ps(w), colour);
    const __m128 sum = _mm_add_ps(a, b);
    const __m128 wholeFrom = _mm_set1_ps(Rounding::kFloatWholeFrom);
    const __m128i whole = _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(sum, wholeFrom), wholeFrom));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, zero), zero);
    return kOpaque | (quint32(_mm_cvtsi128_si32(bytes)) & 0x00FFFFFFu);
}

// The ring colour in lanes of the pixel word's byte order: blue, green, red, alpha.
using ColourLanes = __m128;
inline ColourLanes LanesOf(const float colour[3])
{
    return _mm_setr_ps(colour[2], colour[1], colour[0], 0.0f);
}

// One ring pixel: by the lanes when the rounding is the one for sums in
// 0..255, otherwise by the scalar steps.
template <int (*Round)(float)>
inline QRgb ShadeRingPixelFast(QRgb pixel, float ring, float strength, const float colour[3], ColourLanes lanes,
                               bool whiteCore)
{
    if constexpr (Round == RoundInRange)
        return ShadeRingPixelInRange(pixel, ring, strength, lanes, whiteCore);
    else
        return ShadeRingPixel<Round>(pixel, ring, strength, colour, whiteCore);
}
#else
// Without SSE2 every ring pixel takes the scalar steps.
struct ColourLanes {};
inline ColourLanes LanesOf(const float*)
{
    return {};
}

template <int (*Round)(float)>
inline QRgb ShadeRingPixelFast(QRgb pixel, float ring, float strength, const float colour[3], ColourLanes,
                               bool whiteCore)
{
    return ShadeRingPixel<Round>(pixel, ring, strength, colour, whiteCore);
}
#endif

template <int (*Round)(float)>
void ShadeRingWith(QImage& bitmap, const RingMap& map, const quint32 inner[3][256], float strength,
                   const float colour[3], bool whiteCore)
{
    const int W = map.width;
    const ColourLanes colourLanes = LanesOf(colour);
    for (int r = 0; r < map.height; ++r) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(r));
        const float* weights = map.weight.data() + std::size_t(r) * std::size_t(W);
        const auto [first, last] = map.span[std::size_t(r)];
        for (int c = first; c < last; ++c) {
            const float ring = weights[c];
            if (ring == RingMap::Inner) {
                const QRgb p = line[c];
                line[c] = kOpaque | inner[0][(p >> 16) & 0xFF] | inner[1][(p >> 8) & 0xFF] | inner[2][p & 0xFF];
            } else if (ring != RingMap::Outside) {
                line[c] = ShadeRingPixelFast<Round>(line[c], ring, strength, colour, colourLanes, whiteCore);
            }
        }
    }
}

} // namespace

void RingShading::Shade(QImage& bitmap, float strength, TColor color, bool whiteCore)
{
    const int W = bitmap.width();
    const int H = bitmap.height();
    if (W < 2 || H < 2)
        return;
    const RingMap& map = RingMapFor(W, H);
    const float colour[3] = {float(color & 0xFF), float((color >> 8) & 0xFF), float((color >> 16) & 0xFF)};
    // Inside the inner disc every pixel has the same weight, so a channel's new
    // value depends on its old one alone: worked out once for each of the 256,
    // by the very same steps, and kept in place in the pixel word.
    quint32 inner[3][256];
    {
        const float w = kInnerDiscWeight * strength;
        const float keep = 1.0f - w;
        for (int k = 0; k < 3; ++k) {
            const float b = w * colour[k];
            const int shift = 16 - 8 * k;
            for (int v = 0; v < 256; ++v) {
                const float a = keep * float(v);
                const float sum = a + b;
                inner[k][v] = (quint32(RoundHalfEven(sum)) & 0xFFu) << shift;
            }
        }
    }
    if (strength >= 0.0f && strength <= 1.0f)
        ShadeRingWith<RoundInRange>(bitmap, map, inner, strength, colour, whiteCore);
    else
        ShadeRingWith<RoundHalfEven>(bitmap, map, inner, strength, colour, whiteCore);
}
