// Pixels on pages of their own from the system, so that a picture letting them
// go (TGraphic::ReleaseDecoded) gives them back to the system at once. From the
// C heap they might stay: glibc raises its threshold for such blocks to the
// size of the last large block freed, and keeps later ones of that size on the
// heap. Each system has its own file: PixelPages_Posix.cpp (mmap),
// PixelPages_Win.cpp (VirtualAlloc).
#pragma once

#include <QImage>

// A 32-bit RGB image of that size on pages of its own, its contents not yet
// set; a null image when the system has no memory for it, or for a size of 0.
QImage NewPixelPages(int width, int height);
