/*
 * Reads a JPEG's size up front but decodes its pixels on first use; loading and assigning both end
 * in SetGraphic, which fires OnChange.
 */
#include "Picture.h"

#include "JpegDecoder.h"

#include <QFile>
#include <stdexcept>

TJPEGImage::TJPEGImage(QByteArray data) : FData(std::move(data))
{
    const QSize size = JpegImageSize(FData);
    FWidth = size.width();
    FHeight = size.height();
}

const QImage& TJPEGImage::Image() const
{
    // A null result is not remembered: the next call decodes again.
    if (FImage.isNull())
        FImage = DecodeJpeg(FData);
    return FImage;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    FGraphic = std::move(graphic);
    Changed();
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this)
        return;
    // An empty source empties this picture too, and OnChange still runs.
    SetGraphic(other.FGraphic ? other.FGraphic->Clone() : nullptr);
}

void TPicture::LoadFromFile(const QString& path)
{
    // Failing to open or recognise the file throws before SetGraphic, so the old graphic stays.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open picture " + path.toStdString());
    QByteArray data = file.readAll();
    if (data.startsWith("\xFF\xD8")) {
        SetGraphic(std::make_unique<TJPEGImage>(std::move(data)));
        return;
    }
    QImage image;
    if (!image.loadFromData(data))
        throw std::runtime_error("Unknown picture format in " + path.toStdString());
    SetGraphic(std::make_unique<TBitmap>(std::move(image)));
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
