// The spot submenus: where they go in the menu bar, the items the circles add,
// their check marks, and Previous and Next through a submenu.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "kit/controls/Button.h"
#include "kit/kernel/Form.h"
#include "kit/controls/Menus.h"
#include "kit/platform/Screen.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Each test starts with a form that has a two-entry menu bar and a board tied to that menu. Adding
// a circle changes nothing in the menu until Paint runs, so tests add circles, paint, and then
// look items up by caption. The lookups return raw pointers that are valid only while the current
// form lives.
class HighlightMenu : public ::testing::Test {
protected:
    void SetUp() override { Build({QStringLiteral("&File"), QStringLiteral("&Help")}); }

    // May be called again inside a test to start over. The assignment to form destroys the
    // previous form, so menu, board and circle pointers taken before the call must not be used
    // after it.
    void Build(const QStringList& barCaptions)
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 330);
        menu = new TMainMenu(form.get());
        for (const QString& caption : barCaptions) {
            auto* item = new TMenuItem(form.get());
            item->SetCaption(caption);
            menu->Items()->Add(item);
        }
        form->SetMenu(menu);
        board = new TBoardImage(form.get());
        board->SetParent(form.get());
        board->SetAutoSize(false);
        board->SetCenterOnForm(false);
        board->SetBounds(0, 0, 400, 300);
        // The board needs its own link to the menu besides the one the form has. With a null link
        // here the bar stays as built, as the test without a menu shows.
        board->SetMenu(menu);
        // The pointer is far from any popup, so a mouse-leave closes what is not pinned.
        Screen::SetCursorPos(QPoint(5000, 5000));
    }

    void TearDown() override
    {
        // The form goes first, while the far cursor position still holds. The position is cleared
        // after that, and the events left over from closing windows run last.
        form.reset();
        Screen::SetCursorPos(std::nullopt);
        QCoreApplication::processEvents();
    }

    // The circle is owned by the form and parented to the board. Title and type together decide
    // which circles are linked, so two calls with the same title and type give one menu item
    // between them.
    TBoardHighlight* AddCircle(const QString& title, THighlightType type = htSettings)
    {
        auto* c = new TBoardHighlight(form.get());
        c->SetParent(board);
        // This groups as 5 + ((20 * count) % 300), with the new circle already counted. The first
        // circle lands at x = 25, and the fifteenth wraps to x = 5. Circles overlap, which does no
        // harm here because these tests send messages to a circle directly and do not point at it.
        c->SetBounds(5 + 20 * board->ControlCount() % 300, 5, 65, 65);
        c->SetHighlightType(type);
        c->SetTitle(title);
        return c;
    }
    // Painting is what makes the submenus and items, so it must follow the AddCircle calls and
    // come before any menu lookup. The returned image is not needed.
    void Paint() { board->PaintToImage(); }

    QStringList Bar() const
    {
        QStringList captions;
        for (int i = 0; i < menu->Items()->Count(); ++i)
            captions << menu->Items()->Items(i)->Caption();
        return captions;
    }
    // What the real menu bar shows, which must agree with the items.
    QStringList BarShown() const
    {
        QStringList texts;
        for (QAction* a : menu->Bar()->actions())
            texts << a->text();
        return texts;
    }
    // Matches the whole caption, ampersand included, and gives null when the bar has no such
    // entry.
    TMenuItem* Submenu(const QString& caption) const
    {
        for (int i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == caption)
                return menu->Items()->Items(i);
        return nullptr;
    }
    // A missing submenu and an empty one both give an empty list, so a test that cares about the
    // difference must check Submenu first.
    QStringList Items(const QString& caption) const
    {
        QStringList captions;
        if (TMenuItem* sub = Submenu(caption))
            for (int i = 0; i < sub->Count(); ++i)
                captions << sub->Items(i)->Caption();
        return captions;
    }
    // Gives null if either the submenu or the item is missing. The comparison respects case, which
    // lets "Range" and "range" be told apart.
    TMenuItem* Item(const QString& submenu, const QString& caption) const
    {
        if (TMenuItem* sub = Submenu(submenu))
            for (int i = 0; i < sub->Count(); ++i)
                if (sub->Items(i)->Caption() == caption)
                    return sub->Items(i);
        return nullptr;
    }
    // Chooses the item the way the menu does.
    static void Choose(TMenuItem* item) { item->Action()->trigger(); }
    static void Press(TPopupForm* popup, const char* button)
    {
        auto* b = dynamic_cast<TButton*>(popup->FindComponent(QLatin1String(button)));
        // A failed ASSERT leaves only this helper, and the calling test goes on. The checks after
        // the call then report that nothing was pressed.
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b->Handle(), Qt::LeftButton);
    }
    static bool OpenAndPinned(const TBoardHighlight* c)
    {
        // The null test must come first, since a circle that has not built a popup returns null.
        // For a linked set, pass the member that built the popup, because the others have none.
        return c->Popup() && c->Popup()->Visible() && c->Pinned();
    }

    // Owner of the menu, its items, the board and the circles, so the raw pointers below are never
    // deleted by the fixture.
    std::unique_ptr<TForm> form;
    TMainMenu* menu = nullptr;
    TBoardImage* board = nullptr;
};

