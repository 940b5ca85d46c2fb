// Controls: components with a place on a parent. Windowed controls (TWinControl)
// wrap a QWidget; windowless ones (TGraphicControl) are painted by their parent.
#pragma once

#include "Component.h"
#include "Types.h"

#include <QAccessible>
#include <QPoint>
#include <QRect>

class TWinControl;
class TCanvas;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    QRect BoundsRect() const { return QRect(FLeft, FTop, FWidth, FHeight); }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int l, int t, int w, int h);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);

    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors a);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign a);

    // Sends a message synchronously to this control's handler.
    std::intptr_t Perform(unsigned msg, std::intptr_t wparam = 0, std::intptr_t lparam = 0);
    virtual void WndProc(TMessage& message);

    virtual void Invalidate();
    void BringToFront();
    // The screen position of a point given in this control's own coordinates.
    virtual QPoint ClientToScreen(QPoint p) const;

    TNotifyEvent OnClick;
    virtual void Click();
    virtual void MouseDown(QPoint) {}
    virtual void MouseUp(QPoint) {}
    // The parent's client area changed size (after anchors were applied).
    virtual void ParentResized() {}

    // Kept by the parent: where this control stood when its anchors last took a
    // reference, so that a resize of the parent keeps the anchored distances.
    struct AnchorReference {
        int left = 0, top = 0, right = 0, bottom = 0;
        int centreX = 0, centreY = 0, parentWidth = 0, parentHeight = 0;
        bool valid = false;
    };
    void TakeAnchorReference();
    void ApplyAnchors(int parentWidth, int parentHeight);

protected:
    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}

private:
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    TAnchors FAnchors = akLeft | akTop;
    TAlign FAlign = alNone;
    AnchorReference FAnchorRef;
    bool FAnchoring = false;
};

// A control without a window of its own: the parent paints it, after its own
// drawing, into the same off-screen image, and hands it mouse input. A tab stop
// also takes the keyboard in turn with its windowless siblings (the parent
// holds the real focus and passes the keys on), and screen readers see it as a
// child of its parent when it names a role.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    // Draws the control with (0, 0) at its top-left corner.
    virtual void Paint(TCanvas&) {}
    // True while the next paint will copy what lies beneath the control
    // (TCanvas::PixelsBeneath): the parent then paints through an off-screen image.
    virtual bool NeedsPixelsBeneath() const { return false; }
    // True when the next paint covers every pixel of the control's rectangle
    // with opaque colour: the parent then leaves that rectangle unpainted.
    virtual bool PaintsOpaque() const { return false; }
    void Invalidate() override;
    QPoint ClientToScreen(QPoint p) const override;

    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool v);
    // Has the keyboard: the parent's focused child while the parent has the focus.
    bool Focused() const;
    // A key pressed while the control has the keyboard; returns whether it was
    // used. Enter and Space activate the control.
    virtual bool KeyPress(int key);
    // What Enter, Space and a screen reader's press do: a click, unless the
    // control says otherwise.
    virtual void Activate() { Click(); }
    // Siblings take the keyboard in the order they were made, which the z-order
    // (bring to front) does not change.
    std::uint64_t CreationOrder() const { return FCreationOrder; }

    // For screen readers: no role keeps the control out of their view.
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::NoRole; }
    virtual QString AccessibleName() const { return {}; }
    virtual QString AccessibleDescription() const { return {}; }
    virtual void AddAccessibleState(QAccessible::State&) const {}

protected:
    // Tells screen readers that AccessibleName now reads differently.
    void AccessibleNameChanged();

private:
    bool FTabStop = false;
    std::uint64_t FCreationOrder = 0;
};
