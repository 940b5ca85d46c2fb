// TBoardHighlight: building, showing and closing the spot's popup.
#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"
#include "RadioPanel.h"
#include "kit/controls/Button.h"
#include "kit/controls/Memo.h"
#include "kit/platform/Screen.h"
#include "kit/controls/StatusBar.h"

#include <algorithm>

namespace {
TButton* MakeButton(TPopupForm* popup, const QString& name, const QString& caption, int left, int top, TAnchors anchors,
                    TNotifyEvent onClick)
{
    auto* b = new TButton(popup);
    b->SetName(name);
    b->SetParent(popup);
    b->SetBounds(left, top, 58, 25);
    b->SetCaption(caption);
    b->SetAnchors(anchors);
    b->OnClick = std::move(onClick);
    return b;
}

// Keeps [pos, pos + size) within [start, start + length): a position before
// the start goes to the start, one running past the end is pulled back.
int KeepOnScreen(int pos, int size, int start, int length)
{
    if (pos < start)
        return start;
    if (pos + size > start + length)
        return start + length - size;
    return pos;
}

// The popup at its place on the page, kept on the work area it is placed on.
// Always from the place on the page: never from where the window manager has
// put the popup meanwhile, so that placing again cannot walk it away.
void PlaceOnPage(TPopupForm* popup)
{
    const QPoint at = popup->PagePlace();
    const QRect area = popup->PlacedArea();
    popup->SetBounds(KeepOnScreen(at.x(), popup->Width(), area.left(), area.width()),
                     KeepOnScreen(at.y(), popup->Height(), area.top(), area.height()), popup->Width(),
                     popup->Height());
}
} // namespace

void TBoardHighlight::ShowPopup()
{
    if (FPopup) {
        if (!FPopup->Visible()) {
            FPinned = false;
            // Built while the main window was on another screen: shown on the
            // one it is on now, at the same place relative to its work area.
            const QRect area = Screen::WorkArea();
            const QRect was = FPopup->PlacedArea();
            if (area != was) {
                FPopup->SetPagePlace(FPopup->PagePlace() + area.topLeft() - was.topLeft(), area);
                PlaceOnPage(FPopup);
            }
        }
        FPopup->Show();
        return;
    }
    // The group popup is found through the linked set, never by a window's
    // caption, so an unrelated window cannot leave this circle without one.
    if (GroupPopupOwner())
        return;

    auto* popup = new TPopupForm(this);
    FPopup = popup;
    popup->SetHighlight(this);
    popup->SetBorderStyle(bsSizeToolWin);
    popup->SetFormStyle(fsStayOnTop);
    // Until the manager tells its frame, the popup is kept on the screen by
    // the frame of its kind; once framed it is placed again (OnFramed below).
    FPinned = false;

    int mh = 58;
    int L0 = 0;
    int T0 = 0;
    TRadioPanel* panel = FRadioPanel;
    if (panel) {
        mh = panel->MemoHeight();
        popup->OnActivate = panel->OnActivate;
        popup->OnDeactivate = panel->OnDeactivate;
        L0 = panel->Left();
        T0 = panel->Top();
        panel->SetBounds(0, 0, panel->Width(), panel->Height());
        // Moved into the popup before it is made visible: shown first, it would
        // be shown for a moment in the main window, and the window system asked
        // where the pointer is, for nothing.
        panel->SetParent(popup);
        panel->SetVisible(true);
        popup->SetClientSize(panel->Width(), panel->Height() + mh + 51);
        panel->SetDocked();
    } else {
        popup->SetBounds(popup->Left(), popup->Top(), 194, 141);
    }

    popup->SetCaption(FPopupCaption);
    const int outerW = std::max(194, popup->Width());
    const int outerH = std::max(122, popup->Height());
    popup->SetBounds(popup->Left(), popup->Top(), outerW, outerH);
    popup->SetMinimumSize(outerW, outerH);
    popup->SetTag(int(FHighlightType));
    popup->SetPosition(poDesigned);

    int left = 0;
    int top = 0;
    if (TWinControl* p = Parent()) {
        if (panel && BoardParent()) {
            left = p->Left() - BoardParent()->DesignLeft() + L0;
            top = p->Top() - BoardParent()->DesignTop() + T0;
        } else if (panel) {
            left = p->Left();
            top = p->Top();
        } else {
            left = p->Left();
            top = p->Top() + p->Height() + 38;
        }
    }
    // Positions on the page are relative to the work area of the main window's
    // screen: on the primary screen at 0, 0 without panels they are screen positions.
    const QRect area = Screen::WorkArea();
    popup->SetPagePlace(QPoint(area.left() + left, area.top() + top), area);

    popup->OnClose = [this](TObject* sender, TCloseAction& action) { PopupClosed(sender, action); };
    const int CW = popup->ClientWidth();
    const int CH = popup->ClientHeight();
    auto* status = new TStatusBar(popup);
    status->SetName(QStringLiteral("PopupStatus"));
    status->SetParent(popup);
    status->SetBounds(0, CH - 19, CW, 19);
    status->SetAnchors(akLeft | akRight | akBottom);
    popup->PopupStatus = status;
    MakeButton(popup, QStringLiteral("PreviousButton"), QStringLiteral("Previous"), 6, CH - 44, akLeft | akBottom,
               [this](TObject* s) { PreviousClick(s); });
    MakeButton(popup, QStringLiteral("NextButton"), QStringLiteral("Next"), (CW - 58) / 2, CH - 44, akBottom,
               [this](TObject* s) { NextClick(s); });
    TButton* done = MakeButton(popup, QStringLiteral("DoneButton"), QStringLiteral("Done"), CW - 64, CH - 44,
                               akRight | akBottom, [this](TObject* s) { DoneClick(s); });
    done->SetCancel(true); // Escape closes the popup
    auto* memo = new TMemo(popup);
    memo->SetName(QStringLiteral("StatusMemo"));
    memo->SetParent(popup);
    memo->SetBounds(6, done->Top() - 6 - mh, CW - 12, mh);
    memo->SetReadOnly(true);
    memo->SetAnchors(akAll);
    if (panel)
        memo->SetLines(panel->Lines());

    PlaceOnPage(popup);
    // Framed otherwise than known when it was built, a side given as a client
    // size grows by the frame: the size it is first framed at is the least,
    // and the popup must still fit.
    popup->OnFramed = [popup, first = true]() mutable {
        if (first)
            popup->SetMinimumSize(popup->Width(), popup->Height());
        first = false;
        PlaceOnPage(popup);
    };

    popup->Show();
    if (panel)
        popup->SetActiveControl(panel);
    else
        popup->SetActiveControl(done);
}

void TBoardHighlight::PopupClosed(TObject*, TCloseAction&)
{
    CheckMenuItem(false);
    if (FPopup)
        FPopup->SetCloseOnLeave(false);
    ClearEntered();
    if (BoardParent())
        for (TBoardHighlight* c : LinkedCircles())
            c->ClearEntered();
}

void TBoardHighlight::DoneClick(TObject*)
{
    if (FPopup)
        FPopup->Close();
}