TEST_F(HighlightMenu, SpotSubmenusGoBeforeHelpInTheirOrder)
{
    AddCircle(QStringLiteral("Range"), htSettings);
    AddCircle(QStringLiteral("Info"), htOptions);
    Paint();
    const QStringList first{"&File", "&Settings", "&Options", "&Help"};
    EXPECT_EQ(Bar(), first);
    EXPECT_EQ(BarShown(), first);

    // This type arrives when the other two submenus are already in the bar. It must be inserted
    // between them, so appending before Help would not pass.
    AddCircle(QStringLiteral("Trim"), htCalibration);
    Paint();
    const QStringList later{"&File", "&Settings", "&Calibration", "&Options", "&Help"};
    EXPECT_EQ(Bar(), later);
    EXPECT_EQ(BarShown(), later);
    EXPECT_EQ(Items(QStringLiteral("&Calibration")), QStringList{"Trim"});
}

TEST_F(HighlightMenu, WithoutHelpTheSubmenusEndTheBarInFixedOrder)
{
    THighlightType order[] = {htCalibration, htOptions, htSettings};
    // next_permutation stops after the last order in sequence, so starting from the sorted one is
    // what makes the loop visit all six.
    std::sort(std::begin(order), std::end(order));
    do {
        // A fresh form for each order. Otherwise the submenus of the previous round would still be
        // in the bar and hide a wrong insertion.
        Build({QStringLiteral("&File")});
        for (THighlightType t : order)
            AddCircle(QStringLiteral("Spot %1").arg(int(t)), t);
        Paint();
        const QStringList want{"&File", "&Settings", "&Calibration", "&Options"};
        EXPECT_EQ(Bar(), want) << int(order[0]) << int(order[1]) << int(order[2]);
        EXPECT_EQ(BarShown(), want) << int(order[0]) << int(order[1]) << int(order[2]);
    } while (std::next_permutation(std::begin(order), std::end(order)));
}

// Items are made in the order the circles first paint, which is child order.
TEST_F(HighlightMenu, ItemsFollowThePaintOrderWithCaptionsKeptAsGiven)
{
    AddCircle(QStringLiteral("&External Power"));
    AddCircle(QStringLiteral("Output Voltage Range Jumpers"));
    AddCircle(QStringLiteral("No accelerator"));
    Paint();
    EXPECT_EQ(Items(QStringLiteral("&Settings")),
              QStringList({"&External Power", "Output Voltage Range Jumpers", "No accelerator"}));
    QStringList shown;
    // Reads the texts from the real QMenu, so a caption changed on its way from the item to the
    // action would show up here.
    for (QAction* a : Submenu(QStringLiteral("&Settings"))->Action()->menu()->actions())
        shown << a->text();
    EXPECT_EQ(shown, Items(QStringLiteral("&Settings")));
}

