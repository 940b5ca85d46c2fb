#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"
#include "RadioPanel.h"
#include "RingShading.h"
#include "kit/graphics/Canvas.h"
#include "kit/controls/Menus.h"
#include "kit/platform/Screen.h"

#include <typeinfo>
#include <vector>

namespace {
struct TypeLook {
    TColor color;
    float normal, lit, bright;
};

TypeLook LookOf(THighlightType type)
{
    switch (type) {
    case htOptions: return {RGBColor(0, 0, 255), 0.25f, 0.5f, 1.0f};
    case htCalibration: return {RGBColor(255, 0, 0), 0.5f, 0.75f, 1.0f};
    case htSettings: break;
    }
    return {RGBColor(255, 255, 0), 0.5f, 0.75f, 1.0f};
}

bool IsAsciiLetter(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')); }
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsIdentStart(QChar c) { return IsAsciiLetter(c) || c == QLatin1Char('_'); }
bool IsIdentChar(QChar c) { return IsIdentStart(c) || IsAsciiDigit(c); }
} // namespace

TBoardHighlight::TBoardHighlight(TComponent* AOwner) : TGraphicControl(AOwner)
{
    SetBounds(Left(), Top(), 65, 65);
    SetTabStop(true);
    // The storage starts at htOptions so that the setter does its work.
    SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight()
{
    // An item whose circle is gone would call into freed memory.
    delete FMenuItem;
}

void TBoardHighlight::Notification(TComponent* component, TOperation operation)
{
    if (operation != opRemove)
        return;
    if (component == FMenuItem)
        FMenuItem = nullptr;
    if (component == FLinkedMenu)
        FLinkedMenu = nullptr;
    if (component == FRadioPanel)
        FRadioPanel = nullptr;
    if (component == FPopup)
        FPopup = nullptr;
}

void TBoardHighlight::SetHighlightType(THighlightType type)
{
    if (type == FHighlightType)
        return;
    FHighlightType = type;
    const TypeLook look = LookOf(type);
    FRingColor = look.color;
    FNormalStrength = look.normal;
    FLitStrength = look.lit;
    FBrightStrength = look.bright;
    Invalidate();
}

void TBoardHighlight::SetTitle(const QString& title)
{
    if (title == FTitle)
        return;
    FTitle = title;
    FPopupCaption = StripAmpersands(title);
    FItemName = IdentifierFrom(title);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* panel)
{
    if (panel == FRadioPanel)
        return;
    if (panel && Parent()) {
        // One panel serves one set of linked circles and no other circle.
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* sibling = dynamic_cast<TBoardHighlight*>(Parent()->Controls(i));
            if (!sibling || sibling == this || sibling->FRadioPanel != panel)
                continue;
            if (sibling->FTitle != FTitle || sibling->FHighlightType != FHighlightType)
                return;
        }
    }
    if (FRadioPanel)
        RemoveFreeNotification(FRadioPanel);
    FRadioPanel = panel;
    if (FRadioPanel)
        FreeNotification(FRadioPanel);
}

QString TBoardHighlight::StripAmpersands(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

QString TBoardHighlight::IdentifierFrom(QString text)
{
    const auto valid = [](const QString& t) {
        if (t.isEmpty() || !IsIdentStart(t[0]))
            return false;
        for (QChar c : t)
            if (!IsIdentChar(c))
                return false;
        return true;
    };
    if (text.isEmpty() || valid(text))
        return text;
    while (!text.isEmpty() && !IsIdentStart(text[0]))
        text.remove(0, 1);
    for (int i = 1; i < text.size();) {
        if (IsIdentChar(text[i]))
            ++i;
        else
            text.remove(i, 1);
    }
    return text;
}

void TBoardHighlight::ShadeRing(QImage& bitmap, float strength, TColor color, bool whiteCore)
{
    RingShading::Shade(bitmap, strength, color, whiteCore);
}

TBoardImage* TBoardHighlight::BoardParent() const
{
    TWinControl* p = Parent();
    return p && typeid(*p) == typeid(TBoardImage) ? static_cast<TBoardImage*>(p) : nullptr;
}

bool TBoardHighlight::IsLinkedTo(const TControl* other) const
{
    auto* c = dynamic_cast<const TBoardHighlight*>(other);
    return c && c->Parent() == Parent() && c->FTitle == FTitle && c->FHighlightType == FHighlightType;
}

std::vector<TBoardHighlight*> TBoardHighlight::LinkedCircles() const
{
    std::vector<TBoardHighlight*> linked;
    if (!Parent())
        return linked;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (IsLinkedTo(Parent()->Controls(i)))
            linked.push_back(static_cast<TBoardHighlight*>(Parent()->Controls(i)));
    return linked;
}

TBoardHighlight* TBoardHighlight::GroupPopupOwner() const
{
    if (FPopup)
        return const_cast<TBoardHighlight*>(this);
    if (!BoardParent())
        return nullptr;
    for (TBoardHighlight* c : LinkedCircles())
        if (c->FPopup)
            return c;
    return nullptr;
}

void TBoardHighlight::BuildImages(TCanvas& canvas)
{
    // What is on screen beneath the circle right now: the photograph and any
    // circle painted before this one in the same paint.
    const QImage beneath = canvas.PixelsBeneath(QRect(0, 0, Width(), Height()));
    FNormalImage = beneath;
    ShadeRing(FNormalImage, FNormalStrength, FRingColor, false);
    // Most circles are never pointed at: their other two looks wait until shown.
    FBrightImage = beneath;
    FLitImage = beneath;
    FPendingBrightStrength = FBrightStrength;
    FPendingLitStrength = FLitStrength;
    FPendingRingColor = FRingColor;
    FLooksPending = true;
}

void TBoardHighlight::ShadePendingLooks() const
{
    if (!FLooksPending)
        return;
    FLooksPending = false;
    ShadeRing(FBrightImage, FPendingBrightStrength, FPendingRingColor, true);
    ShadeRing(FLitImage, FPendingLitStrength, FPendingRingColor, false);
}

const QImage& TBoardHighlight::LitImage() const
{
    ShadePendingLooks();
    return FLitImage;
}

const QImage& TBoardHighlight::BrightImage() const
{
    ShadePendingLooks();
    return FBrightImage;
}

void TBoardHighlight::Prepare(TCanvas& canvas)
{
    BuildImages(canvas);
    if (TBoardImage* board = BoardParent()) {
        FLinkedMenu = board->Menu();
        if (FLinkedMenu)
            FreeNotification(FLinkedMenu);
        AddMenuItem();
    } else {
        FLinkedMenu = nullptr;
    }
}

bool TBoardHighlight::NeedsPixelsBeneath() const
{
    if (Width() < 2 || Height() < 2)
        return false;
    if (!FPrepared)
        return true;
    const QWidget* host = Parent() ? Parent()->ClientWidget() : nullptr;
    return host && host->devicePixelRatioF() != FNormalImage.devicePixelRatio();
}

bool TBoardHighlight::PaintsOpaque() const
{
    return Width() >= 2 && Height() >= 2 && !NeedsPixelsBeneath() && !FNormalImage.isNull() &&
           !FNormalImage.hasAlphaChannel() && FNormalImage.deviceIndependentSize() == QSizeF(Width(), Height());
}

void TBoardHighlight::Paint(TCanvas& canvas)
{
    // Too small to hold a ring: nothing to draw, and no division by zero.
    if (Width() < 2 || Height() < 2)
        return;
    if (!FPrepared) {
        FPrepared = true;
        Prepare(canvas);
    } else if (canvas.PixelRatio() != FNormalImage.devicePixelRatio() && canvas.ReadsSurface()) {
        // The window went to a screen of another density: the looks are made
        // again over the device pixels there. The menu item stays as it is.
        BuildImages(canvas);
    }
    const QImage& look = FEntered && FPopupActive ? BrightImage() : (FEntered || FPopupActive) ? LitImage() : FNormalImage;
    canvas.Draw(0, 0, look);
}

void TBoardHighlight::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_MOUSEENTER: MouseEnter(MouseOriginOf(message.WParam)); return;
    case CM_MOUSELEAVE: MouseLeave(MouseOriginOf(message.WParam)); return;
    default: TGraphicControl::WndProc(message);
    }
}

