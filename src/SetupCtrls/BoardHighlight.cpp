#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"
#include "RadioPanel.h"
#include "kit/graphics/Canvas.h"
#include "kit/controls/Menus.h"
#include "kit/platform/Screen.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <typeinfo>
#include <utility>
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

// Each step is stored in single precision, as the images were first made, so
// the result is the same to the last bit; channels round half to even.
namespace {
// The nearest whole number, halves to the even neighbour. For 0 <= v < 2^23,
// adding 2^23 leaves no bits below the units, so the addition itself rounds in
// the default to-nearest-even mode, without a call into the maths library;
// strengths outside 0..1 can give other values, which take the library's way.
inline int RoundHalfEven(float v)
{
    if (v >= 0.0f && v < 8388608.0f)
        return int((v + 8388608.0f) - 8388608.0f);
    return int(std::nearbyint(v));
}
} // namespace

namespace {
// Where each pixel of a W x H circle lies and, in the ring, its weight before
// strength and white core. That depends on the size alone, and the circles of a
// page come in runs of one size (eight range circles), so the last size's map
// is kept and each circle of that size skips the distances and square roots.
struct RingMap {
    static constexpr float Outside = 2.0f; // on or beyond the rim: untouched
    static constexpr float Inner = -1.0f;  // the inner disc: weight 0.16
    int width = 0;
    int height = 0;
    std::vector<float> weight;           // per pixel, row by row
    std::vector<std::pair<int, int>> span; // per row: first and one past the last pixel inside
};

const RingMap& RingMapFor(int W, int H)
{
    static RingMap map;
    if (map.width == W && map.height == H)
        return map;
    map.width = W;
    map.height = H;
    map.weight.assign(std::size_t(W) * std::size_t(H), RingMap::Outside);
    map.span.assign(std::size_t(H), {0, 0});
    const float sx = 2.0f / float(W - 1);
    const float sy = 2.0f / float(H - 1);
    for (int r = 0; r < H; ++r) {
        float* line = map.weight.data() + std::size_t(r) * std::size_t(W);
        const float y = float(r) * sy - 1.0f;
        const float yy = y * y;
        int first = W, last = 0;
        for (int c = 0; c < W; ++c) {
            const float x = float(c) * sx - 1.0f;
            const float xx = x * x;
            const float d2 = xx + yy;
            if (d2 >= 1.0f)
                continue;
            first = std::min(first, c);
            last = c + 1;
            if (double(d2) < 0.5929) {
                line[c] = RingMap::Inner;
                continue;
            }
            const float d = std::sqrt(d2);
            const float off = std::fabs(d - 0.875f);
            const float eight = 8.0f * off;
            line[c] = 1.0f - eight;
        }
        map.span[std::size_t(r)] = first < last ? std::pair(first, last) : std::pair(0, 0);
    }
    return map;
}
} // namespace

namespace {
// The ring's channels, by the same single-precision steps; `Round` is the
// rounding that the call's strength allows.
template <int (*Round)(float)>
inline QRgb ShadeRingPixel(QRgb pixel, float ring, float strength, const float colour[3], bool whiteCore)
{
    float w = ring;
    float base[3] = {float(qRed(pixel)), float(qGreen(pixel)), float(qBlue(pixel))};
    if (whiteCore) {
        w = 2.0f * w;
        if (w > 1.0f) {
            base[0] = base[1] = base[2] = 255.0f;
            w = 2.0f - w;
        }
    }
    w = w * strength;
    const float keep = 1.0f - w;
    int out[3];
    for (int k = 0; k < 3; ++k) {
        const float a = keep * base[k];
        const float b = w * colour[k];
        const float sum = a + b;
        out[k] = Round(sum);
    }
    return qRgb(out[0], out[1], out[2]);
}

// For sums known to lie in 0..255 (strengths in 0..1 keep them there).
inline int RoundInRange(float v)
{
    return int((v + 8388608.0f) - 8388608.0f);
}

#if defined(__SSE2__)
// The same pixel with the three channels side by side: each lane takes the very
// steps of the scalar code (single-precision products and sums, the rounding by
// adding and taking away 2^23), so the result is the same to the bit. Only for
// sums in 0..255.
inline QRgb ShadeRingPixelInRange(QRgb pixel, float ring, float strength, __m128 colour, bool whiteCore)
{
    float w = ring;
    bool white = false;
    if (whiteCore) {
        w = 2.0f * w;
        if (w > 1.0f) {
            white = true;
            w = 2.0f - w;
        }
    }
    w = w * strength;
    const float keep = 1.0f - w;
    const __m128i zero = _mm_setzero_si128();
    const __m128 base = white ? _mm_set1_ps(255.0f)
                              : _mm_cvtepi32_ps(_mm_unpacklo_epi16(
                                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero), zero));
    const __m128 a = _mm_mul_ps(_mm_set1_ps(keep), base);
    const __m128 b = _mm_mul_ps(_mm_set1_ps(w), colour);
    const __m128 sum = _mm_add_ps(a, b);
    const __m128 magic = _mm_set1_ps(8388608.0f);
    const __m128i whole = _mm_cvttps_epi32(_mm_sub_ps(_mm_add_ps(sum, magic), magic));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, zero), zero);
    return 0xFF000000u | (quint32(_mm_cvtsi128_si32(bytes)) & 0x00FFFFFFu);
}

