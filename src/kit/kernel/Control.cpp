/*
 * Keeps a control's place, visibility and parent link, and asks for repainting around each change.
 * Setters return early when nothing changes; otherwise they store the new state, call a hook for
 * subclasses and invalidate. Placement and anchoring feed each other: an ordinary SetBounds renews
 * the anchor reference, while a parent's resize reads that reference and must leave it alone.
 * Windowless controls route painting, focus and coordinates through their parent.
 */
#include "Control.h"

#include "Accessibility.h"
#include "Application.h"
#include "WinControl.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl()
{
    if (Application)
        Application->ControlDestroyed(this);
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent)
        return;
    // Invalidate must come while FParent is still the old parent, because a windowless control
    // repaints through it.
    if (FParent) {
        Invalidate();
        FParent->RemoveControl(this);
    }
    FParent = parent;
    if (FParent) {
        FParent->InsertControl(this);
        TakeAnchorReference();
        if (FAlign != alNone)
            SetAlign(FAlign);
        Invalidate();
    }
}

void TControl::SetBounds(int l, int t, int w, int h)
{
    if (l == FLeft && t == FTop && w == FWidth && h == FHeight)
        return;
    // A windowed control moved shows what it showed: its window goes with it,
    // and what it uncovers is its parent's window to paint.
    const bool looksTheSame = w == FWidth && h == FHeight && dynamic_cast<const TWinControl*>(this);
    // Called before and after the move: first for the old rectangle, then for the new one.
    if (!looksTheSame)
        Invalidate();
    FLeft = l;
    FTop = t;
    FWidth = w;
    FHeight = h;
    BoundsChanged();
    // FAnchoring is set while ApplyAnchors or SetAlign places the control, so the reference isn't
    // retaken halfway.
    if (!FAnchoring)
        TakeAnchorReference();
    if (!looksTheSame)
        Invalidate();
}

void TControl::SetVisible(bool v)
{
    if (v == FVisible)
        return;
    // Hiding invalidates before the flag drops, since a windowless control ignores Invalidate once
    // it is not visible.
    if (!v)
        Invalidate();
    FVisible = v;
    VisibleChanged();
    if (v)
        Invalidate();
}

void TControl::SetEnabled(bool v)
{
    if (v == FEnabled)
        return;
    FEnabled = v;
    EnabledChanged();
    Invalidate();
}

void TControl::SetAnchors(TAnchors a)
{
    FAnchors = a;
    TakeAnchorReference();
}

void TControl::SetAlign(TAlign a)
{
    FAlign = a;
    // Only alTop moves anything here: full client width at left 0, with top and height kept. The
    // reference is taken explicitly afterwards because SetBounds skipped it.
    if (FParent && a == alTop) {
        FAnchoring = true;
        SetBounds(0, FTop, FParent->ClientWidth(), FHeight);
        FAnchoring = false;
        FAnchors = akLeft | akTop | akRight;
        TakeAnchorReference();
    }
}

std::intptr_t TControl::Perform(unsigned msg, std::intptr_t wparam, std::intptr_t lparam)
{
    TMessage m{msg, wparam, lparam, 0};
    WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message)
{
    // A mouse-leave that nobody handles goes up to the parent, so a window hears
    // the pointer leave any of its controls.
    if (message.Msg == CM_MOUSELEAVE && FParent)
        FParent->WndProc(message);
}

void TControl::Invalidate() {}

void TControl::BringToFront()
{
    if (FParent)
        FParent->MoveControlToEnd(this);
}

QPoint TControl::ClientToScreen(QPoint p) const
{
    return FParent ? FParent->ClientToScreen(p + QPoint(FLeft, FTop)) : p;
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

// Records the distances to the parent's right and bottom edges, the centre and the parent's size.
// Without a parent the reference becomes invalid and ApplyAnchors does nothing.
void TControl::TakeAnchorReference()
{
    if (!FParent) {
        FAnchorRef.valid = false;
        return;
    }
    const int pw = FParent->ClientWidth();
    const int ph = FParent->ClientHeight();
    FAnchorRef = {FLeft, FTop, pw - (FLeft + FWidth), ph - (FTop + FHeight),
                  FLeft + FWidth / 2, FTop + FHeight / 2, pw, ph, true};
}

// Computes from the stored reference, not from the last size, so rounding doesn't build up over
// many resizes. Take left 150, width 40 in a parent 200 wide: right is 10, centre 170. At 300
// wide, akRight alone gives left 250, both sides give width 140, and neither gives 170 * 300 / 200
// - 20 = 235. The product is 64-bit to avoid overflow.
void TControl::ApplyAnchors(int pw, int ph)
{
    if (!FAnchorRef.valid || FAlign != alNone)
        return;
    int l = FLeft, t = FTop, w = FWidth, h = FHeight;
    if (FAnchors & akRight) {
        if (FAnchors & akLeft)
            w = pw - FAnchorRef.right - l;
        else
            l = pw - FAnchorRef.right - w;
    } else if (!(FAnchors & akLeft) && FAnchorRef.parentWidth > 0) {
        // Neither side: the centre keeps its relative place.
        l = int(std::int64_t(FAnchorRef.centreX) * pw / FAnchorRef.parentWidth) - w / 2;
    }
    if (FAnchors & akBottom) {
        if (FAnchors & akTop)
            h = ph - FAnchorRef.bottom - t;
        else
            t = ph - FAnchorRef.bottom - h;
    } else if (!(FAnchors & akTop) && FAnchorRef.parentHeight > 0) {
        t = int(std::int64_t(FAnchorRef.centreY) * ph / FAnchorRef.parentHeight) - h / 2;
    }
    FAnchoring = true;
    SetBounds(l, t, w, h);
    FAnchoring = false;
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner)
{
    static std::uint64_t made = 0;
    FCreationOrder = ++made;
}

// Runs before the base destructor takes the control from its parent.
TGraphicControl::~TGraphicControl() { ForgetWindowlessAccessible(this); }

void TGraphicControl::SetTabStop(bool v)
{
    if (v == FTabStop)
        return;
    FTabStop = v;
    if (Parent())
        Parent()->UpdateFocusPolicy();
}

bool TGraphicControl::Focused() const
{
    const TWinControl* p = Parent();
    return p && p->FocusedChild() == this && p->ClientWidget() && p->ClientWidget()->hasFocus();
}

// A disabled control still reports these keys as used, but isn't activated.
bool TGraphicControl::KeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return false;
    if (Enabled())
        Activate();
    return true;
}

void TGraphicControl::AccessibleNameChanged() { NotifyWindowlessAccessible(this, QAccessible::NameChanged); }

void TGraphicControl::Invalidate()
{
    TWinControl* p = Parent();
    if (p && p->ClientWidget() && Visible())
        p->UpdateClient(p->UncoveredPart(this));
}

QPoint TGraphicControl::ClientToScreen(QPoint p) const
{
    return Parent() ? Parent()->ClientToScreen(p + QPoint(Left(), Top())) : p;
}