TMouseOrigin TBoardHighlight::MouseOriginOf(std::intptr_t wparam)
{
    return wparam == 1 ? TMouseOrigin::ForwardedFromLink : TMouseOrigin::Pointer;
}

std::intptr_t TBoardHighlight::WParamOf(TMouseOrigin origin)
{
    return origin == TMouseOrigin::ForwardedFromLink ? 1 : 0;
}

bool TBoardHighlight::LightUp()
{
    if (FEntered) {
        // Still lit for a popup the user minimised or rolled up: showing
        // brings it back whole.
        if (TBoardHighlight* owner = GroupPopupOwner();
            owner && (owner->FPopup->Minimized() || owner->FPopup->RolledUp()))
            owner->FPopup->Show();
        return false;
    }
    FEntered = true;
    Invalidate();
    if (FCreatePopup)
        ShowPopup();
    return true;
}

// Each member of the set hears it marked as forwarded, so that none passes it
// on again.
void TBoardHighlight::ForwardToLinked(unsigned msg)
{
    for (TBoardHighlight* c : LinkedCircles())
        if (c->Parent() == Parent())
            c->Perform(msg, WParamOf(TMouseOrigin::ForwardedFromLink), 0);
}

void TBoardHighlight::MouseEnter(TMouseOrigin origin)
{
    // The whole set lights up, and the owner of the group popup shows it even
    // when the pointer came over another member.
    if (LightUp() && origin == TMouseOrigin::Pointer && BoardParent())
        ForwardToLinked(CM_MOUSEENTER);
}

