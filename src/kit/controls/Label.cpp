/*
 * Draws a caption straight onto the canvas, since the label has no widget. A new caption or font
 * is measured by AdjustSize before the repaint is requested, while colour and alignment change no
 * size and only repaint.
 */
#include "Label.h"

#include "Canvas.h"
#include "WinControl.h"

#include <QApplication>
#include <QFontMetrics>

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner), FFont(QApplication::font())
{
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const QString& caption)
{
    if (caption == FCaption)
        return;
    FCaption = caption;
    AdjustSize();
    Invalidate();
    AccessibleNameChanged();
}

// Drops the accelerator marks: "&Save" gives "Save", "A && B" gives "A & B", and a lone ampersand
// at the end vanishes.
QString TLabel::AccessibleName() const
{
    QString text;
    for (int i = 0; i < FCaption.size(); ++i) {
        if (FCaption[i] != QLatin1Char('&')) {
            text += FCaption[i];
            continue;
        }
        // "&&" stands for one ampersand; a single one only marks the next letter.
        if (i + 1 < FCaption.size() && FCaption[i + 1] == QLatin1Char('&')) {
            text += QLatin1Char('&');
            // Steps over the second ampersand of the pair, which would otherwise be examined again
            // as a mark.
            ++i;
        }
    }
    return text;
}

void TLabel::SetFont(const QFont& font)
{
    FFont = font;
    AdjustSize();
    Invalidate();
}

void TLabel::SetFontColor(TColor c)
{
    if (c == FFontColor)
        return;
    FFontColor = c;
    Invalidate();
}

void TLabel::SetAlignment(TAlignment a)
{
    if (a == FAlignment)
        return;
    FAlignment = a;
    Invalidate();
}

void TLabel::SetAutoSize(bool v)
{
    FAutoSize = v;
    AdjustSize();
}

void TLabel::SetTransparent(bool v)
{
    FTransparent = v;
    Invalidate();
}

// Sizes for a single line of text, whatever the caption holds; the top-left corner stays where it
// is.
void TLabel::AdjustSize()
{
    if (!FAutoSize)
        return;
    const QFontMetrics fm(FFont);
    // A label spanning its parent's width keeps that width; only the height follows.
    const int w = Align() == alTop ? Width() : fm.horizontalAdvance(FCaption);
    SetBounds(Left(), Top(), w, fm.height());
}

void TLabel::Paint(TCanvas& canvas)
{
    QPainter& p = canvas.Painter();
    if (!FTransparent && Parent())
        p.fillRect(QRect(0, 0, Width(), Height()), ToQColor(Parent()->Color()));
    p.setFont(FFont);
    p.setPen(ToQColor(FFontColor));
    // The mnemonic flag underlines the marked letter and hides its ampersand, so the drawn text
    // agrees with AccessibleName.
    int flags = Qt::AlignTop | Qt::TextShowMnemonic;
    flags |= FAlignment == taCenter ? Qt::AlignHCenter : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    p.drawText(QRect(0, 0, Width(), Height()), flags, FCaption);
}
