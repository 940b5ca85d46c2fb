// Opening a spot without the pointer: Enter on a circle, its menu item and the
// help window's walk each leave the spot as a hover and a click on its circle
// do, pinned, and the pointer coming and going later leaves it open. And the
// mouse messages a circle passes on to its linked set, marked as forwarded.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "kit/kernel/Form.h"
#include "kit/controls/Menus.h"
#include "kit/platform/Screen.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A page of its own: a form with a menu bar and a board holding three linked
// "Range" circles, a "Power" circle and two linked "Dark" circles that make no
// popup. Several pages can stand side by side, to be compared.
struct Page {
    Page()
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 330);
        menu = new TMainMenu(form.get());
        auto* help = new TMenuItem(form.get());
        help->SetCaption(QStringLiteral("&Help"));
        menu->Items()->Add(help);
        form->SetMenu(menu);
        board = new TBoardImage(form.get());
        board->SetParent(form.get());
        board->SetAutoSize(false);
        board->SetCenterOnForm(false);
        board->SetBounds(0, 0, 400, 300);
        board->SetMenu(menu);
        const char* titles[] = {"Range", "Range", "Range", "Power", "Dark", "Dark"};
        for (const char* title : titles) {
            auto* c = new TBoardHighlight(form.get());
            c->SetParent(board);
            c->SetBounds(5 + 66 * int(circles.size()) % 390, 5, 65, 65);
            c->SetTitle(QString::fromLatin1(title));
            c->SetCreatePopup(QLatin1String(title) != QLatin1String("Dark"));
            c->OnClick = [this](TObject*) { ++clicks; };
            circles.push_back(c);
        }
        board->PaintToImage();
    }

    TMenuItem* ItemOf(const TBoardHighlight* c) const { return c->FindMenuItem(); }

    // Everything a user could tell apart: which circles are lit, which popup
    // is built and showing, pinned, closing on leave, and the check marks.
    QStringList State() const
    {
        QStringList state;
        for (std::size_t i = 0; i < circles.size(); ++i) {
            const TBoardHighlight* c = circles[i];
            const TPopupForm* p = c->Popup();
            state << QStringLiteral("%1 %2: entered %3 pinned %4 popup %5 checked %6")
                         .arg(i)
                         .arg(c->Title())
                         .arg(int(c->Entered()))
                         .arg(int(c->Pinned()))
                         .arg(!p                 ? QStringLiteral("none")
                              : !p->Visible()    ? QStringLiteral("hidden")
                              : p->CloseOnLeave() ? QStringLiteral("shown, closing on leave")
                                                  : QStringLiteral("shown"))
                         .arg(int(ItemOf(c) && ItemOf(c)->Checked()));
        }
        return state;
    }

    std::unique_ptr<TForm> form;
    TMainMenu* menu = nullptr;
    TBoardImage* board = nullptr;
    std::vector<TBoardHighlight*> circles;
    int clicks = 0;
};

enum class Way { Keyboard, Menu, Walk };

const char* NameOf(Way way)
{
    switch (way) {
    case Way::Keyboard: return "keyboard";
    case Way::Menu: return "menu";
    case Way::Walk: return "walk";
    }
    return "?";
}

// Opens circle `at` the way a user would: Enter on it, its item in the menu
// bar (the item of its linked set, which is the set's first circle's), or the
// walk with it as the first spot.
void Open(Page& page, int at, Way way)
{
    TBoardHighlight* c = page.circles[std::size_t(at)];
    switch (way) {
    case Way::Keyboard: ASSERT_TRUE(c->KeyPress(Qt::Key_Return)); break;
    case Way::Menu:
        ASSERT_NE(page.ItemOf(c), nullptr);
        page.ItemOf(c)->Action()->trigger();
        break;
    case Way::Walk:
        page.board->SetFirst(c);
        page.board->Perform(WM_STARTWALK, 0, 0);
        break;
    }
}

// The pointer comes over the circle, clicks it and moves away.
void HoverClickAndLeave(Page& page, int at)
{
    TBoardHighlight* c = page.circles[std::size_t(at)];
    c->Perform(CM_MOUSEENTER, TBoardHighlight::WParamOf(TMouseOrigin::Pointer), 0);
    c->Click();
    c->Perform(CM_MOUSELEAVE, TBoardHighlight::WParamOf(TMouseOrigin::Pointer), 0);
}

class OpenPinned : public ::testing::Test {
protected:
    // The pointer is far from every window: a leave closes what is not pinned.
    void SetUp() override { Screen::SetCursorPos(QPoint(5000, 5000)); }
    void TearDown() override
    {
        Screen::SetCursorPos(std::nullopt);
        QCoreApplication::processEvents();
    }
};