void TBoardHighlight::MouseLeave(TMouseOrigin origin)
{
    if (!FEntered)
        return;
    if (FPopup && !FPinned) {
        const QRect outer = FPopup->OuterRect();
        if (outer.contains(Screen::GetCursorPos())) {
            FPopup->SetCloseOnLeave(true);
            Pin();
        } else {
            FPopup->Close();
        }
    } else if (!GroupPopupOwner()) {
        // Nothing will ever close a popup for this circle: let it go dark now.
        ClearEntered();
    }
    if (origin == TMouseOrigin::Pointer && BoardParent())
        ForwardToLinked(CM_MOUSELEAVE);
}

void TBoardHighlight::Click()
{
    TGraphicControl::Click();
    Pin();
}

void TBoardHighlight::OpenPopupPinned(TOpenedBy by)
{
    if (LightUp() && BoardParent())
        ForwardToLinked(CM_MOUSEENTER);
    // Enter on a focused circle, like the walk, clicks it: its OnClick sees
    // the popup showing and not yet pinned, as after a click under the pointer.
    // A menu item's click is the item's own.
    if (by != TOpenedBy::Menu)
        TGraphicControl::Click();
    Pin();
    LetGoOfUnpinned();
}

void TBoardHighlight::LetGoOfUnpinned()
{
    // A circle its OnClick already let go of has nothing left to settle.
    if (!FEntered)
        return;
    std::vector<TBoardHighlight*> set{this};
    if (BoardParent())
        for (TBoardHighlight* c : LinkedCircles())
            set.push_back(c);
    for (TBoardHighlight* c : set) {
        if (!c->FEntered)
            continue;
        if (c->FPopup && !c->FPinned)
            c->FPopup->Close(); // it is not showing: closed, and the set goes dark
        else if (!c->GroupPopupOwner())
            c->ClearEntered(); // nothing will ever close a popup for it
    }
}

// Opening from the keyboard rather than on focus: showing a popup activates it
// and takes the keyboard, so a popup on every Tab would pull the focus off the
// board at each step. Enter opens the spot as a click on a hovered circle does,
// pinned, with the keyboard in the popup.
void TBoardHighlight::Activate()
{
    OpenPopupPinned(TOpenedBy::Keyboard);
}

bool TBoardHighlight::KeyPress(int key)
{
    if (key == Qt::Key_Escape)
        return ClosePopup();
    return TGraphicControl::KeyPress(key);
}

bool TBoardHighlight::ClosePopup()
{
    TBoardHighlight* owner = GroupPopupOwner();
    if (!owner || !owner->FPopup->Visible())
        return false;
    owner->FPopup->Close();
    return true;
}

// Only a shown popup is pinned: a popup closed while the pointer stayed on its
// circle must not come back as a check mark on its menu item.
void TBoardHighlight::Pin()
{
    if (FPopup && FPopup->Visible()) {
        FPinned = true;
        CheckMenuItem(true);
    }
    if (BoardParent())
        for (TBoardHighlight* c : LinkedCircles())
            c->PinAndFocus();
}

void TBoardHighlight::PinAndFocus()
{
    if (!FPopup || !FPopup->Visible())
        return;
    FPinned = true;
    CheckMenuItem(true);
    FPopup->BringToFront();
}

void TBoardHighlight::ApplyPopupActive(bool value)
{
    FPopupActive = value;
    BringToFront();
    Invalidate();
}

void TBoardHighlight::SetPopupActive(bool value)
{
    ApplyPopupActive(value);
    TWinControl* parent = BoardParent();
    if (!parent)
        return;
    // Bringing a circle to the front moves it to the end of the list: the walk
    // stays at the same index after a move and has one child fewer to visit.
    int i = 0;
    int n = parent->ControlCount();
    while (i < n) {
        TControl* c = parent->Controls(i);
        if (c != this && IsLinkedTo(c)) {
            static_cast<TBoardHighlight*>(c)->ApplyPopupActive(value);
            --n;
        } else {
            ++i;
        }
    }
}

void TBoardHighlight::ClearEntered()
{
    FEntered = false;
    Invalidate();
}