// The title gives the popup caption (no ampersands) and the base of the item
// name (an identifier: ASCII letters, digits and underscores, not starting
// with a digit).
TEST(HighlightTitle, CaptionAndItemNameComeFromTheTitle)
{
    struct Case {
        const char* title;
        const char* caption;
        const char* itemName;
    };
    // "9V-Input!" loses its leading digit, the hyphen and the exclamation mark and becomes VInput,
    // while the 2 in "_Ok_2" stays because it is not in front. "A && B" loses both ampersands but
    // keeps both spaces. "42" has nothing left for a name, though its caption is unchanged.
    const Case cases[] = {
        {"&External Power", "External Power", "ExternalPower"},
        {"Output Voltage Range Jumpers", "Output Voltage Range Jumpers", "OutputVoltageRangeJumpers"},
        {"A && B", "A  B", "AB"},
        {"_Ok_2", "_Ok_2", "_Ok_2"},
        {"9V-Input!", "9V-Input!", "VInput"},
        {"\u00dcber x1", "\u00dcber x1", "berx1"},
        {"42", "42", ""},
        {"", "", ""},
    };
    for (const Case& k : cases) {
        // No owner and no parent: both strings depend on the title alone.
        TBoardHighlight c(nullptr);
        c.SetTitle(QString::fromUtf8(k.title));
        EXPECT_EQ(c.PopupCaption(), QString::fromUtf8(k.caption)) << k.title;
        EXPECT_EQ(c.ItemName(), QString::fromUtf8(k.itemName)) << k.title;
    }
}

TEST_F(HighlightMenu, ComponentNamesTakeTheFirstFreeNumber)
{
    // Occupies a name in the same owner that the submenus get, so the first free number for
    // Settings is 2.
    auto* taken = new TComponent(form.get());
    taken->SetName(QStringLiteral("settings1")); // names compare without regard to case
    AddCircle(QStringLiteral("&External Power"));
    // Reduces to the same base, ExternalPower, as the title above it. The captions differ, so the
    // circles are not linked and need two items, numbered 1 and 2 in paint order.
    AddCircle(QStringLiteral("External-Power"));
    AddCircle(QStringLiteral("42"));
    AddCircle(QString(), htOptions);
    Paint();

    EXPECT_EQ(Submenu(QStringLiteral("&Settings"))->Name(), QStringLiteral("Settings2"));
    EXPECT_EQ(Item(QStringLiteral("&Settings"), QStringLiteral("&External Power"))->Name(),
              QStringLiteral("ExternalPower1"));
    EXPECT_EQ(Item(QStringLiteral("&Settings"), QStringLiteral("External-Power"))->Name(),
              QStringLiteral("ExternalPower2"));
    // A title that leaves no usable characters falls back to the base "Item".
    EXPECT_EQ(Item(QStringLiteral("&Settings"), QStringLiteral("42"))->Name(), QStringLiteral("Item1"));
    // An empty title gets no item, though its submenu is made.
    ASSERT_NE(Submenu(QStringLiteral("&Options")), nullptr);
    EXPECT_EQ(Submenu(QStringLiteral("&Options"))->Name(), QStringLiteral("Options1"));
    // Items would also be empty for a missing submenu, which is why its existence is asserted
    // first.
    EXPECT_TRUE(Items(QStringLiteral("&Options")).isEmpty());
    for (TMenuItem* m : {Submenu(QStringLiteral("&Settings")), Submenu(QStringLiteral("&Options"))})
        EXPECT_EQ(m->Owner(), form.get());
}

TEST_F(HighlightMenu, EightLinkedCirclesShareOneItemBoundToTheFirst)
{
    std::vector<TBoardHighlight*> set;
    for (int i = 0; i < 8; ++i)
        set.push_back(AddCircle(QStringLiteral("Range")));
    // Differs from the eight in case only, yet gets its own item, so linking compares titles with
    // case.
    AddCircle(QStringLiteral("range"));
    Paint();
    EXPECT_EQ(Items(QStringLiteral("&Settings")), QStringList({"Range", "range"}));

    // The shared item acts through the member that painted first. That member builds the popup,
    // and the other seven must stay without one.
    Choose(Item(QStringLiteral("&Settings"), QStringLiteral("Range")));
    ASSERT_NE(set[0]->Popup(), nullptr);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(set[i]->Popup(), nullptr);
    EXPECT_TRUE(OpenAndPinned(set[0]));
}

