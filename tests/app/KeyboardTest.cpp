// The page without a mouse: Tab, Shift+Tab and the arrow keys move the
// keyboard among the circles in page order, Enter opens a spot pinned, Escape
// closes it, and the drawn jumpers in a popup take Space. Real key events.
#include "PageFixture.h"
#include "TestPlatform.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/Menus.h"

namespace {

class Keyboard : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ShowMainForm();
        board = form->BoardImage1;
        // The pointer rests outside the page, so only the keyboard acts.
        Screen::SetCursorPos(QPoint(-100, -100));
        app->IdleStep();
        CloseHelpWindowOnceOpen();
        Activate(form);
        ASSERT_TRUE(board->Handle()->hasFocus()) << "the board takes the keyboard when its window is activated";
    }

    static void Activate(TForm* window)
    {
        window->Handle()->activateWindow();
        QVERIFY_OR_FAIL(QTest::qWaitForWindowActive(window->Handle()));
        QApplication::processEvents();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }

    std::vector<TBoardHighlight*> PageOrder() const
    {
        return {form->PowerHighlight, form->USBHighlight, form->DCINHighlight, form->LedHighlight,
                form->DiffHighlight, form->SEHighlight, form->RSettingsHighlight, form->BoardHighlight1,
                form->BoardHighlight2, form->BoardHighlight3, form->BoardHighlight5, form->BoardHighlight6,
                form->BoardHighlight7, form->BoardHighlight4};
    }

    TControl* Focused() const { return board->FocusedChild(); }

    // The one popup of the eight range circles, whichever of them built it.
    TPopupForm* RangePopup() const
    {
        for (TBoardHighlight* c : PageOrder())
            if (c->Title() == form->RSettingsHighlight->Title() && c->Popup())
                return c->Popup();
        return nullptr;
    }

    TBoardImage* board = nullptr;
};

TEST_F(Keyboard, TabAndShiftTabWalkTheCirclesInPageOrderAndGoRound)
{
    const auto order = PageOrder();
    EXPECT_EQ(Focused(), nullptr) << "no circle has the keyboard before a key is pressed";
    for (TBoardHighlight* c : order) {
        Key(Qt::Key_Tab);
        ASSERT_EQ(Focused(), c) << c->Name().toStdString();
        EXPECT_TRUE(c->Focused());
    }
    // Nothing else in the main window takes the keyboard: Tab comes round.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), order.front());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), order.back());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), order[order.size() - 2]);
    // No popup opened on the way.
    for (TBoardHighlight* c : order)
        EXPECT_FALSE(c->Popup() && c->Popup()->Visible()) << c->Name().toStdString();
}

TEST_F(Keyboard, ArrowKeysStepBothWaysAndWrap)
{
    const auto order = PageOrder();
    struct Step {
        Qt::Key key;
        TBoardHighlight* expected;
    } steps[] = {
        {Qt::Key_Right, order[0]}, {Qt::Key_Down, order[1]}, {Qt::Key_Right, order[2]},
        {Qt::Key_Left, order[1]},  {Qt::Key_Up, order[0]},    {Qt::Key_Left, order.back()},
        {Qt::Key_Right, order[0]}, {Qt::Key_End, order.back()}, {Qt::Key_Home, order[0]},
    };
    for (const Step& s : steps) {
        Key(s.key);
        ASSERT_EQ(Focused(), s.expected) << "after key " << std::hex << s.key;
    }
}

TEST_F(Keyboard, CirclesStayInPageOrderAfterTheyComeToTheFront)
{
    // A popup's activation brings its circles to the front of the z-order.
    OpenPinned(form->BoardHighlight2);
    ASSERT_NE(RangePopup(), nullptr);
    ASSERT_EQ(board->Controls(board->ControlCount() - 1)->Name(), QStringLiteral("BoardHighlight4"));
    RangePopup()->Close();
    Activate(form);
    // The menu left the keyboard on the circle it opened; Tab goes on from
    // there in page order, round the end.
    const auto order = PageOrder();
    const auto from = std::find(order.begin(), order.end(), form->BoardHighlight2);
    ASSERT_EQ(Focused(), *from);
    for (std::size_t i = 1; i <= order.size(); ++i) {
        Key(Qt::Key_Tab);
        TBoardHighlight* expected = order[(std::size_t(from - order.begin()) + i) % order.size()];
        ASSERT_EQ(Focused(), expected) << expected->Name().toStdString();
    }
}

