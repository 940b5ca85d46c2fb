// A bitmap: pixels kept as they are.
#pragma once

#include "Graphic.h"

#include <utility>

class TBitmap : public TGraphic {
public:
    explicit TBitmap(QImage image = {}) : FImage(std::move(image)) {}
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    // Copying shares the pixels through QImage's implicit sharing until one side writes, and
    // brings the base class's transparent flag along.
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
    const QImage& Image() const override { return FImage; }

private:
    QImage FImage;
};