// The page's state before the spot is opened, made by the pointer.
struct Start {
    const char* name;
    int target;          // the circle opened (the first of its set, whose item the menu holds)
    void (*prepare)(Page&);
    bool menuToo;        // a checked item closes its popup instead: not for the menu
};

const Start kStarts[] = {
    {"nothing lit", 0, [](Page&) {}, true},
    {"the spot hovered, its popup open and not pinned", 0,
     [](Page& p) { p.circles[0]->Perform(CM_MOUSEENTER, 0, 0); }, true},
    {"the group popup built by another member and closed", 0,
     [](Page& p) {
         p.circles[2]->Perform(CM_MOUSEENTER, 0, 0);
         p.circles[2]->Perform(CM_MOUSELEAVE, 0, 0);
     },
     true},
    {"another spot pinned", 0, [](Page& p) { HoverClickAndLeave(p, 3); }, true},
    {"the spot already pinned", 0, [](Page& p) { HoverClickAndLeave(p, 0); }, false},
    {"a set without a popup", 4, [](Page&) {}, true},
    {"a set without a popup, hovered", 4, [](Page& p) { p.circles[4]->Perform(CM_MOUSEENTER, 0, 0); }, true},
};

// Each way leaves the page as the pointer's hover, click and leave would; only
// the keyboard and the walk click the circle itself, and the menu and the walk
// leave the board's keyboard on it.
TEST_F(OpenPinned, EachWayLeavesThePageAsAHoverAndAClickDo)
{
    for (const Start& start : kStarts) {
        for (Way way : {Way::Keyboard, Way::Menu, Way::Walk}) {
            if (way == Way::Menu && !start.menuToo)
                continue;
            Page opened, clicked;
            start.prepare(opened);
            start.prepare(clicked);
            ASSERT_EQ(opened.State(), clicked.State());
            const int clicksBefore = opened.clicks;
            ASSERT_NO_FATAL_FAILURE(Open(opened, start.target, way));
            HoverClickAndLeave(clicked, start.target);
            const std::string what = std::string(start.name) + ", by the " + NameOf(way);
            EXPECT_EQ(opened.State(), clicked.State()) << what;
            EXPECT_EQ(opened.clicks - clicksBefore, way == Way::Menu ? 0 : 1) << what;
            TBoardHighlight* target = opened.circles[std::size_t(start.target)];
            if (way != Way::Keyboard) {
                EXPECT_EQ(opened.board->FocusedChild(), target) << what;
            }
        }
    }
}

// The same, told outright for a spot opened on a quiet page.
TEST_F(OpenPinned, TheSpotIsShownPinnedWithItsSetLitAndItsItemChecked)
{
    for (Way way : {Way::Keyboard, Way::Menu, Way::Walk}) {
        Page page;
        Open(page, 0, way);
        // The set's one popup is built by the circle opened.
        TBoardHighlight* owner = page.circles[0];
        ASSERT_NE(owner->Popup(), nullptr) << NameOf(way);
        EXPECT_TRUE(owner->Popup()->Visible()) << NameOf(way);
        EXPECT_TRUE(owner->Pinned()) << NameOf(way);
        EXPECT_FALSE(owner->Popup()->CloseOnLeave()) << NameOf(way);
        EXPECT_TRUE(page.ItemOf(owner)->Checked()) << NameOf(way);
        for (int i : {0, 1, 2})
            EXPECT_TRUE(page.circles[std::size_t(i)]->Entered()) << NameOf(way) << " " << i;
        for (int i : {1, 2})
            EXPECT_EQ(page.circles[std::size_t(i)]->Popup(), nullptr) << NameOf(way) << " " << i;
        for (int i : {3, 4, 5})
            EXPECT_FALSE(page.circles[std::size_t(i)]->Entered()) << NameOf(way) << " " << i;
        EXPECT_FALSE(page.ItemOf(page.circles[3])->Checked()) << NameOf(way);
    }
}

// A set without a popup has nothing to pin: it is left dark, its item unchecked.
TEST_F(OpenPinned, ASetWithoutAPopupIsLeftDark)
{
    for (Way way : {Way::Keyboard, Way::Menu, Way::Walk}) {
        Page page;
        Open(page, 4, way);
        for (int i : {4, 5}) {
            EXPECT_FALSE(page.circles[std::size_t(i)]->Entered()) << NameOf(way) << " " << i;
            EXPECT_FALSE(page.circles[std::size_t(i)]->Pinned()) << NameOf(way) << " " << i;
            EXPECT_EQ(page.circles[std::size_t(i)]->Popup(), nullptr) << NameOf(way) << " " << i;
        }
        EXPECT_FALSE(page.ItemOf(page.circles[4])->Checked()) << NameOf(way);
    }
}

