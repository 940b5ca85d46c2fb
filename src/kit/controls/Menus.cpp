/*
 * Keeps a tree of menu items in step with Qt's actions and menus. An item starts with a bare
 * action; its first child, or its own insertion into a menu bar, makes EnsureSubmenu swap that
 * action for the one belonging to a new QMenu. The root item of a main menu stands for the bar
 * itself, so its children's actions go straight into the QMenuBar.
 */
#include "Menus.h"

#include "ExceptionGuard.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner)
{
    FAction = new QAction;
    QObject::connect(FAction, &QAction::triggered, FAction, [this] {
        // Qt flips a checkable action by itself; the check mark is ours to set.
        FAction->setChecked(FChecked);
        Guarded([this] { Click(); });
    });
}

TMenuItem::~TMenuItem()
{
    // Each child's destructor calls Remove on this item, which shortens FItems and so ends the
    // loop. The submenu must outlive the children, because Remove still takes their actions out of
    // it.
    while (!FItems.empty())
        delete FItems.back();
    if (FParent)
        FParent->Remove(this);
    if (FSubmenu)
        delete FSubmenu; // takes its menu action with it
    else
        delete FAction;
}

void TMenuItem::SetCaption(const QString& caption)
{
    FCaption = caption;
    FAction->setText(caption);
    if (FSubmenu)
        FSubmenu->setTitle(caption);
}

void TMenuItem::SetChecked(bool checked)
{
    FChecked = checked;
    // Only a checked item is checkable, so unchecked items show no empty box.
    FAction->setCheckable(checked);
    FAction->setChecked(checked);
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

namespace {
QWidget* ContainerOf(TMenuItem* parent, QMenuBar* bar, QMenu* submenu)
{
    Q_UNUSED(parent);
    return bar ? static_cast<QWidget*>(bar) : static_cast<QWidget*>(submenu);
}
} // namespace

void TMenuItem::Insert(int index, TMenuItem* item)
{
    index = std::clamp(index, 0, Count());
    if (item->FParent)
        item->FParent->Remove(item);
    item->FParent = this;
    FItems.insert(FItems.begin() + index, item);
    AttachChildAction(index, item);
}

void TMenuItem::AttachChildAction(int index, TMenuItem* item)
{
    QMenuBar* bar = FBarOwner ? FBarOwner->FBar.data() : nullptr;
    if (!bar)
        EnsureSubmenu();
    // Entries of the menu bar open submenus.
    if (bar)
        item->EnsureSubmenu();
    QWidget* container = ContainerOf(this, bar, FSubmenu);
    // Null once the bar is gone: a root item makes no submenu, so the child joins the tree but is
    // shown nowhere.
    if (!container)
        return;
    // The item is already in FItems, so its next sibling is at index + 1. Inserted at 1 among what
    // are now 3 items, it goes before the action of item 2; as the last item it gets null, which
    // appends.
    QAction* before = index + 1 < Count() ? FItems[std::size_t(index + 1)]->FAction : nullptr;
    container->insertAction(before, item->FAction);
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    QMenuBar* bar = FBarOwner ? FBarOwner->FBar.data() : nullptr;
    if (QWidget* container = ContainerOf(this, bar, FSubmenu))
        container->removeAction(item->FAction);
}

void TMenuItem::EnsureSubmenu()
{
    if (FSubmenu || FBarOwner)
        return;
    FSubmenu = new QMenu(FCaption);
    QAction* old = FAction;
    FAction = FSubmenu->menuAction();
    if (FParent) {
        QMenuBar* bar = FParent->FBarOwner ? FParent->FBarOwner->FBar.data() : nullptr;
        if (QWidget* container = ContainerOf(FParent, bar, FParent->FSubmenu)) {
            // The new action goes in before the old one leaves, which keeps the item's place among
            // its siblings.
            container->insertAction(old, FAction);
            container->removeAction(old);
        }
    }
    delete old;
}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick(this);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner)
{
    FBar = new QMenuBar;
    FRoot = new TMenuItem(nullptr);
    FRoot->FBarOwner = this;
}

TMainMenu::~TMainMenu()
{
    // The items go first, while Remove can still take their actions out of the bar. If Qt has
    // already deleted the bar, the QPointer is null and the delete does nothing.
    delete FRoot;
    delete FBar.data();
}