TEST_F(Keyboard, EnterOpensTheSpotPinnedWithTheKeyboardInItAndEscapeClosesIt)
{
    Key(Qt::Key_Tab); // External Power
    Key(Qt::Key_Return);
    TPopupForm* popup = form->PowerHighlight->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(form->PowerHighlight->Pinned());
    EXPECT_TRUE(form->PowerHighlight->FindMenuItem()->Checked());
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup->Handle()));
    EXPECT_TRUE(popup->Handle()->isAncestorOf(QApplication::focusWidget()));

    // Escape in the popup is its Done button.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(form->PowerHighlight->Entered());
    EXPECT_FALSE(form->PowerHighlight->FindMenuItem()->Checked());

    // Escape on the board closes the focused spot's popup too; Space opens it.
    Activate(form);
    Key(Qt::Key_Space);
    ASSERT_TRUE(popup->Visible());
    Activate(form);
    ASSERT_EQ(Focused(), form->PowerHighlight);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(popup->Visible());
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(Keyboard, EnterOnAnyOfTheLinkedCirclesOpensTheirOneGroupPopup)
{
    for (int i = 0; i < 9; ++i)
        Key(Qt::Key_Tab); // the third of the eight range circles
    ASSERT_EQ(Focused(), form->BoardHighlight2);
    Key(Qt::Key_Return);
    TPopupForm* popup = form->BoardHighlight2->Popup();
    ASSERT_NE(popup, nullptr) << "the circle entered first builds the group popup";
    EXPECT_EQ(RangePopup(), popup);
    EXPECT_TRUE(popup->Visible());
    EXPECT_TRUE(form->BoardHighlight2->Pinned());
    EXPECT_TRUE(form->RSettingsHighlight->FindMenuItem()->Checked()) << "the set's one menu item shows it pinned";
    for (TBoardHighlight* c : {form->RSettingsHighlight, form->BoardHighlight4, form->BoardHighlight7})
        EXPECT_TRUE(c->Entered()) << c->Name().toStdString();
}

TEST_F(Keyboard, KeyboardAndPointerTakeTurnsWithoutLosingTrack)
{
    const auto over = [&](TBoardHighlight* c) {
        Screen::SetCursorPos(c->ClientToScreen(QPoint(c->Width() / 2, c->Height() / 2)));
        app->IdleStep();
    };
    // The pointer hovers DC Input: its popup opens, unpinned.
    over(form->DCINHighlight);
    TPopupForm* dcin = form->DCINHighlight->Popup();
    ASSERT_TRUE(dcin && dcin->Visible());
    EXPECT_FALSE(form->DCINHighlight->Pinned());
    SettleWindowManager();

    // Meanwhile the keyboard opens External Power.
    Activate(form);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    TPopupForm* power = form->PowerHighlight->Popup();
    ASSERT_TRUE(power && power->Visible())
        << "the keyboard is on " << (Focused() ? Focused()->Name().toStdString() : std::string("no circle"))
        << (power ? ", its popup built and hidden" : ", no popup built");

    // The pointer leaves DC Input for the empty board: that popup closes, the
    // pinned one stays.
    Screen::SetCursorPos(board->ClientToScreen(QPoint(390, 290)));
    app->IdleStep();
    EXPECT_FALSE(dcin->Visible());
    EXPECT_TRUE(power->Visible());

    // Passing over External Power and away leaves its pinned popup alone.
    over(form->PowerHighlight);
    Screen::SetCursorPos(board->ClientToScreen(QPoint(390, 290)));
    app->IdleStep();
    EXPECT_TRUE(power->Visible());

    // Escape from the board closes it; the next hover opens it again, unpinned.
    Activate(form);
    ASSERT_EQ(Focused(), form->PowerHighlight);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(power->Visible());
    over(form->PowerHighlight);
    EXPECT_TRUE(power->Visible());
    EXPECT_FALSE(form->PowerHighlight->Pinned());
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(Keyboard, TheGuidedWalkLeavesTheKeyboardOnItsFirstSpot)
{
    board->Perform(WM_STARTWALK, 0, 0);
    QApplication::processEvents();
    ASSERT_TRUE(form->PowerHighlight->Popup() && form->PowerHighlight->Popup()->Visible());
    EXPECT_EQ(Focused(), form->PowerHighlight);
    Activate(form);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), form->USBHighlight);
}

