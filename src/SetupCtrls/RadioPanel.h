// The information panel: a plain container that a board page fills with the
// explanation of one spot of the board. It keeps the explanatory lines for the
// popup that later takes the panel in; it never shows them itself.
#pragma once

#include "SetupTypes.h"
#include "kit/kernel/WinControl.h"

#include <QStringList>

class TRadioPanel : public TCustomPanel {
public:
    enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

    explicit TRadioPanel(TComponent* AOwner);

    bool RadioEnabled() const { return FRadioEnabled; }
    void SetRadioEnabled(bool v);

    const QStringList& Lines() const { return FLines; }
    // Copies the strings: the caller keeps its own list.
    void SetLines(const QStringList& lines);

    int MemoHeight() const { return FMemoHeight; }
    void SetMemoHeight(int v);

    TAnchors FinalAnchors() const { return FFinalAnchors; }
    // Takes effect at once only when the panel already sits in its popup.
    void SetFinalAnchors(TAnchors v);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut v);

    bool Docked() const { return FDocked; }
    // Called by the popup once it has moved the panel in: from then on the
    // panel follows its final anchors.
    void SetDocked();

    TRadioPanelChangeEvent OnRadioChange;
    // Handed over to the popup window, which raises them; the panel never does.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    void Paint(TCanvas& canvas) override;

private:
    bool FRadioEnabled = false;
    QStringList FLines;
    int FMemoHeight = 58;
    // On the main window the panel keeps its designed place when the window is
    // resized; the final anchors apply only inside the popup.
    TAnchors FFinalAnchors = akLeft | akTop;
    // A new panel has no outer bevel, so a page that says nothing gets none.
    TBevelCut FBevelOuter = bvNone;
    bool FDocked = false;
};