// Opened without the pointer, the spot stays open while the pointer comes over
// its circles and leaves them, and through the set; Escape on it closes it.
TEST_F(OpenPinned, ThePointerComingAndGoingLeavesItOpen)
{
    for (Way way : {Way::Keyboard, Way::Menu, Way::Walk}) {
        Page page;
        Open(page, 0, way);
        TPopupForm* popup = page.circles[0]->Popup();
        ASSERT_TRUE(popup && popup->Visible()) << NameOf(way);
        for (int i : {0, 2}) {
            TBoardHighlight* c = page.circles[std::size_t(i)];
            c->Perform(CM_MOUSELEAVE, 0, 0);
            EXPECT_TRUE(popup->Visible()) << NameOf(way) << ", left circle " << i;
            c->Perform(CM_MOUSEENTER, 0, 0);
            c->Perform(CM_MOUSELEAVE, 0, 0);
            EXPECT_TRUE(popup->Visible()) << NameOf(way) << ", passed over circle " << i;
            EXPECT_TRUE(page.circles[0]->Pinned()) << NameOf(way);
        }
        popup->Perform(CM_MOUSELEAVE, 0, 0);
        EXPECT_TRUE(popup->Visible()) << NameOf(way) << ", left the popup";

        EXPECT_TRUE(page.circles[2]->KeyPress(Qt::Key_Escape)) << NameOf(way);
        EXPECT_FALSE(popup->Visible()) << NameOf(way);
        for (int i : {0, 1, 2})
            EXPECT_FALSE(page.circles[std::size_t(i)]->Entered()) << NameOf(way) << " " << i;
        EXPECT_FALSE(page.ItemOf(page.circles[0])->Checked()) << NameOf(way);
    }
}

// Enter clicks the circle while its popup is showing and before it is pinned:
// a handler that closes the popup then leaves the spot closed, dark and not
// pinned, as a click under the pointer would.
TEST_F(OpenPinned, AnOnClickThatClosesThePopupLeavesItClosed)
{
    for (Way way : {Way::Keyboard, Way::Walk}) {
        Page page, clicked;
        bool sawShowing = false, sawPinned = true;
        for (Page* p : {&page, &clicked})
            p->circles[3]->OnClick = [c = p->circles[3], &sawShowing, &sawPinned, p, &page](TObject*) {
                if (p == &page) {
                    sawShowing = c->Popup() && c->Popup()->Visible();
                    sawPinned = c->Pinned();
                }
                c->Popup()->Close();
            };
        Open(page, 3, way);
        HoverClickAndLeave(clicked, 3);
        EXPECT_TRUE(sawShowing) << NameOf(way);
        EXPECT_FALSE(sawPinned) << NameOf(way);
        EXPECT_FALSE(page.circles[3]->Popup()->Visible()) << NameOf(way);
        EXPECT_FALSE(page.circles[3]->Pinned()) << NameOf(way);
        EXPECT_FALSE(page.circles[3]->Entered()) << NameOf(way);
        EXPECT_EQ(page.State(), clicked.State()) << NameOf(way);
    }
}

// A mouse message's WParam says whether a linked circle forwarded it: the
// pointer's own enter lights the whole set, a forwarded one the receiver alone.
TEST_F(OpenPinned, AForwardedEnterIsNotPassedOnAgain)
{
    for (TMouseOrigin origin : {TMouseOrigin::Pointer, TMouseOrigin::ForwardedFromLink}) {
        const std::intptr_t wparam = TBoardHighlight::WParamOf(origin);
        EXPECT_EQ(TBoardHighlight::MouseOriginOf(wparam), origin);
        Page page;
        page.circles[1]->Perform(CM_MOUSEENTER, wparam, 0);
        const bool whole = origin == TMouseOrigin::Pointer;
        EXPECT_TRUE(page.circles[1]->Entered());
        EXPECT_EQ(page.circles[0]->Entered(), whole) << int(origin);
        EXPECT_EQ(page.circles[2]->Entered(), whole) << int(origin);
        EXPECT_FALSE(page.circles[3]->Entered());
        page.circles[1]->Perform(CM_MOUSELEAVE, wparam, 0);
        for (int i : {0, 1, 2})
            EXPECT_FALSE(page.circles[std::size_t(i)]->Entered()) << int(origin) << " " << i;
    }
    // The pointer's messages come with 0: any value other than the forwarded
    // mark is the pointer's own.
    EXPECT_EQ(TBoardHighlight::WParamOf(TMouseOrigin::Pointer), 0);
    EXPECT_EQ(TBoardHighlight::MouseOriginOf(0), TMouseOrigin::Pointer);
    EXPECT_EQ(TBoardHighlight::MouseOriginOf(2), TMouseOrigin::Pointer);
    EXPECT_EQ(TBoardHighlight::MouseOriginOf(1), TMouseOrigin::ForwardedFromLink);
}

} // namespace
