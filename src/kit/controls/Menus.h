// The main menu and its items. Captions are kept exactly as set (an ampersand
// marks the accelerator); an item's check mark changes only from code.
#pragma once

#include "Component.h"
#include "Types.h"

#include <QMenuBar>
#include <QPointer>
#include <vector>

class QAction;
class QMenu;


class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);

    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int i) const { return FItems[std::size_t(i)]; }
    TMenuItem* Parent() const { return FParent; }
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item) { Insert(Count(), item); }
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);

    TNotifyEvent OnClick;
    // What choosing the item does: OnClick with the item as sender.
    void Click();

    QAction* Action() const { return FAction; }

private:
    friend class TMainMenu;
    void EnsureSubmenu();
    void AttachChildAction(int index, TMenuItem* item);

    QString FCaption;
    bool FChecked = false;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
    QAction* FAction = nullptr;
    QMenu* FSubmenu = nullptr;
    class TMainMenu* FBarOwner = nullptr; // set on the root item of a main menu
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;
    // The top-level items, the entries of the menu bar.
    TMenuItem* Items() const { return FRoot; }
    QMenuBar* Bar() const { return FBar; }

private:
    friend class TMenuItem;
    TMenuItem* FRoot;
    QPointer<QMenuBar> FBar;
};