TEST_F(Keyboard, NextStillWalksTheSettingsSpotsAfterAKeyboardOpen)
{
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return);
    TPopupForm* power = form->PowerHighlight->Popup();
    ASSERT_TRUE(power && power->Visible());
    form->PowerHighlight->NextClick(nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(power->Visible());
    TPopupForm* range = RangePopup();
    ASSERT_TRUE(range && range->Visible());
    EXPECT_EQ(Focused(), form->RSettingsHighlight) << "the board's keyboard follows the walk to the item's circle";
    range->Highlight()->NextClick(nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(power->Visible()) << "two settings spots: Next comes round";

    // Back on the board, Escape closes the spot the walk is showing.
    Activate(form);
    ASSERT_EQ(Focused(), form->PowerHighlight);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(power->Visible());
}

TEST_F(Keyboard, DrawnJumpersInAPopupTakeTabAndSpace)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_End); // the last range circle
    Key(Qt::Key_Return);
    TPopupForm* popup = RangePopup();
    ASSERT_TRUE(popup && popup->Visible());
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup->Handle()));
    TRadioPanel* panel = form->RSettingsPanel;
    ASSERT_TRUE(panel->Handle()->hasFocus()) << "the popup gives the keyboard to its panel";

    // Into the jumpers: the range jumper, then the polarity jumper.
    Key(Qt::Key_Right);
    EXPECT_EQ(panel->FocusedChild(), form->RangeJumper);
    ASSERT_EQ(form->RangeJumper->JumperState(), jsOpen);
    Key(Qt::Key_Space);
    EXPECT_EQ(form->RangeJumper->JumperState(), jsLeft);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 1) << "the range list follows, as after a click: 0 to 5V";
    Key(Qt::Key_Tab);
    EXPECT_EQ(panel->FocusedChild(), form->PolarityJumper);
    Key(Qt::Key_Return);
    EXPECT_EQ(form->PolarityJumper->JumperState(), jsLeft);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 4); // -5 to 5V
    // Past the last jumper, Tab leaves the drawn jumpers for the panel's widgets.
    Key(Qt::Key_Tab);
    EXPECT_FALSE(panel->Handle()->hasFocus());
    EXPECT_TRUE(popup->Handle()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

TEST_F(Keyboard, FocusMarkShowsAfterKeysAndNotAfterAClick)
{
    const auto marked = [&](TBoardHighlight* c) {
        const QImage shown = board->Handle()->grab().toImage();
        const QRect r = c->BoundsRect().adjusted(-2, -2, 2, 2);
        int black = 0, white = 0;
        for (int x = r.left(); x < r.right(); ++x) {
            const QRgb p = shown.pixel(x, r.top());
            black += p == qRgb(0, 0, 0);
            white += p == qRgb(255, 255, 255);
        }
        return black >= r.width() / 2 - 1 && white >= r.width() / 2 - 1;
    };
    EXPECT_FALSE(marked(form->PowerHighlight));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(marked(form->PowerHighlight));
    Key(Qt::Key_Tab);
    EXPECT_FALSE(marked(form->PowerHighlight));
    EXPECT_TRUE(marked(form->USBHighlight));

    // A click takes the keyboard to the clicked circle but shows no mark.
    const QPoint at = form->LedHighlight->BoundsRect().center();
    QTest::mousePress(board->Handle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(board->Handle(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    form->LedHighlight->ClosePopup();
    Activate(form);
    EXPECT_EQ(Focused(), form->LedHighlight);
    EXPECT_FALSE(marked(form->LedHighlight));
    EXPECT_FALSE(marked(form->USBHighlight));
}

} // namespace
