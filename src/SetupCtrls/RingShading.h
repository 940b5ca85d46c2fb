// The ring of a highlight circle, shaded into a copy of what lies beneath the
// circle: a translucent band of the ring colour round the ellipse inscribed in
// the picture, a faint tint over the disc inside it, and the picture untouched
// on and beyond the rim. Every step is taken in single precision, as the looks
// were first made, so a circle's pixels are the same to the last bit on every
// machine; channels round half to even.
#pragma once

#include "kit/kernel/Types.h"

class QImage;

namespace RingShading {

// Tints the ring of the ellipse inscribed in the bitmap (32-bit RGB) by the
// strength, 0..1 in the looks (other values are allowed and rounded the same
// way). With a white core the band turns white towards its middle: the look of
// a circle whose popup is showing under the pointer.
void Shade(QImage& bitmap, float strength, TColor color, bool whiteCore);

} // namespace RingShading
