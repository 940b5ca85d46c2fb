// The pixels' pages from mmap, given back by munmap when the image goes.
#include "PixelPages.h"

#include <sys/mman.h>

#include <cstddef>

QImage NewPixelPages(int width, int height)
{
    // Widened before multiplying, so a 30000 by 30000 image gets its full 3,600,000,000 bytes,
    // which an int could not hold.
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
    if (bytes == 0)
        return {};
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return {};
    // munmap needs the length as well as the address, so both travel to the cleanup function,
    // which QImage calls once its last copy has gone.
    struct Block {
        void* pages;
        std::size_t bytes;
    };
    return QImage(static_cast<uchar*>(pages), width, height, bytesPerLine, QImage::Format_RGB32,
                  [](void* info) {
                      auto* block = static_cast<Block*>(info);
                      munmap(block->pages, block->bytes);
                      delete block;
                  },
                  new Block{pages, bytes});
}
