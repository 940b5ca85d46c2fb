// The main menu: entries appear where they were inserted, check marks change only
// from code, and choosing an item raises its OnClick with the item as sender.
#include "KitTestSupport.h"

#include "kit/controls/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Compares two views of one menu tree: the TMenuItem objects (Entries) and the Qt actions that
// stand for them in the bar and submenus (Texts). A test makes items with Item, which only names
// and captions them; they join a menu through Add or Insert. Choosing an entry is imitated by
// triggering its QAction, so no window is shown and no event loop runs. Both views are checked
// because a change could reach one and miss the other.
class MenusTest : public ::testing::Test {
protected:
    TMenuItem* Item(const QString& name, const QString& caption)
    {
        auto* item = new TMenuItem(&owner);
        item->SetName(name);
        item->SetCaption(caption);
        return item;
    }

    static QStringList Texts(const QList<QAction*>& actions)
    {
        QStringList texts;
        for (QAction* a : actions)
            texts << a->text();
        return texts;
    }
    static QStringList Entries(TMenuItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->Count(); ++i)
            texts << item->Items(i)->Caption();
        return texts;
    }

    // Items get this as owner when they are made, apart from any menu, so FindComponent can find
    // them by name before they are inserted anywhere.
    TComponent owner{nullptr};
};

TEST_F(MenusTest, BarAndSubmenusKeepTheInsertionOrder)
{
    auto* menu = new TMainMenu(&owner);
    TMenuItem* root = menu->Items();
    TMenuItem* file = Item("File1", "&File");
    TMenuItem* help = Item("Help1", "&Help");
    root->Add(file);
    root->Add(help);
    // Entries added later go between File and Help, in the order they come.
    TMenuItem* settings = Item("Settings", "&Settings");
    root->Insert(1, settings);
    TMenuItem* options = Item("Options", "&Options");
    // Index 1 gave File, Settings, Help; index 2 now counts Settings too, giving File, Settings,
    // Options, Help.
    root->Insert(2, options);

    const QStringList bar{"&File", "&Settings", "&Options", "&Help"};
    EXPECT_EQ(Entries(root), bar);
    EXPECT_EQ(Texts(menu->Bar()->actions()), bar);
    // None of the four has children yet, but a bar entry must have a submenu even while empty.
    for (int i = 0; i < root->Count(); ++i)
        EXPECT_NE(root->Items(i)->Action()->menu(), nullptr) << "bar entry " << i << " opens no submenu";

    TMenuItem* exit = Item("Exit2", "&Exit");
    file->Add(exit);
    TMenuItem* cards = Item("Cards", "Installed cards...");
    file->Insert(0, cards);
    TMenuItem* last = Item("Last", "Last");
    // File holds two entries here, so 99 lies past the end; the item is expected to be appended.
    file->Insert(99, last);
    EXPECT_EQ(Entries(file), QStringList({"Installed cards...", "&Exit", "Last"}));
    EXPECT_EQ(Texts(file->Action()->menu()->actions()), QStringList({"Installed cards...", "&Exit", "Last"}));

    // An item that gets children of its own becomes a submenu in place.
    TMenuItem* spot = Item("Spot", "Power");
    settings->Add(Item("A", "a"));
    settings->Insert(1, spot);
    settings->Add(Item("B", "b"));
    // Power already stands between a and b when it gets its first child, so its action must gain a
    // menu without losing index 1.
    spot->Add(Item("Inner", "Inner"));
    EXPECT_EQ(Texts(settings->Action()->menu()->actions()), QStringList({"a", "Power", "b"}));
    EXPECT_NE(spot->Action()->menu(), nullptr);
    EXPECT_EQ(Texts(spot->Action()->menu()->actions()), QStringList({"Inner"}));

    // Removed and put back elsewhere.
    root->Remove(options);
    // Remove only detaches the item: the same object goes back in, now ahead of File.
    root->Insert(0, options);
    EXPECT_EQ(Texts(menu->Bar()->actions()), QStringList({"&Options", "&File", "&Settings", "&Help"}));

    // A destroyed item leaves its menu.
    delete cards;
    EXPECT_EQ(Texts(file->Action()->menu()->actions()), QStringList({"&Exit", "Last"}));
}

TEST_F(MenusTest, CheckMarkChangesOnlyFromCode)
{
    auto* menu = new TMainMenu(&owner);
    TMenuItem* entry = Item("Settings", "&Settings");
    menu->Items()->Add(entry);
    TMenuItem* item = Item("Power", "Power");
    entry->Add(item);
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };

    item->Action()->trigger();
    EXPECT_FALSE(item->Checked());
    EXPECT_FALSE(item->Action()->isChecked());

    item->SetChecked(true);
    EXPECT_TRUE(item->Action()->isChecked());
    // Qt flips a checkable action when it is triggered, so the item has to keep its action in step
    // with Checked.
    item->Action()->trigger();
    EXPECT_TRUE(item->Checked());
    EXPECT_TRUE(item->Action()->isChecked());
    EXPECT_EQ(clicks, 2);

    // The handler decides: here it takes the mark away.
    item->OnClick = [&](TObject*) { item->SetChecked(false); };
    item->Action()->trigger();
    EXPECT_FALSE(item->Checked());
    EXPECT_FALSE(item->Action()->isChecked());
}

TEST_F(MenusTest, ChoosingAnItemRaisesOnClickWithTheItemAsSender)
{
    auto* menu = new TMainMenu(&owner);
    TMenuItem* file = Item("File1", "&File");
    menu->Items()->Add(file);
    TMenuItem* exit = Item("Exit2", "&Exit");
    TMenuItem* other = Item("Other", "Other");
    file->Add(exit);
    file->Add(other);
    QList<TObject*> senders;
    exit->OnClick = [&](TObject* sender) { senders << sender; };
    // Both items run copies of one handler, so only the sender argument tells them apart.
    other->OnClick = exit->OnClick;

    exit->Action()->trigger();
    other->Action()->trigger();
    exit->Click();
    EXPECT_EQ(senders, QList<TObject*>({exit, other, exit}));
}

TEST_F(MenusTest, FindComponentIgnoresLetterCase)
{
    TMenuItem* exit = Item("Exit2", "&Exit");
    TMenuItem* help = Item("Howtousethisprogram1", "H&ow to use this program");
    EXPECT_EQ(owner.FindComponent("exit2"), exit);
    EXPECT_EQ(owner.FindComponent("EXIT2"), exit);
    EXPECT_EQ(owner.FindComponent("HowToUseThisProgram1"), help);
    // Only whole names match: "Exit" is merely the start of "Exit2".
    EXPECT_EQ(owner.FindComponent("Exit"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

} // namespace
