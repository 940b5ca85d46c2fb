// The baseline's JPEG reading on Windows. The Windows Qt is built without its
// JPEG plugin (its libjpeg would clash with libjpeg-turbo's symbols in the one
// static program), so the baseline would open on an empty picture. This is
// what Qt's plugin does on Linux with Debian's libjpeg-turbo: the whole file
// decoded into a 32-bit image, linked in as a static plugin.
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>
#include <cstdio>
#include <csetjmp>
#include <jpeglib.h>

namespace {
struct ErrorExit : jpeg_error_mgr {
    std::jmp_buf back;
};

class JpegHandler : public QImageIOHandler {
public:
    bool canRead() const override { return device() && device()->peek(2) == QByteArray("\xFF\xD8", 2); }

    bool read(QImage* image) override
    {
        const QByteArray data = device()->readAll();
        jpeg_decompress_struct info;
        ErrorExit error;
        info.err = jpeg_std_error(&error);
        error.error_exit = [](j_common_ptr c) { std::longjmp(static_cast<ErrorExit*>(c->err)->back, 1); };
        if (setjmp(error.back)) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), data.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGRX; // QImage::Format_RGB32 in memory on a little-endian machine
        jpeg_start_decompress(&info);
        QImage out(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = out.scanLine(int(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        *image = out;
        return true;
    }
};

} // namespace

class JpegPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid)

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        if (format == "jpg" || format == "jpeg")
            return CanRead;
        if (!format.isEmpty() || !device || !device->isReadable())
            return {};
        return device->peek(2) == QByteArray("\xFF\xD8", 2) ? CanRead : Capabilities();
    }
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override
    {
        auto* handler = new JpegHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

Q_IMPORT_PLUGIN(JpegPlugin)

#include "JpegPlugin.moc"