TEST_F(HighlightMenu, CheckedItemClosesItsPopupAndAnUncheckedOneOpensItPinned)
{
    TBoardHighlight* c = AddCircle(QStringLiteral("Power"));
    Paint();
    TMenuItem* item = Item(QStringLiteral("&Settings"), QStringLiteral("Power"));
    ASSERT_NE(item, nullptr);

    Choose(item);
    EXPECT_TRUE(OpenAndPinned(c));
    EXPECT_TRUE(item->Checked());
    // Triggering a checkable QAction flips its own mark, so the action is compared as well as the
    // item to show that the two agree after each choice.
    EXPECT_TRUE(item->Action()->isChecked());

    Choose(item);
    // Closing hides the popup and keeps the object, so it can still be asked here and shown again
    // by the third choice.
    EXPECT_FALSE(c->Popup()->Visible());
    EXPECT_FALSE(item->Checked());
    EXPECT_FALSE(item->Action()->isChecked());
    EXPECT_FALSE(c->Entered());

    Choose(item);
    EXPECT_TRUE(OpenAndPinned(c));
    EXPECT_TRUE(item->Checked());
}

TEST_F(HighlightMenu, UnpinnedPopupHasNoCheckMarkAndItsItemPinsIt)
{
    TBoardHighlight* c = AddCircle(QStringLiteral("Power"));
    Paint();
    TMenuItem* item = Item(QStringLiteral("&Settings"), QStringLiteral("Power"));
    // Entering opens the popup without pinning it. The check mark stands for pinned and not just
    // for visible, so the next choice pins the popup where a checked item would close it.
    c->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_TRUE(c->Popup() && c->Popup()->Visible());
    EXPECT_FALSE(item->Checked());

    Choose(item);
    EXPECT_TRUE(OpenAndPinned(c));
    EXPECT_TRUE(item->Checked());
    // Pinned: the mouse leaving the circle leaves it open.
    c->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(c->Popup()->Visible());
}

// The item belongs to the first member; the popup to the member that built it.
TEST_F(HighlightMenu, CheckedItemClosesThePopupOfAnotherMember)
{
    TBoardHighlight* first = AddCircle(QStringLiteral("Range"));
    AddCircle(QStringLiteral("Range"));
    TBoardHighlight* builder = AddCircle(QStringLiteral("Range"));
    Paint();
    // The third member is entered first and so builds the popup, while the menu item stays bound
    // to the first one.
    builder->Perform(CM_MOUSEENTER, 0, 0);
    builder->Click();
    ASSERT_TRUE(OpenAndPinned(builder));
    ASSERT_EQ(first->Popup(), nullptr);
    TMenuItem* item = Item(QStringLiteral("&Settings"), QStringLiteral("Range"));
    ASSERT_TRUE(item->Checked());

    // The choice must find the popup through the linked set. If it looked only at the first
    // member, it would see none and build a second popup there.
    Choose(item);
    EXPECT_FALSE(builder->Popup()->Visible());
    EXPECT_FALSE(item->Checked());
    EXPECT_EQ(first->Popup(), nullptr);
}

