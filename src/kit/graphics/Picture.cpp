#include "Picture.h"

#include "Bitmap.h"
#include "JPEGImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QResource>
#include <stdexcept>

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    FGraphic = std::move(graphic);
    Changed();
}

void TPicture::Assign(const TPicture& other)
{
    if (&other == this)
        return;
    SetGraphic(other.FGraphic ? other.FGraphic->Clone() : nullptr);
}

namespace {
// A resource stored as is is read in place, where the program image holds it;
// anything else is read into memory.
QByteArray ReadPictureFile(const QString& path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open picture " + path.toStdString());
    return file.readAll();
}
} // namespace

void TPicture::LoadFromFile(const QString& path)
{
    QByteArray data = ReadPictureFile(path);
    if (data.startsWith("\xFF\xD8")) {
        // A picture is loaded to be shown: its pixels are decoded meanwhile,
        // while the window around it is still being made.
        auto jpeg = std::make_unique<TJPEGImage>(std::move(data));
        jpeg->DecodeAhead();
        SetGraphic(std::move(jpeg));
        return;
    }
    QImage image;
    if (data.startsWith("BM")) {
        // Told the format and not to guess, the reader goes straight to Qt's
        // own bitmap reader; otherwise it first loads every image format
        // plugin to ask whether one of them claims the data.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    if (image.isNull() && !image.loadFromData(data))
        throw std::runtime_error("Unknown picture format in " + path.toStdString());
    SetGraphic(std::make_unique<TBitmap>(std::move(image)));
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
