// A JPEG keeps its compressed bytes and is decoded, full size, at its first
// draw, or ahead of it on a thread of its own when its owner knows it will be
// drawn soon; its owner may let the decoded pixels go between draws, and they
// are decoded again when next asked for.
#pragma once

#include "Graphic.h"

#include <QByteArray>
#include <future>

class TJPEGImage : public TGraphic {
public:
    // Reads the size from the header; throws if the data is not a JPEG.
    explicit TJPEGImage(QByteArray data);
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
    // Waits for a decoding begun ahead; a decoding error is thrown here, as
    // when decoded on the spot.
    const QImage& Image() const override;
    // Begins decoding on another thread, unless the pixels are there or on
    // their way. A copy made meanwhile shares the result.
    void DecodeAhead() const;
    bool Decoded() const { return !FImage.isNull(); }
    void ReleaseDecoded() const override;

private:
    QByteArray FData;
    int FWidth = 0;
    int FHeight = 0;
    mutable QImage FImage;
    mutable std::shared_future<QImage> FDecoding;
};
