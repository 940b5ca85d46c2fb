// A highlight circle: a translucent ring over one spot of the board photograph.
// Hovering it opens the spot's popup, a click pins it, and the spot has an item
// in the main menu. Circles of one parent with equal Title and HighlightType are
// linked: they light up together and share one popup and one menu item.
//
// The class is spread over three files: the control itself (BoardHighlight.cpp),
// its popup (HighlightPopup.cpp) and its menu item (HighlightMenu.cpp). The
// looks' ring is shaded by RingShading.
#pragma once

#include "SetupTypes.h"
#include "kit/kernel/Control.h"
#include "kit/kernel/Form.h"

#include <QImage>

class TBoardImage;
class TMainMenu;
class TMenuItem;
class TPopupForm;
class TRadioPanel;

// Where a circle's mouse enter or leave comes from: the pointer itself, or a
// linked circle passing on its own, which the receiver does not pass on again.
// In the message it travels as the WParam (0 and 1).
enum class TMouseOrigin { Pointer, ForwardedFromLink };

// What the user did to open a spot without the pointer.
enum class TOpenedBy {
    Keyboard,   // Enter or Space on the focused circle
    Menu,       // the spot's item in the main menu
    GuidedWalk, // Start in the help window, which opens the first spot
};

class TBoardHighlight : public TGraphicControl {
public:
    explicit TBoardHighlight(TComponent* AOwner);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return FCreatePopup; }
    void SetCreatePopup(bool v) { FCreatePopup = v; }
    THighlightType HighlightType() const { return FHighlightType; }
    void SetHighlightType(THighlightType type);
    TRadioPanel* RadioPanel() const { return FRadioPanel; }
    void SetRadioPanel(TRadioPanel* panel);
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title);

    const QString& PopupCaption() const { return FPopupCaption; }
    const QString& ItemName() const { return FItemName; }
    TColor RingColor() const { return FRingColor; }
    float NormalStrength() const { return FNormalStrength; }
    float LitStrength() const { return FLitStrength; }
    float BrightStrength() const { return FBrightStrength; }
    const QImage& NormalImage() const { return FNormalImage; }
    const QImage& LitImage() const;
    const QImage& BrightImage() const;
    bool Entered() const { return FEntered; }
    bool Pinned() const { return FPinned; }
    bool PopupActive() const { return FPopupActive; }
    bool Prepared() const { return FPrepared; }
    TPopupForm* Popup() const { return FPopup; }
    TMainMenu* LinkedMenu() const { return FLinkedMenu; }

    static QString StripAmpersands(QString text);
    static QString IdentifierFrom(QString text);
    // Tints the ring of the ellipse inscribed in the bitmap; see RingShading.h.
    static void ShadeRing(QImage& bitmap, float strength, TColor color, bool whiteCore);

    void Paint(TCanvas& canvas) override;
    // The first paint copies the photograph beneath the circle; so does the
    // first paint on a screen of another density, whose device pixels the looks
    // must hold.
    bool NeedsPixelsBeneath() const override;
    // Once made, each look is a whole opaque picture of the circle's square.
    bool PaintsOpaque() const override;
    void WndProc(TMessage& message) override;
    // A mouse message's WParam and the origin it stands for, both ways.
    static TMouseOrigin MouseOriginOf(std::intptr_t wparam);
    static std::intptr_t WParamOf(TMouseOrigin origin);
    void MouseEnter(TMouseOrigin origin);
    void MouseLeave(TMouseOrigin origin);
    void Click() override;
    // Opens the spot's popup pinned, in the state a hover and a click leave
    // it: the linked set lit, the popup shown, pinned and in front, the menu
    // item checked; where there is no popup to pin, the set is left dark. From
    // the keyboard and the walk it is a click on the circle: OnClick is raised,
    // with the popup showing and before it is pinned. The keyboard's focus is
    // the caller's to move.
    void OpenPopupPinned(TOpenedBy by);
    // The keyboard's way in: Enter or Space opens the spot's popup pinned, as
    // the guided walk does; Escape closes it.
    void Activate() override;
    bool KeyPress(int key) override;
    // Closes the group popup if it is showing; returns whether it was.
    bool ClosePopup();
    QAccessible::Role AccessibleRole() const override { return QAccessible::Button; }
    QString AccessibleName() const override { return FPopupCaption; }
    void AddAccessibleState(QAccessible::State& state) const override { state.hasPopup = true; }
    void Pin();
    void PinAndFocus();
    void SetPopupActive(bool value);
    void ClearEntered();

    // The popup (HighlightPopup.cpp).
    void ShowPopup();
    void PopupClosed(TObject* Sender, TCloseAction& Action);
    void DoneClick(TObject* Sender);

    // The menu item (HighlightMenu.cpp).
    void AddMenuItem();
    void CheckMenuItem(bool value);
    void MenuItemClick(TObject* Sender);
    void PreviousClick(TObject* Sender);
    void NextClick(TObject* Sender);
    TMenuItem* FindMenuItem() const;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Linked circles live under a parent whose class is exactly TBoardImage.
    TBoardImage* BoardParent() const;
    bool IsLinkedTo(const TControl* other) const;
    std::vector<TBoardHighlight*> LinkedCircles() const;
    TBoardHighlight* GroupPopupOwner() const;
    void BuildImages(TCanvas& canvas);
    void Prepare(TCanvas& canvas);
    void ShadePendingLooks() const;
    void ApplyPopupActive(bool value);
    // Lit, with the popup shown if the circle makes one; a circle already lit
    // only brings back its set's popup if the user minimised it. Returns
    // whether the circle was dark.
    bool LightUp();
    // Passes the pointer's enter or leave on to the linked set, itself included.
    void ForwardToLinked(unsigned msg);
    // After pinning: whatever was left unpinned goes as the pointer's leave
    // would take it, a popup that is not showing closed, a set without a
    // popup dark.
    void LetGoOfUnpinned();

    QImage FNormalImage;
    // The lit and bright looks hold what was beneath the circle until they are
    // first asked for, and are shaded then, with the strengths and colour the
    // circle had at its first paint.
    mutable QImage FBrightImage;
    mutable QImage FLitImage;
    mutable bool FLooksPending = false;
    float FPendingBrightStrength = 0;
    float FPendingLitStrength = 0;
    TColor FPendingRingColor = 0;
    float FNormalStrength = 0;
    float FBrightStrength = 0;
    float FLitStrength = 0;
    TColor FRingColor = 0;
    THighlightType FHighlightType = htOptions;
    bool FEntered = false;
    TPopupForm* FPopup = nullptr;
    QString FTitle;
    QString FPopupCaption;
    QString FItemName;
    TMainMenu* FLinkedMenu = nullptr;
    bool FPrepared = false;
    bool FCreatePopup = true;
    bool FPinned = false;
    TRadioPanel* FRadioPanel = nullptr;
    bool FPopupActive = false;
    TMenuItem* FMenuItem = nullptr; // the item this circle made, removed with it
};
