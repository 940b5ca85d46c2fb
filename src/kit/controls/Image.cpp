/*
 * Paints a picture over the parent's colour. A change to the picture arrives through its OnChange
 * at PictureChanged, which resizes the control if automatic sizing is on and asks for a repaint.
 * Stretching wins over centring.
 */
#include "Image.h"

#include "Canvas.h"
#include "WinControl.h"

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
    FPicture.OnChange = [this] { PictureChanged(); };
}

void TImage::SetAutoSize(bool v)
{
    FAutoSize = v;
    PictureChanged();
}

void TImage::SetStretch(bool v)
{
    FStretch = v;
    Invalidate();
}

void TImage::SetCenter(bool v)
{
    FCenter = v;
    Invalidate();
}

void TImage::PictureChanged()
{
    if (FAutoSize && FPicture.Width() > 0 && FPicture.Height() > 0)
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    Invalidate();
}

void TImage::Paint(TCanvas& canvas)
{
    if (Parent())
        canvas.Painter().fillRect(QRect(0, 0, Width(), Height()), ToQColor(Parent()->Color()));
    const TGraphic* g = FPicture.Graphic();
    if (!g)
        return;
    if (FStretch) {
        canvas.StretchDraw(QRect(0, 0, Width(), Height()), g->Image(), true);
        return;
    }
    // A picture larger than the control gets a negative offset: 100 wide in 60 starts at -20,
    // overhanging both sides equally.
    const int x = FCenter ? (Width() - g->Width()) / 2 : 0;
    const int y = FCenter ? (Height() - g->Height()) / 2 : 0;
    canvas.Draw(x, y, g->Image());
}
