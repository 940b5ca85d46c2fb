/*
 * Turns corner-point figures, images and text into QPainter calls on a painter that the canvas
 * borrows and must not outlive. Figures and text read the public Pen, Brush, Font and FontColor at
 * the moment of the call, so callers set them first. Rectangles are built from fillRect calls,
 * while RoundRect and Ellipse each build an outer and an inner path and share FillFigure.
 * PixelsBeneath reads back from the surface image, shifting canvas coordinates by the origin.
 */
#include "Canvas.h"

#include <QPainterPath>
#include <algorithm>

namespace {
// Qt's aliased drawEllipse and stroked rounded rectangles come out lopsided (a
// row short, corners uneven), so curved figures are filled as paths instead:
// the whole figure in the pen colour, then the figure one pixel smaller in the
// brush colour.
void FillFigure(QPainter& painter, const TPen& pen, const TBrush& brush, const QPainterPath& outer,
                const QPainterPath& inner)
{
    if (pen.Style == psClear) {
        if (brush.Style != bsClear)
            painter.fillPath(outer, ToQColor(brush.Color));
        return;
    }
    if (brush.Style == bsClear) {
        // Only the ring between the paths is filled, so earlier drawing inside it stays visible.
        // An empty inner path, as for a figure two pixels wide, makes the whole figure pen colour.
        painter.fillPath(outer.subtracted(inner), ToQColor(pen.Color));
        return;
    }
    painter.fillPath(outer, ToQColor(pen.Color));
    painter.fillPath(inner, ToQColor(brush.Color));
}
} // namespace

TCanvas::TCanvas(QPainter& painter, const QImage* surface, QPoint origin)
    : FPainter(painter), FSurface(surface), FOrigin(origin)
{
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void TCanvas::FillRect(int l, int t, int r, int b)
{
    if (r <= l || b <= t || Brush.Style == bsClear)
        return;
    FPainter.fillRect(QRect(l, t, r - l, b - t), ToQColor(Brush.Color));
}

// The outline is one canvas pixel wide, filled rather than stroked: a stroked
// one-pixel pen would be one device pixel thin on a high-density surface.
void TCanvas::Rectangle(int l, int t, int r, int b)
{
    if (r <= l || b <= t)
        return;
    if (Pen.Style == psClear) {
        FillRect(l, t, r, b);
        return;
    }
    const QColor pen = ToQColor(Pen.Color);
    // A side of two pixels or less is all outline, so even with a clear brush one solid pen fill
    // does. At l = 5, r = 8 the interior is the single column 6.
    if (Brush.Style != bsClear || r - l <= 2 || b - t <= 2) {
        FPainter.fillRect(QRect(l, t, r - l, b - t), pen);
        if (Brush.Style != bsClear && r - l > 2 && b - t > 2)
            FPainter.fillRect(QRect(l + 1, t + 1, r - l - 2, b - t - 2), ToQColor(Brush.Color));
        return;
    }
    FPainter.fillRect(QRect(l, t, r - l, 1), pen);
    FPainter.fillRect(QRect(l, b - 1, r - l, 1), pen);
    FPainter.fillRect(QRect(l, t + 1, 1, b - t - 2), pen);
    FPainter.fillRect(QRect(r - 1, t + 1, 1, b - t - 2), pen);
}

void TCanvas::RoundRect(int l, int t, int r, int b, int w, int h)
{
    if (r <= l || b <= t)
        return;
    QPainterPath outer, inner;
    // w and h are the corner's full width and height, so the radii are halves: w = 10 gives 5
    // outside and 4 inside, keeping the outline even.
    outer.addRoundedRect(QRectF(l, t, r - l, b - t), w / 2.0, h / 2.0);
    if (r - l > 2 && b - t > 2)
        inner.addRoundedRect(QRectF(l + 1, t + 1, r - l - 2, b - t - 2), std::max(0.0, w / 2.0 - 1),
                             std::max(0.0, h / 2.0 - 1));
    FillFigure(FPainter, Pen, Brush, outer, inner);
}

void TCanvas::Ellipse(int l, int t, int r, int b)
{
    if (r <= l || b <= t)
        return;
    QPainterPath outer, inner;
    outer.addEllipse(QRectF(l, t, r - l, b - t));
    if (r - l > 2 && b - t > 2)
        inner.addEllipse(QRectF(l + 1, t + 1, r - l - 2, b - t - 2));
    FillFigure(FPainter, Pen, Brush, outer, inner);
}

void TCanvas::Draw(int x, int y, const QImage& image)
{
    FPainter.drawImage(QPoint(x, y), image);
}

void TCanvas::StretchDraw(const QRect& dest, const QImage& image, bool smooth)
{
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    FPainter.drawImage(dest, image);
    FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    FPainter.setFont(Font);
    FPainter.setPen(ToQColor(FontColor));
    const QFontMetrics fm(Font);
    // drawText wants the baseline, so the ascent is added to make y the top of the text.
    FPainter.drawText(QPoint(x, y + fm.ascent()), text);
}

QImage TCanvas::PixelsBeneath(const QRect& rect) const
{
    if (!FSurface)
        return QImage(rect.size(), QImage::Format_RGB32);
    const qreal ratio = FSurface->devicePixelRatio();
    if (ratio == 1.0)
        return FSurface->copy(rect.translated(FOrigin)).convertToFormat(QImage::Format_RGB32);
    const QRect logical = rect.translated(FOrigin);
    // At ratio 1.5, x = 10 and width 20 become device x 15 and width 30.
    const QRect device(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                       QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
    QImage pixels = FSurface->copy(device).convertToFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(ratio);
    return pixels;
}

qreal TCanvas::PixelRatio() const
{
    const QPaintDevice* device = FPainter.device();
    return device ? device->devicePixelRatioF() : 1.0;
}

TImageCanvas::TImageCanvas(QImage& image) : TImageCanvas(image, std::make_unique<PainterHolder>(image)) {}

// The base class is initialised before FHolder, so the painter must already exist in the
// parameter; moving the pointer afterwards leaves the painter at the same address, and FPainter
// stays valid.
TImageCanvas::TImageCanvas(QImage& image, std::unique_ptr<PainterHolder> holder)
    : TCanvas(holder->painter, &image), FHolder(std::move(holder))
{
}
