// A popup closed while the pointer stays on its circle (close box, or Alt+F4 on
// the active popup), then a click on that circle: there is no popup on screen
// to pin, so nothing is pinned, no menu item is checked and no hidden window is
// activated. Moving off and back opens the popup again, and a click pins it.
#include "PageFixture.h"

#include "SetupCtrls/BoardImage.h"
#include "kit/controls/Menus.h"

#include <QWindow>

namespace {
class PinAfterClose : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ShowMainForm();
        form->BoardImage1->PaintToImage(); // the first paint adds the menu items
    }

    void TearDown() override
    {
        Screen::SetCursorPos(std::nullopt);
        PageFixture::TearDown();
    }

    void MoveTo(QPoint global)
    {
        Screen::SetCursorPos(global);
        app->IdleStep();
        QApplication::processEvents();
    }

    void ClickOn(TBoardHighlight* c)
    {
        QTest::mouseClick(form->BoardImage1->ClientWidget(), Qt::LeftButton, {}, c->BoundsRect().center());
        QApplication::processEvents();
    }

    static QPoint Centre(TBoardHighlight* c) { return c->ClientToScreen(QPoint(c->Width() / 2, c->Height() / 2)); }
    const QPoint nowhere{3000, 3000};
};
} // namespace

TEST_F(PinAfterClose, ClickOnTheCircleOfAClosedPopupPinsNothing)
{
    struct Case {
        TBoardHighlight* circle;
        TBoardHighlight* owner; // the circle that owns the set's popup
    };
    // A circle with its own popup, and one of the eight range circles whose
    // popup belongs to the first of them the pointer came over.
    MoveTo(Centre(form->BoardHighlight2));
    TBoardHighlight* rangeOwner = form->BoardHighlight2;
    MoveTo(nowhere);
    for (const Case& k : {Case{form->PowerHighlight, form->PowerHighlight}, Case{form->BoardHighlight6, rangeOwner}}) {
        SCOPED_TRACE(k.circle->Name().toStdString());
        MoveTo(Centre(k.circle));
        TPopupForm* popup = k.owner->Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->Visible());
        popup->Handle()->windowHandle()->close();
        ASSERT_FALSE(popup->Visible());
        TMenuItem* item = k.circle->FindMenuItem();
        ASSERT_NE(item, nullptr);

        ClickOn(k.circle);
        EXPECT_FALSE(popup->Visible());
        EXPECT_FALSE(k.owner->Pinned());
        EXPECT_FALSE(item->Checked());
        EXPECT_FALSE(popup->Active());
        EXPECT_FALSE(k.circle->Entered() || k.circle->PopupActive()); // not lit

        MoveTo(nowhere);
        MoveTo(Centre(k.circle));
        ClickOn(k.circle);
        EXPECT_TRUE(popup->Visible());
        EXPECT_TRUE(k.owner->Pinned());
        EXPECT_TRUE(item->Checked());
        popup->Close();
        MoveTo(nowhere);
    }
    EXPECT_TRUE(reports.isEmpty());
}
