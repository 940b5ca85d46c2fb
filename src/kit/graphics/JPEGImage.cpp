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
    if (FImage.isNull())
        FImage = DecodeJpeg(FData);
    return FImage;
}
