/*
 * Holds what a popup needs from the panel until ShowPopup moves it in, and draws its bevel. Final
 * anchors are only stored at first; SetDocked applies them, and from then on a change takes effect
 * at once.
 */
#include "RadioPanel.h"

#include "kit/graphics/Canvas.h"

TRadioPanel::TRadioPanel(TComponent* AOwner) : TCustomPanel(AOwner)
{
    SetAnchors(akLeft | akTop);
    SetBounds(Left(), Top(), 194, 100);
    SetVisible(false);
}

void TRadioPanel::SetRadioEnabled(bool v)
{
    FRadioEnabled = v;
}

void TRadioPanel::SetLines(const QStringList& lines)
{
    if (lines == FLines)
        return;
    FLines = lines;
}

void TRadioPanel::SetMemoHeight(int v)
{
    FMemoHeight = v;
}

void TRadioPanel::SetFinalAnchors(TAnchors v)
{
    if (FDocked)
        SetAnchors(v);
    FFinalAnchors = v;
}

void TRadioPanel::SetBevelOuter(TBevelCut v)
{
    if (v == FBevelOuter)
        return;
    FBevelOuter = v;
    Invalidate();
}

void TRadioPanel::SetDocked()
{
    if (FDocked)
        return;
    // Never cleared again, so a repeated call changes nothing.
    FDocked = true;
    SetAnchors(FFinalAnchors);
}

// The background is already filled in Color; only an outer bevel is left to draw.
void TRadioPanel::Paint(TCanvas& canvas)
{
    // bvSpace draws nothing, just like bvNone.
    if (FBevelOuter != bvRaised && FBevelOuter != bvLowered)
        return;
    const TColor light = clWhite;
    const TColor dark = clGray;
    const TColor topLeft = FBevelOuter == bvRaised ? light : dark;
    const TColor bottomRight = FBevelOuter == bvRaised ? dark : light;
    const int w = ClientWidth();
    const int h = ClientHeight();
    canvas.Pen.Style = psClear;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = topLeft;
    canvas.FillRect(0, 0, w, 1);
    canvas.FillRect(0, 0, 1, h);
    canvas.Brush.Color = bottomRight;
    // The last two arguments are the far edges, not a size: at 194 by 100 this fills row 99. Drawn
    // last, this colour wins the shared corners.
    canvas.FillRect(0, h - 1, w, h);
    canvas.FillRect(w - 1, 0, w, h);
}
