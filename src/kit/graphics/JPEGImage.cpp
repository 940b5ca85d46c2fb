#include "JPEGImage.h"

#include "JpegDecoder.h"

TJPEGImage::TJPEGImage(QByteArray data) : FData(std::move(data))
{
    const QSize size = JpegImageSize(FData);
    FWidth = size.width();
    FHeight = size.height();
}

const QImage& TJPEGImage::Image() const
{
    if (FDecoding.valid()) {
        // Taken out first: should the decoding have failed, the next call
        // tries again rather than throwing the old error.
        const std::shared_future<QImage> decoding = std::exchange(FDecoding, {});
        FImage = decoding.get();
    }
    if (FImage.isNull())
        FImage = DecodeJpeg(FData);
    return FImage;
}

void TJPEGImage::DecodeAhead() const
{
    if (!FImage.isNull() || FDecoding.valid())
        return;
    // The bytes are shared, not copied, with the thread; the result is
    // shared by every copy of this image made before it is collected.
    FDecoding = std::async(std::launch::async, [data = FData] { return DecodeJpeg(data); }).share();
}

void TJPEGImage::ReleaseDecoded() const
{
    FDecoding = {};
    FImage = QImage();
}
