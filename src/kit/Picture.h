// Pictures: a graphic (a bitmap or a JPEG) with a change notification. A JPEG
// keeps its compressed bytes and is decoded, full size, at its first draw; its
// owner may let the decoded pixels go between draws, and they are decoded again
// when next asked for.
#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>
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

class TBitmap : public TGraphic {
public:
    explicit TBitmap(QImage image = {}) : FImage(std::move(image)) {}
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }
    const QImage& Image() const override { return FImage; }

private:
    QImage FImage;
};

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

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // Copies the other picture's content (never takes over its object).
    void Assign(const TPicture& other);
    // Loads a bitmap or a JPEG (told apart by their first bytes), e.g. from a resource.
    void LoadFromFile(const QString& path);
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    std::function<void()> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};
