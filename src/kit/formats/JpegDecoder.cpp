#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace {
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void Silence(j_common_ptr, int) {}

// Runs libjpeg over the data; longjmp comes back here, never through C++ frames
// with destructors, and the error is then thrown from plain C++.
template <class Body>
void WithDecompressor(const QByteArray& data, Body body)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = Silence;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        throw std::runtime_error(std::string("JPEG error: ") + err.message);
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    body(cinfo);
    jpeg_destroy_decompress(&cinfo);
}
} // namespace

QSize JpegImageSize(const QByteArray& data)
{
    QSize size;
    WithDecompressor(data, [&](jpeg_decompress_struct& cinfo) {
        size = QSize(int(cinfo.image_width), int(cinfo.image_height));
    });
    return size;
}

namespace {
// The decoded pixels get pages of their own from the system, so that a picture
// letting them go (TGraphic::ReleaseDecoded) gives them back at once. From the
// heap they might stay: glibc raises its threshold for such blocks to the size
// of the last large block freed, and keeps later ones of that size on the heap.
#if defined(__unix__)
QImage NewPixels(int width, int height)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
    if (bytes == 0)
        return {};
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return {};
    struct Block {
        void* pages;
        std::size_t bytes;
    };
    QImage image(static_cast<uchar*>(pages), width, height, bytesPerLine, QImage::Format_RGB32,
                 [](void* info) {
                     auto* block = static_cast<Block*>(info);
                     munmap(block->pages, block->bytes);
                     delete block;
                 },
                 new Block{pages, bytes});
    return image;
}
#else
// Elsewhere from the heap, as QImage takes them.
QImage NewPixels(int width, int height)
{
    return QImage(width, height, QImage::Format_RGB32);
}
#endif
} // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    QImage image;
    WithDecompressor(data, [&](jpeg_decompress_struct& cinfo) {
        cinfo.out_color_space = JCS_EXT_BGRX; // straight into QImage's 32-bit layout
        jpeg_calc_output_dimensions(&cinfo);
        // No memory for a picture this large: the caller hears of it below,
        // after libjpeg has been released.
        image = NewPixels(int(cinfo.output_width), int(cinfo.output_height));
        if (image.isNull())
            return;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
    });
    if (image.isNull())
        throw std::runtime_error("JPEG error: not enough memory for the picture");
    return image;
}
