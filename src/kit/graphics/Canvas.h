// Drawing calls in the classic corner-point style: left, top, right, bottom, where
// right and bottom lie just outside the figure. No antialiasing: every figure
// lands on whole pixels.
#pragma once

#include "Types.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>

enum TPenStyle { psSolid, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class TCanvas {
public:
    // Draws through an active painter. When the painter works on an image, pass
    // that image as the surface so that pixels already drawn can be read back.
    TCanvas(QPainter& painter, const QImage* surface = nullptr, QPoint origin = {});
    virtual ~TCanvas() = default;

    TPen Pen;
    TBrush Brush;
    QFont Font;
    TColor FontColor = clBlack;

    void FillRect(int l, int t, int r, int b);
    void Rectangle(int l, int t, int r, int b);
    void RoundRect(int l, int t, int r, int b, int w, int h);
    void Ellipse(int l, int t, int r, int b);
    void Draw(int x, int y, const QImage& image);
    void StretchDraw(const QRect& dest, const QImage& image, bool smooth = false);
    void TextOut(int x, int y, const QString& text);

    // The pixels already on the surface under `rect` (canvas coordinates): what
    // earlier drawing in this paint left there. Outside the surface reads black.
    // On a high-density surface the copy holds its device pixels and carries the
    // surface's pixel ratio.
    QImage PixelsBeneath(const QRect& rect) const;
    // Whether PixelsBeneath reads what was drawn (the canvas draws on an image).
    bool ReadsSurface() const { return FSurface != nullptr; }
    // Device pixels per canvas pixel of the surface drawn on (2 on a screen
    // scaled to 200 %).
    qreal PixelRatio() const;

    QPainter& Painter() { return FPainter; }
    QPoint Origin() const { return FOrigin; }

private:
    QPainter& FPainter;
    const QImage* FSurface;
    QPoint FOrigin;
};

// A canvas that draws on an image of its own (an off-screen bitmap).
class TImageCanvas : public TCanvas {
public:
    explicit TImageCanvas(QImage& image);

private:
    struct PainterHolder {
        explicit PainterHolder(QImage& image) : painter(&image) {}
        QPainter painter;
    };
    std::unique_ptr<PainterHolder> FHolder;

    TImageCanvas(QImage& image, std::unique_ptr<PainterHolder> holder);
};
