/*
 * Compresses a QImage to JPEG in memory, one row at a time, and turns a fatal libjpeg error into
 * an empty QByteArray by jumping back into EncodeJpeg.
 */
#include "support/JpegEncoder.h"

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {
struct ErrorExit {
    // Must stay the first member: Fail casts libjpeg's pointer to it back to the whole ErrorExit.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void Fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->back, 1);
}
} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    // Three bytes per pixel in R, G, B order, as input_components and JCS_RGB declare below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's default handler ends the process, and a replacement must not return to the
    // library, hence the jump.
    error.manager.error_exit = Fail;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}
