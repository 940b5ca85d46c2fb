// A graphic: a picture's content, a bitmap or a JPEG, with its size and its
// decoded pixels.
#pragma once

#include <QImage>
#include <memory>

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // The decoded pixels (a JPEG decodes here, the first time).
    virtual const QImage& Image() const = 0;
    // Lets go of pixels that Image() can make again from a compact form; a
    // reference that Image() returned is then empty. Bitmaps keep theirs.
    virtual void ReleaseDecoded() const {}
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v) { FTransparent = v; }

private:
    bool FTransparent = false;
};
