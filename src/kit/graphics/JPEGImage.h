// A JPEG keeps its compressed bytes and is decoded, full size, at its first
// draw; its owner may let the decoded pixels go between draws, and they are
// decoded again when next asked for.
#pragma once

#include "Graphic.h"

#include <QByteArray>

class TJPEGImage : public TGraphic {
public:
    // Reads the size from the header; throws if the data is not a JPEG.
    explicit TJPEGImage(QByteArray data);
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
    const QImage& Image() const override;
    bool Decoded() const { return !FImage.isNull(); }
    void ReleaseDecoded() const override { FImage = QImage(); }

private:
    QByteArray FData;
    int FWidth = 0;
    int FHeight = 0;
    mutable QImage FImage;
};
