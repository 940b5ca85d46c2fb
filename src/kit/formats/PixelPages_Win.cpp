// The pixels' pages from VirtualAlloc, reserved and committed at once, given
// back whole by VirtualFree when the image goes.
#include "PixelPages.h"

#include <windows.h>

#include <cstddef>

QImage NewPixelPages(int width, int height)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
    if (bytes == 0)
        return {};
    void* pages = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!pages)
        return {};
    return QImage(static_cast<uchar*>(pages), width, height, bytesPerLine, QImage::Format_RGB32,
                  [](void* info) { VirtualFree(info, 0, MEM_RELEASE); }, pages);
}