// The ring colour in lanes of the pixel word's byte order: blue, green, red, alpha.
using ColourLanes = __m128;
inline ColourLanes LanesOf(const float colour[3])
{
    return _mm_setr_ps(colour[2], colour[1], colour[0], 0.0f);
}

// One ring pixel: by the lanes when the rounding is the one for sums in
// 0..255, otherwise by the scalar steps.
template <int (*Round)(float)>
inline QRgb ShadeRingPixelFast(QRgb pixel, float ring, float strength, const float colour[3], ColourLanes lanes,
                               bool whiteCore)
{
    if constexpr (Round == RoundInRange)
        return ShadeRingPixelInRange(pixel, ring, strength, lanes, whiteCore);
    else
        return ShadeRingPixel<Round>(pixel, ring, strength, colour, whiteCore);
}
#else
// Without SSE2 every ring pixel takes the scalar steps.
struct ColourLanes {};
inline ColourLanes LanesOf(const float*)
{
    return {};
}

template <int (*Round)(float)>
inline QRgb ShadeRingPixelFast(QRgb pixel, float ring, float strength, const float colour[3], ColourLanes,
                               bool whiteCore)
{
    return ShadeRingPixel<Round>(pixel, ring, strength, colour, whiteCore);
}
#endif

template <int (*Round)(float)>
void ShadeRingWith(QImage& bitmap, const RingMap& map, const quint32 inner[3][256], float strength,
                   const float colour[3], bool whiteCore)
{
    const int W = map.width;
    const ColourLanes colourLanes = LanesOf(colour);
    for (int r = 0; r < map.height; ++r) {
        auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(r));
        const float* weights = map.weight.data() + std::size_t(r) * std::size_t(W);
        const auto [first, last] = map.span[std::size_t(r)];
        for (int c = first; c < last; ++c) {
            const float ring = weights[c];
            if (ring == RingMap::Inner) {
                const QRgb p = line[c];
                line[c] = 0xFF000000u | inner[0][(p >> 16) & 0xFF] | inner[1][(p >> 8) & 0xFF] | inner[2][p & 0xFF];
            } else if (ring != RingMap::Outside) {
                line[c] = ShadeRingPixelFast<Round>(line[c], ring, strength, colour, colourLanes, whiteCore);
            }
        }
    }
}
} // namespace

void TBoardHighlight::ShadeRing(QImage& bitmap, float strength, TColor color, bool whiteCore)
{
    const int W = bitmap.width();
    const int H = bitmap.height();
    if (W < 2 || H < 2)
        return;
    const RingMap& map = RingMapFor(W, H);
    const float colour[3] = {float(color & 0xFF), float((color >> 8) & 0xFF), float((color >> 16) & 0xFF)};
    // Inside the inner disc every pixel has the same weight, so a channel's new
    // value depends on its old one alone: worked out once for each of the 256,
    // by the very same steps, and kept in place in the pixel word.
    quint32 inner[3][256];
    {
        const float w = 0.16f * strength;
        const float keep = 1.0f - w;
        for (int k = 0; k < 3; ++k) {
            const float b = w * colour[k];
            const int shift = 16 - 8 * k;
            for (int v = 0; v < 256; ++v) {
                const float a = keep * float(v);
                const float sum = a + b;
                inner[k][v] = (quint32(RoundHalfEven(sum)) & 0xFFu) << shift;
            }
        }
    }
    if (strength >= 0.0f && strength <= 1.0f)
        ShadeRingWith<RoundInRange>(bitmap, map, inner, strength, colour, whiteCore);
    else
        ShadeRingWith<RoundHalfEven>(bitmap, map, inner, strength, colour, whiteCore);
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
    case CM_MOUSEENTER: MouseEnter(message.WParam); return;
    case CM_MOUSELEAVE: MouseLeave(message.WParam); return;
    default: TGraphicControl::WndProc(message);
    }
}

void TBoardHighlight::MouseEnter(std::intptr_t wparam)
{
    if (FEntered) {
        // Still lit for a popup the user minimised: showing brings it back.
        if (TBoardHighlight* owner = GroupPopupOwner(); owner && owner->FPopup->Minimized())
            owner->FPopup->Show();
        return;
    }
    FEntered = true;
    Invalidate();
    if (FCreatePopup)
        ShowPopup();
    if (wparam == 1 || !BoardParent())
        return;
    // Forwarded with 1, so the others do not forward it again; the owner of the
    // group popup shows it even when the pointer came over another member.
    for (TBoardHighlight* c : LinkedCircles())
        if (c->Parent() == Parent())
            c->Perform(CM_MOUSEENTER, 1, 0);
}

void TBoardHighlight::MouseLeave(std::intptr_t wparam)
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
    if (wparam == 1 || !BoardParent())
        return;
    for (TBoardHighlight* c : LinkedCircles())
        if (c->Parent() == Parent())
            c->Perform(CM_MOUSELEAVE, 1, 0);
}

void TBoardHighlight::Click()
{
    TGraphicControl::Click();
    Pin();
}

// Opening from the keyboard rather than on focus: showing a popup activates it
// and takes the keyboard, so a popup on every Tab would pull the focus off the
// board at each step. Enter opens the spot as a click on a hovered circle does,
// pinned, with the keyboard in the popup.
void TBoardHighlight::Activate()
{
    MouseEnter(0);
    Click();
    MouseLeave(0);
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
