// The small window that explains one spot: it takes in the circle's information
// panel and adds a text box, Previous, Next and Done buttons and a status bar.
// Built by TBoardHighlight::ShowPopup; closing only hides it.
#pragma once

#include "kit/kernel/Form.h"

class TBoardHighlight;
class TStatusBar;

class TPopupForm : public TForm {
public:
    explicit TPopupForm(TComponent* AOwner);

    TStatusBar* PopupStatus = nullptr;
    TBoardHighlight* Highlight() const { return FHighlight; }
    void SetHighlight(TBoardHighlight* h) { FHighlight = h; }
    bool CloseOnLeave() const { return FCloseOnLeave; }
    void SetCloseOnLeave(bool v) { FCloseOnLeave = v; }

    // Where the page places the popup's outer corner, on the work area it was
    // placed on (both in global coordinates).
    QPoint PagePlace() const { return FPagePlace; }
    QRect PlacedArea() const { return FPlacedArea; }
    void SetPagePlace(QPoint place, const QRect& area)
    {
        FPagePlace = place;
        FPlacedArea = area;
    }

    void WndProc(TMessage& message) override;

private:
    QPoint FPagePlace;
    QRect FPlacedArea;
    TBoardHighlight* FHighlight = nullptr;
    bool FCloseOnLeave = false;
};
