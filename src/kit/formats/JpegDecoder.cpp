#include "JpegDecoder.h"

#include "PixelPages.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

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

QImage DecodeJpeg(const QByteArray& data)
{
    QImage image;
    WithDecompressor(data, [&](jpeg_decompress_struct& cinfo) {
        cinfo.out_color_space = JCS_EXT_BGRX; // straight into QImage's 32-bit layout
        jpeg_calc_output_dimensions(&cinfo);
        // No memory for a picture this large: the caller hears of it below,
        // after libjpeg has been released.
        image = NewPixelPages(int(cinfo.output_width), int(cinfo.output_height));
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
