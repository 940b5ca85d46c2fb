/*
 * Draws the jumper and steps its shunt on a click. A setter for look or state stores a changed
 * value and asks for a repaint; Paint then has DrawUpright make the picture with its pins from
 * left to right and TurnIntoOutput turn it, so the drawing code deals with a single layout.
 * SetOrientation only marks a change between lying and standing, and Paint exchanges the sides.
 * The end labels give the position its spoken name.
 */
#include "ThreeJumper.h"

#include "RadioPanel.h"
#include "Rounding.h"
#include "kit/graphics/Canvas.h"
#include "kit/controls/Label.h"
#include "kit/kernel/WinControl.h"

#include <algorithm>
#include <typeinfo>

namespace {

bool IsVertical(TOrientationType o) { return o == otLeft || o == otRight; }

} // namespace

TThreeJumper::TThreeJumper(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 43, 18);
    SetTabStop(true);
}

// The labels are not owned here: free notifications let Notification clear a pointer when its
// label goes. Null stands for an end without a label.
void TThreeJumper::SetEndLabels(TLabel* left, TLabel* right)
{
    for (TLabel* old : {FLeftLabel, FRightLabel})
        if (old && old != left && old != right)
            RemoveFreeNotification(old);
    FLeftLabel = left;
    FRightLabel = right;
    for (TLabel* label : {left, right})
        if (label)
            FreeNotification(label);
    AccessibleNameChanged();
}

void TThreeJumper::Notification(TComponent* component, TOperation operation)
{
    if (operation != opRemove)
        return;
    // Two separate tests, because the same label may stand at both ends.
    if (component == FLeftLabel)
        FLeftLabel = nullptr;
    if (component == FRightLabel)
        FRightLabel = nullptr;
}

QString TThreeJumper::EndName(TLabel* label, const char* fallback) const
{
    return label ? label->AccessibleName() : QString::fromLatin1(fallback);
}

QString TThreeJumper::AccessibleName() const
{
    switch (FJumperState) {
    case jsLeft: return EndName(FLeftLabel, "Left");
    case jsRight: return EndName(FRightLabel, "Right");
    case jsOpen: break;
    }
    return QStringLiteral("Open");
}

QString TThreeJumper::AccessibleDescription() const
{
    const QString left = EndName(FLeftLabel, "Left");
    const QString right = EndName(FRightLabel, "Right");
    if (FAllowOpen)
        return QStringLiteral("Jumper: %1, %2 or open").arg(left, right);
    return QStringLiteral("Jumper: %1 or %2").arg(left, right);
}

void TThreeJumper::SetJumperState(TJumperState v)
{
    if (v == FJumperState)
        return;
    if (v == jsOpen && !FAllowOpen)
        return;
    FJumperState = v;
    Invalidate();
    AccessibleNameChanged();
}

void TThreeJumper::SetBaseColor(TColor v)
{
    if (v == FBaseColor)
        return;
    FBaseColor = v;
    Invalidate();
}

void TThreeJumper::SetPinColor(TColor v)
{
    if (v == FPinColor)
        return;
    FPinColor = v;
    Invalidate();
}

void TThreeJumper::SetJumperColor(TColor v)
{
    if (v == FJumperColor)
        return;
    FJumperColor = v;
    Invalidate();
}

void TThreeJumper::SetOrientation(TOrientationType v)
{
    if (v == FOrientation)
        return;
    // A second crossing before the next paint cancels the first, so turning a
    // painted jumper away and straight back leaves its size alone.
    if (IsVertical(v) != IsVertical(FOrientation))
        FSwapPending = !FSwapPending;
    FOrientation = v;
    Invalidate();
}

void TThreeJumper::SetBorderStyle(TBorderStyle v)
{
    if (v == FBorderStyle)
        return;
    FBorderStyle = v;
    Invalidate();
}

void TThreeJumper::SetAllowOpen(bool v)
{
    if (v == FAllowOpen)
        return;
    FAllowOpen = v;
    // SetJumperState only refuses a new request for open; a shunt that is already open has to be
    // moved here.
    if (!FAllowOpen && FJumperState == jsOpen)
        SetJumperState(jsLeft);
    Invalidate();
}

void TThreeJumper::Click()
{
    switch (FJumperState) {
    case jsOpen: SetJumperState(jsLeft); break;
    case jsLeft: SetJumperState(jsRight); break;
    // Without this choice a jumper that may not open would stick at right, as SetJumperState
    // refuses jsOpen.
    case jsRight: SetJumperState(FAllowOpen ? jsOpen : jsLeft); break;
    }
    TGraphicControl::Click();
}