// Previous and Next walk the circle's own submenu and wrap at both ends.
TEST_F(HighlightMenu, PreviousAndNextWrapAroundTheSubmenu)
{
    // A braced list is evaluated left to right, so the circles become children, and later items,
    // in the order A, B, C.
    std::vector<TBoardHighlight*> spots{AddCircle(QStringLiteral("A")), AddCircle(QStringLiteral("B")),
                                        AddCircle(QStringLiteral("C"))};
    // Sits in another submenu. Next from C must go to A and not on to this one.
    AddCircle(QStringLiteral("Elsewhere"), htOptions);
    Paint();
    struct Case {
        int from;
        const char* button;
        int to;
    };
    // Indices into spots. The second and third rows are the wraps: Next from 2 gives 0, and
    // Previous from 0 gives 2.
    const Case cases[] = {{0, "NextButton", 1}, {2, "NextButton", 0}, {0, "PreviousButton", 2}, {1, "PreviousButton", 0}};
    for (const Case& k : cases) {
        TBoardHighlight* from = spots[std::size_t(k.from)];
        TBoardHighlight* to = spots[std::size_t(k.to)];
        Choose(Item(QStringLiteral("&Settings"), from->Title()));
        ASSERT_TRUE(OpenAndPinned(from));

        Press(from->Popup(), k.button);
        EXPECT_FALSE(from->Popup()->Visible()) << k.from << " " << k.button;
        EXPECT_FALSE(from->Entered());
        EXPECT_FALSE(Item(QStringLiteral("&Settings"), from->Title())->Checked());
        EXPECT_TRUE(OpenAndPinned(to)) << k.from << " " << k.button;
        EXPECT_TRUE(Item(QStringLiteral("&Settings"), to->Title())->Checked());
        // Each round must end with its popup closed and its item unchecked. Round two ends on A
        // and round three begins by choosing A, which would close a popup still open there.
        Press(to->Popup(), "DoneButton");
        ASSERT_FALSE(to->Popup()->Visible());
    }
}

TEST_F(HighlightMenu, NextInAOneItemSubmenuReopensTheSamePopupPinned)
{
    TBoardHighlight* only = AddCircle(QStringLiteral("Only"), htOptions);
    AddCircle(QStringLiteral("Other"), htSettings);
    Paint();
    only->Perform(CM_MOUSEENTER, 0, 0);
    // Kept to show that stepping from the single item to itself reuses this popup and builds no
    // other.
    TPopupForm* popup = only->Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(only->Pinned());

    Press(popup, "NextButton");
    EXPECT_EQ(only->Popup(), popup);
    EXPECT_TRUE(OpenAndPinned(only));
    EXPECT_TRUE(Item(QStringLiteral("&Options"), QStringLiteral("Only"))->Checked());
}

TEST_F(HighlightMenu, WithoutAMenuPreviousAndNextLeaveThePopupOpen)
{
    // Must come before the first paint, which would otherwise put the circle into the menu. The
    // form keeps showing its own bar, so Bar can still be read at the end.
    board->SetMenu(nullptr);
    TBoardHighlight* c = AddCircle(QStringLiteral("Lonely"));
    Paint();
    EXPECT_EQ(c->LinkedMenu(), nullptr);
    c->Perform(CM_MOUSEENTER, 0, 0);
    c->Click();
    ASSERT_TRUE(OpenAndPinned(c));
    // With no submenu to walk, neither button has a target, and the pinned popup must be left as
    // it is.
    Press(c->Popup(), "NextButton");
    Press(c->Popup(), "PreviousButton");
    EXPECT_TRUE(OpenAndPinned(c));
    EXPECT_EQ(Bar(), QStringList({"&File", "&Help"}));
}

TEST_F(HighlightMenu, CircleDestroyedBeforeThePageTakesItsItem)
{
    TBoardHighlight* a = AddCircle(QStringLiteral("A"));
    TBoardHighlight* b = AddCircle(QStringLiteral("B"));
    TBoardHighlight* c = AddCircle(QStringLiteral("C"));
    Paint();
    // The item's name is the base "B" plus the number 1. Finding it now gives the null result
    // after the delete its meaning.
    ASSERT_NE(form->FindComponent(QStringLiteral("B1")), nullptr);
    // Deleting the circle must take its item out of three places: the submenu's list, the form's
    // components and the real QMenu.
    delete b;
    EXPECT_EQ(Items(QStringLiteral("&Settings")), QStringList({"A", "C"}));
    EXPECT_EQ(form->FindComponent(QStringLiteral("B1")), nullptr);
    EXPECT_EQ(Submenu(QStringLiteral("&Settings"))->Action()->menu()->actions().size(), 2);

    Choose(Item(QStringLiteral("&Settings"), QStringLiteral("A")));
    // With B gone, Next from A must reach C, so stepping uses the items as they now stand.
    Press(a->Popup(), "NextButton");
    EXPECT_TRUE(OpenAndPinned(c));
}

} // namespace
