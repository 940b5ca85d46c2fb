// TBoardHighlight: the spot's item in the main menu, and Previous and Next.
#include "BoardHighlight.h"

#include "BoardImage.h"
#include "PopupForm.h"
#include "kit/controls/Menus.h"

#include <QStringList>

namespace {
struct SpotSubmenu {
    QString caption;
    QString nameBase;
    QStringList insertBefore;
};

SpotSubmenu SubmenuOf(THighlightType type)
{
    switch (type) {
    case htOptions: return {QStringLiteral("&Options"), QStringLiteral("Options"), {QStringLiteral("&Help")}};
    case htCalibration:
        return {QStringLiteral("&Calibration"), QStringLiteral("Calibration"), {QStringLiteral("&Options"), QStringLiteral("&Help")}};
    case htSettings: break;
    }
    return {QStringLiteral("&Settings"), QStringLiteral("Settings"),
            {QStringLiteral("&Calibration"), QStringLiteral("&Options"), QStringLiteral("&Help")}};
}

// The base followed by the smallest number from 1 up that no component of the
// owner has yet (names compare without regard to letter case).
QString FreeName(const TComponent* owner, const QString& base)
{
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        if (!owner || !owner->FindComponent(name))
            return name;
    }
}

TMenuItem* MakeItem(TMainMenu* menu, const QString& caption, const QString& base)
{
    auto* item = new TMenuItem(menu->Owner());
    item->SetName(FreeName(menu->Owner(), base));
    item->SetCaption(caption);
    return item;
}
} // namespace

TMenuItem* TBoardHighlight::FindMenuItem() const
{
    if (!FLinkedMenu)
        return nullptr;
    const QString caption = SubmenuOf(FHighlightType).caption;
    TMenuItem* bar = FLinkedMenu->Items();
    for (int i = 0; i < bar->Count(); ++i) {
        TMenuItem* submenu = bar->Items(i);
        if (submenu->Caption() != caption)
            continue;
        for (int j = 0; j < submenu->Count(); ++j)
            if (submenu->Items(j)->Caption() == FTitle)
                return submenu->Items(j);
    }
    return nullptr;
}

void TBoardHighlight::AddMenuItem()
{
    if (!FLinkedMenu)
        return;
    const SpotSubmenu spot = SubmenuOf(FHighlightType);
    // A title with no letter in it still needs a valid, unique item name.
    const QString base = FItemName.isEmpty() ? QStringLiteral("Item") : FItemName;
    const auto makeOwnItem = [&](TMenuItem* submenu) {
        TMenuItem* item = MakeItem(FLinkedMenu, FTitle, base);
        item->OnClick = [this](TObject* sender) { MenuItemClick(sender); };
        submenu->Add(item);
        FMenuItem = item;
        FreeNotification(item);
    };
    TMenuItem* bar = FLinkedMenu->Items();
    for (int i = 0; i < bar->Count(); ++i) {
        TMenuItem* submenu = bar->Items(i);
        if (submenu->Caption() != spot.caption)
            continue;
        for (int j = 0; j < submenu->Count(); ++j)
            if (submenu->Items(j)->Caption() == FTitle)
                return; // the linked set's item exists and stays with its circle
        if (!FTitle.isEmpty())
            makeOwnItem(submenu);
        return;
    }
    int at = bar->Count();
    for (int i = 0; i < bar->Count(); ++i) {
        if (spot.insertBefore.contains(bar->Items(i)->Caption())) {
            at = i;
            break;
        }
    }
    TMenuItem* submenu = MakeItem(FLinkedMenu, spot.caption, spot.nameBase);
    bar->Insert(at, submenu);
    if (!FTitle.isEmpty())
        makeOwnItem(submenu);
}

void TBoardHighlight::CheckMenuItem(bool value)
{
    if (TMenuItem* item = FindMenuItem())
        item->SetChecked(value);
}

void TBoardHighlight::MenuItemClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // A pinned popup that was minimised or rolled up is shown again rather
    // than closed.
    TBoardHighlight* owner = GroupPopupOwner();
    const bool outOfSight = owner && (owner->Popup()->Minimized() || owner->Popup()->RolledUp());
    if (item && item->Checked() && !outOfSight) {
        // The set's popup is pinned: the item closes it.
        if (FPopup) {
            FPopup->Close();
        } else if (BoardParent()) {
            if (TBoardHighlight* owner = GroupPopupOwner())
                owner->MenuItemClick(Sender);
        }
        return;
    }
    OpenPopupPinned(TOpenedBy::Menu);
    // The board's keyboard follows the menu and the walk, so that back on the
    // board Escape closes the spot being shown and Tab goes on from it.
    if (Parent() && TabStop())
        Parent()->SetFocusedChild(this);
}

namespace {
void StepThroughSubmenu(TBoardHighlight* circle, int step)
{
    TMenuItem* item = circle->FindMenuItem();
    if (!item || !item->Parent())
        return;
    TMenuItem* submenu = item->Parent();
    const int n = submenu->Count();
    const int j = submenu->IndexOf(item);
    if (circle->Popup())
        circle->Popup()->Close();
    const int k = (j + step + n) % n;
    if (TMenuItem* target = submenu->Items(k); target->OnClick)
        target->OnClick(circle);
}
} // namespace

void TBoardHighlight::PreviousClick(TObject*) { StepThroughSubmenu(this, -1); }
void TBoardHighlight::NextClick(TObject*) { StepThroughSubmenu(this, +1); }