// The upright picture: pins in a row along W. A fresh canvas each time, so every
// paint starts from the default pen and brush.
void TThreeJumper::DrawUpright(int W, int H)
{
    TImageCanvas c(FDrawing);

    const TWinControl* parent = Parent();
    // Only a parent of exactly the type TRadioPanel lends its color; a derived panel does not. The
    // fill covers the whole image because a new QImage starts with undefined pixels.
    const TColor background = parent && typeid(*parent) == typeid(TRadioPanel) ? parent->Color() : clBtnFace;
    c.Pen.Color = background;
    c.Brush.Color = background;
    c.Rectangle(0, 0, W, H);

    // X is the outer pins' distance from the ends and r the pin radius. At 43 by 18, X = round(41
    // / 4.5) + 1 = 10, r = min(3, 4) = 3, cx = 21 and S = 13: the pins sit at 10, 21 and 33, a
    // left shunt spans 0 to 27 and a right one 15 to 43, each over two pins.
    const int X = RoundHalfEven((W - 2) / 4.5) + 1;
    const int r = std::min((X - 1) / 3, RoundHalfEven((H - 2) / 4.0));
    const int cx = W / 2;
    const int cy = H / 2;
    const int S = cx - X + 2;

    c.Pen.Color = FBorderStyle != bsNone ? clBlack : FBaseColor;
    c.Brush.Color = FBaseColor;
    c.RoundRect(1, 1, W - 1, H - 1, H / 2, H / 2);

    c.Pen.Color = clBlack;
    c.Brush.Color = FJumperColor;
    if (FJumperState == jsLeft)
        c.Rectangle(0, 0, cx + S / 2, H);
    else if (FJumperState == jsRight)
        c.Rectangle(cx - S / 2, 0, W, H);

    // The pins come last so that they show on top of the shunt.
    c.Pen.Style = psClear;
    c.Brush.Color = FPinColor;
    for (int px : {X, cx, W - X})
        c.Ellipse(px - r, cy - r, px + r, cy + r);
}

// Copies in device pixels. For otRight the picture turns clockwise: at 43 by 18, (0, 0) lands at
// (17, 0) and (42, 0) at (17, 42), so the left end comes out on top; otLeft puts it at the bottom.
void TThreeJumper::TurnIntoOutput()
{
    const int W = FDrawing.width();
    const int H = FDrawing.height();
    if (!IsVertical(FOrientation))
        FOutput = QImage(W, H, QImage::Format_RGB32);
    else
        FOutput = QImage(H, W, QImage::Format_RGB32);
    FOutput.setDevicePixelRatio(FDrawing.devicePixelRatio());
    for (int y = 0; y < H; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(FDrawing.constScanLine(y));
        for (int x = 0; x < W; ++x) {
            switch (FOrientation) {
            case otUp: FOutput.setPixel(x, y, src[x]); break;
            case otDown: FOutput.setPixel(W - 1 - x, H - 1 - y, src[x]); break;
            case otLeft: FOutput.setPixel(y, W - 1 - x, src[x]); break;
            case otRight: FOutput.setPixel(H - 1 - y, x, src[x]); break;
            }
        }
    }
}

void TThreeJumper::Paint(TCanvas& canvas)
{
    const int W = IsVertical(FOrientation) ? Height() : Width();
    const int H = IsVertical(FOrientation) ? Width() : Height();
    if (W > 0 && H > 0) {
        // On a high-density screen the picture is drawn, and turned, in device
        // pixels: the figures keep their place and the edges stay sharp.
        const qreal ratio = canvas.PixelRatio();
        FDrawing = QImage(qRound(W * ratio), qRound(H * ratio), QImage::Format_RGB32);
        FDrawing.setDevicePixelRatio(ratio);
        DrawUpright(W, H);
        TurnIntoOutput();
    } else {
        FDrawing = QImage();
        FOutput = QImage();
    }

    if (FSwapPending) {
        // Cleared before SetBounds, so the paint that follows does not exchange the sides again.
        // Before the first paint the mark is dropped without an exchange.
        FSwapPending = false;
        // The exchange lays the control out again and brings another paint.
        if (FPainted)
            SetBounds(Left(), Top(), Height(), Width());
    }

    if (!FOutput.isNull())
        canvas.StretchDraw(QRect(0, 0, Width(), Height()), FOutput);
    FPainted = true;
}
