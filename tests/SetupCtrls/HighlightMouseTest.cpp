// Highlight circles driven through the real mouse path: the pointer moves, the
// application's idle step tells the control under it, and real popup windows
// open, pin and close.
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "kit/kernel/Application.h"
#include "kit/controls/Button.h"
#include "kit/kernel/ExceptionGuard.h"
#include "kit/kernel/Form.h"
#include "kit/controls/Memo.h"
#include "kit/graphics/Picture.h"
#include "kit/graphics/Bitmap.h"
#include "kit/platform/Screen.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Logs the mouse notifications it receives, then handles them as usual.
class LoggingHighlight : public TBoardHighlight {
public:
    // The journal is borrowed and must outlive the circle, since messages can still arrive while a
    // form is being destroyed.
    LoggingHighlight(TComponent* owner, QStringList* journal) : TBoardHighlight(owner), Journal(journal) {}
    void WndProc(TMessage& m) override
    {
        // An entry reads as kind, name and WParam, such as "enter L3 0". WParam is 0 for a
        // notification from outside and 1 for one forwarded within the linked set.
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE)
            *Journal << QStringLiteral("%1 %2 %3").arg(m.Msg == CM_MOUSEENTER ? "enter" : "leave", Name()).arg(m.WParam);
        // Must follow the logging. The base class forwards to the linked circles from inside this
        // call, so logging afterwards would put the forwarded entries ahead of the one that caused
        // them.
        TBoardHighlight::WndProc(m);
    }
    QStringList* Journal;
};

// Counts real top-level windows that belong to a popup form, whichever circle built them. It
// therefore reveals a surplus popup that checks on single circles could miss.
int VisiblePopups()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<TPopupForm*>(TWinControl::FromWidget(w)))
            ++n;
    return n;
}

// A shown window with a board image panel: eight linked "Range" circles in two
// rows and one "Power" circle. Their popup (no panel) opens below the board,
// clear of the window.
class HighlightMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<TApplication>();
        // Exceptions caught by the guard are collected as text here and fail the test in TearDown,
        // so one raised inside an event handler does not pass unnoticed.
        previousReport = SetExceptionReport([this](const QString& m) { reports << m; });
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 330);
        board = new TBoardImage(form.get());
        board->SetParent(form.get());
        board->SetAutoSize(false);
        board->SetCenterOnForm(false);
        board->SetBounds(0, 0, 400, 300);
        // Same size as the board, so a circle's bounds are also its rectangle in the painted
        // image.
        QImage photo(400, 300, QImage::Format_RGB32);
        photo.fill(qRgb(70, 90, 110));
        TPicture picture;
        picture.SetGraphic(std::make_unique<TBitmap>(photo));
        board->SetPicture(picture);
        for (int i = 0; i < 8; ++i) {
            auto* c = new LoggingHighlight(form.get(), &journal);
            c->SetName(QStringLiteral("L%1").arg(i));
            c->SetParent(board);
            // Four columns at x = 5, 80, 155 and 230 and two rows at y = 5 and 80. L5, for
            // example, is at (80, 80). The 10 pixel gaps keep the circles apart, so one pointer
            // position hits one circle.
            c->SetBounds(5 + 75 * (i % 4), 5 + 75 * (i / 4), 65, 65);
            c->SetTitle(QStringLiteral("Range"));
            linked.push_back(c);
        }
        power = new LoggingHighlight(form.get(), &journal);
        power->SetName(QStringLiteral("P"));
        power->SetParent(board);
        power->SetBounds(310, 5, 65, 65);
        power->SetTitle(QStringLiteral("&Power"));
        form->Show();
        // Mapping to screen coordinates and sending clicks need a window that is really on screen.
        // A failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
        board->PaintToImage();
        // The pointer may already have been over a circle when the window appeared. Moving it away
        // and then clearing the journal gives each test the same start, with no circle entered and
        // no entries.
        MoveTo(kNowhere);
        journal.clear();
    }

    void TearDown() override
    {
        Screen::SetCursorPos(std::nullopt);
        // The form goes before the application object it ran under. Pending events are processed
        // while the reports are still being collected, so an exception raised during closing is
        // caught by the check at the end.
        form.reset();
        app.reset();
        QCoreApplication::processEvents();
        SetExceptionReport(previousReport);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    }

    // Setting the position alone notifies no one. The idle step compares the control under the
    // pointer with the previous one and sends the leave and enter messages, so tests that want to
    // send a message by hand set the position without it.
    void MoveTo(QPoint global)
    {
        Screen::SetCursorPos(global);
        app->IdleStep();
    }
    // (32, 32) is the middle pixel of a 65 by 65 circle.
    static QPoint Centre(const TBoardHighlight* c) { return c->ClientToScreen(QPoint(32, 32)); }
    // A place on the board clear of every circle.
    QPoint BoardOnly() const { return board->ClientToScreen(QPoint(390, 290)); }
    // Repaints the board and cuts out the circle's rectangle, which can then be compared with the
    // circle's own images.
    QImage Shown(const TBoardHighlight* c) { return board->PaintToImage().copy(c->BoundsRect()); }
    // Gives the event loop a short turn, so that window activation and its effect on the circles
    // arrive before a test looks.
    static void Settle() { QTest::qWait(10); }

    // Outside the 420 by 330 window and clear of the popup below the board, so moving here leaves
    // both.
    static constexpr QPoint kNowhere{780, 780};

    // Declared before form, so it is also destroyed after it if TearDown has not already released
    // them.
    std::unique_ptr<TApplication> app;
    std::unique_ptr<TForm> form;
    TBoardImage* board = nullptr;
    // Index i holds the circle named L followed by i. The form owns the circles, so a test that
    // deletes one must also erase its entry.
    std::vector<TBoardHighlight*> linked;
    TBoardHighlight* power = nullptr;
    QStringList journal;
    QStringList reports;
    ExceptionReport previousReport;
};

TEST_F(HighlightMouse, EnteringOneOfEightLinkedCirclesLightsAllAndOpensOnePopup)
{
    MoveTo(Centre(linked[3]));
    for (TBoardHighlight* c : linked)
        EXPECT_TRUE(c->Entered()) << c->Name().toStdString();
    EXPECT_FALSE(power->Entered());
    ASSERT_NE(linked[3]->Popup(), nullptr);
    EXPECT_TRUE(linked[3]->Popup()->Visible());
    for (TBoardHighlight* c : linked) {
        // Being lit is shared by the set, but the popup belongs to the member that was entered.
        if (c != linked[3]) {
            EXPECT_EQ(c->Popup(), nullptr) << c->Name().toStdString();
        }
    }
    EXPECT_EQ(VisiblePopups(), 1);

    Settle();
    for (TBoardHighlight* c : linked)
        EXPECT_NE(Shown(c), c->NormalImage()) << c->Name().toStdString();
    EXPECT_EQ(Shown(power), power->NormalImage());
}

// Every member forwards to the whole set with 1; the set's members never
// forward a forwarded notification again.
TEST_F(HighlightMouse, EnterIsForwardedOnceToEachLinkedCircle)
{
    MoveTo(Centre(linked[3]));
    // Nine entries: the one from outside with 0, then one with 1 for each of the eight members. L3
    // appears twice, as the forwarding includes the sender.
    QStringList want{QStringLiteral("enter L3 0")};
    for (int i = 0; i < 8; ++i)
        want << QStringLiteral("enter L%1 1").arg(i);
    EXPECT_EQ(journal, want);
}

TEST_F(HighlightMouse, SecondEnterDoesNothing)
{
    MoveTo(Centre(linked[3]));
    TPopupForm* popup = linked[3]->Popup();
    ASSERT_NE(popup, nullptr);
    // Hidden behind the circle's back: a second enter that went on would show it.
    popup->Handle()->hide();
    journal.clear();

    linked[3]->Perform(CM_MOUSEENTER, 0, 0);
    // A single entry shows that a circle already entered neither forwards the message nor touches
    // its popup.
    EXPECT_EQ(journal, QStringList{QStringLiteral("enter L3 0")});
    EXPECT_FALSE(popup->Handle()->isVisible());
    EXPECT_EQ(linked[3]->Popup(), popup);
    EXPECT_EQ(VisiblePopups(), 0);
}

TEST_F(HighlightMouse, LeavingWithTheCursorOutsideClosesAndEveryLinkedCircleGoesNormal)
{
    MoveTo(Centre(linked[3]));
    Settle();
    TPopupForm* popup = linked[3]->Popup();
    ASSERT_NE(popup, nullptr);

    MoveTo(BoardOnly());
    EXPECT_FALSE(popup->Visible());
    // Both the form's own flag and the real window are checked, as either could be left behind
    // when the popup closes.
    EXPECT_FALSE(popup->Handle()->isVisible());
    Settle();
    for (TBoardHighlight* c : linked) {
        EXPECT_FALSE(c->Entered()) << c->Name().toStdString();
        EXPECT_FALSE(c->PopupActive()) << c->Name().toStdString();
        EXPECT_EQ(Shown(c), c->NormalImage()) << c->Name().toStdString();
    }
}

// Whichever member the pointer comes over, the set shows the one popup that
// the first of them built, and leaving that member closes it.
TEST_F(HighlightMouse, AnyMemberShowsTheGroupPopup)
{
    MoveTo(Centre(linked[5]));
    TPopupForm* popup = linked[5]->Popup();
    ASSERT_NE(popup, nullptr);
    MoveTo(BoardOnly());
    ASSERT_FALSE(popup->Visible());

    MoveTo(Centre(linked[1]));
    // L1 is entered but builds nothing, because the set already has the popup that L5 made.
    EXPECT_EQ(linked[1]->Popup(), nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(VisiblePopups(), 1);
    MoveTo(BoardOnly());
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(linked[5]->Entered());
}

TEST_F(HighlightMouse, LeavingIntoThePopupPinsItUntilThePointerLeavesThePopup)
{
    MoveTo(Centre(linked[0]));
    TPopupForm* popup = linked[0]->Popup();
    ASSERT_NE(popup, nullptr);
    Settle();
    auto* memo = dynamic_cast<TMemo*>(popup->FindComponent(QStringLiteral("StatusMemo")));
    auto* done = dynamic_cast<TButton*>(popup->FindComponent(QStringLiteral("DoneButton")));
    ASSERT_TRUE(memo && done);

    MoveTo(memo->ClientToScreen(QPoint(20, 20)));
    // Confirms that the idle step really found the memo under the pointer. Without this the checks
    // below could pass for a pointer that never reached the popup.
    ASSERT_EQ(app->MouseControl(), memo);
    EXPECT_TRUE(popup->Visible());
    // Entering the popup pins it and sets CloseOnLeave. That keeps it open when the circle is
    // left, and closes it later when the popup itself is left.
    EXPECT_TRUE(popup->CloseOnLeave());
    EXPECT_TRUE(linked[0]->Pinned());
    EXPECT_TRUE(linked[0]->Entered());

    // From control to control inside the popup.
    MoveTo(done->ClientToScreen(QPoint(5, 5)));
    ASSERT_EQ(app->MouseControl(), done);
    EXPECT_TRUE(popup->Visible());
    // Three pixels from the right edge and two from the top, a spot where the popup form itself is
    // under the pointer and no child control is.
    MoveTo(popup->ClientToScreen(QPoint(popup->ClientWidth() - 3, 2)));
    ASSERT_EQ(app->MouseControl(), popup);
    EXPECT_TRUE(popup->Visible());
    MoveTo(memo->ClientToScreen(QPoint(20, 20)));
    EXPECT_TRUE(popup->Visible());

    MoveTo(kNowhere);
    EXPECT_FALSE(popup->Visible());
    // The flag is cleared on closing, so it does not carry over to the next time the popup opens.
    EXPECT_FALSE(popup->CloseOnLeave());
    for (TBoardHighlight* c : linked)
        EXPECT_FALSE(c->Entered()) << c->Name().toStdString();
}

// The outer rectangle counts, right and bottom edges outside: a pointer on the
// popup's last column has not left it.
TEST_F(HighlightMouse, PopupClosesOnlyWhenThePointerIsOutsideItsOuterRectangle)
{
    MoveTo(Centre(linked[0]));
    TPopupForm* popup = linked[0]->Popup();
    ASSERT_NE(popup, nullptr);
    const QRect outer = popup->BoundsRect();
    // Entering the popup sets CloseOnLeave. Without it neither of the leave messages below would
    // close anything.
    MoveTo(popup->ClientToScreen(QPoint(10, 10)));
    ASSERT_TRUE(popup->CloseOnLeave());

    // QRect's right() is the last column inside, left + width - 1, so this point still belongs to
    // the popup and right() + 1 is the first one outside. The leave message is sent by hand,
    // without an idle step, so that each position is tested by exactly one message.
    Screen::SetCursorPos(QPoint(outer.right(), outer.bottom()));
    popup->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(popup->Visible());
    Screen::SetCursorPos(QPoint(outer.right() + 1, outer.bottom()));
    popup->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(popup->Visible());
}

TEST_F(HighlightMouse, PopupWithoutCloseOnLeaveStaysWhenThePointerLeavesIt)
{
    MoveTo(Centre(linked[0]));
    TPopupForm* popup = linked[0]->Popup();
    ASSERT_NE(popup, nullptr);
    // The click goes to the board's widget, at the circle's position in board coordinates. It pins
    // the popup with CloseOnLeave off, and entering the popup afterwards must not turn that on.
    QTest::mouseClick(board->ClientWidget(), Qt::LeftButton, {}, linked[0]->BoundsRect().center());
    MoveTo(popup->ClientToScreen(QPoint(10, 10)));
    EXPECT_FALSE(popup->CloseOnLeave());
    MoveTo(kNowhere);
    EXPECT_TRUE(popup->Visible());
}

TEST_F(HighlightMouse, ClickPinsThePopup)
{
    int clicks = 0;
    linked[2]->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, linked[2]);
        ++clicks;
    };
    MoveTo(Centre(linked[2]));
    TPopupForm* popup = linked[2]->Popup();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(board->ClientWidget(), Qt::LeftButton, {}, linked[2]->BoundsRect().center());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(linked[2]->Pinned());
    // Off after a click, unlike the pinning done by moving into the popup, so the popup stays
    // until it is closed on purpose.
    EXPECT_FALSE(popup->CloseOnLeave());

    MoveTo(BoardOnly());
    EXPECT_TRUE(popup->Visible());
    // While the popup is pinned the whole set stays lit, although the pointer is over none of its
    // circles.
    for (TBoardHighlight* c : linked)
        EXPECT_TRUE(c->Entered()) << c->Name().toStdString();
}

// A click on another member pins the group popup through its owner.
TEST_F(HighlightMouse, ClickOnAnotherMemberPinsTheGroupPopup)
{
    MoveTo(Centre(linked[6]));
    TPopupForm* popup = linked[6]->Popup();
    ASSERT_NE(popup, nullptr);
    // Closes the popup that L6 built, so the next move has to show it again through L1.
    MoveTo(BoardOnly());
    MoveTo(Centre(linked[1]));
    QTest::mouseClick(board->ClientWidget(), Qt::LeftButton, {}, linked[1]->BoundsRect().center());
    // The pin is kept on L6, the member holding the popup, even though L1 was clicked.
    EXPECT_TRUE(linked[6]->Pinned());
    MoveTo(BoardOnly());
    EXPECT_TRUE(popup->Visible());
}

TEST_F(HighlightMouse, PopupsOfDifferentSpotsMayBeOpenTogether)
{
    MoveTo(Centre(linked[0]));
    QTest::mouseClick(board->ClientWidget(), Qt::LeftButton, {}, linked[0]->BoundsRect().center());
    MoveTo(Centre(power));
    ASSERT_NE(power->Popup(), nullptr);
    EXPECT_NE(power->Popup(), linked[0]->Popup());
    EXPECT_EQ(VisiblePopups(), 2);
    // Leaving Power closes its unpinned popup, while the pinned one of the Range set remains.
    MoveTo(BoardOnly());
    EXPECT_EQ(VisiblePopups(), 1);
    EXPECT_TRUE(linked[0]->Popup()->Visible());
}

TEST_F(HighlightMouse, RadioPanelServesOneLinkedSetOnly)
{
    const auto newPanel = [this] {
        auto* p = new TRadioPanel(form.get());
        p->SetParent(form.get());
        return p;
    };
    TRadioPanel* mine = newPanel();
    linked[0]->SetRadioPanel(mine);
    ASSERT_EQ(linked[0]->RadioPanel(), mine);

    // Same title as the linked set but another type, which is enough to make it a stranger to the
    // set.
    auto* otherType = new TBoardHighlight(form.get());
    otherType->SetParent(board);
    otherType->SetBounds(310, 200, 65, 65);
    otherType->SetTitle(QStringLiteral("Range"));
    otherType->SetHighlightType(htOptions);
    // Same type as the set, but the title differs in case.
    auto* otherCase = new TBoardHighlight(form.get());
    otherCase->SetParent(board);
    otherCase->SetBounds(230, 200, 65, 65);
    otherCase->SetTitle(QStringLiteral("range"));

    struct Case {
        TBoardHighlight* circle;
        bool accepted;
    };
    TRadioPanel* powerPanel = nullptr;
    for (const Case& k : {Case{power, false}, Case{otherType, false}, Case{otherCase, false}, Case{linked[4], true}}) {
        TRadioPanel* own = newPanel();
        // Each circle first gets a panel of its own, so a refusal shows as that panel staying in
        // place. Starting from null, a refusal could not be told from a panel that was cleared.
        k.circle->SetRadioPanel(own);
        ASSERT_EQ(k.circle->RadioPanel(), own);
        k.circle->SetRadioPanel(mine);
        EXPECT_EQ(k.circle->RadioPanel(), k.accepted ? mine : own) << k.circle->Title().toStdString();
        if (k.circle == power)
            powerPanel = own;
    }
    EXPECT_EQ(linked[0]->RadioPanel(), mine);
    linked[4]->SetRadioPanel(nullptr);
    EXPECT_EQ(linked[4]->RadioPanel(), nullptr);

    // The refused circle's popup takes its own panel; the other stays on the window.
    board->PaintToImage();
    MoveTo(Centre(power));
    ASSERT_NE(power->Popup(), nullptr);
    // Opening the popup moves the circle's panel into it. The Range popup has not been opened, so
    // its panel still sits hidden on the form.
    EXPECT_EQ(powerPanel->Parent(), power->Popup());
    EXPECT_EQ(mine->Parent(), form.get());
    EXPECT_FALSE(mine->Visible());
}

// SetPopupActive brings the circle to the front first, then its linked circles
// after it in their previous order; unlinked circles keep theirs.
TEST_F(HighlightMouse, SetPopupActiveWalksTheZOrder)
{
    // Lists the children from back to front, so the last name is the frontmost circle.
    const auto order = [this] {
        QStringList names;
        for (int i = 0; i < board->ControlCount(); ++i)
            names << board->Controls(i)->Name();
        return names.join(QLatin1Char(' '));
    };
    ASSERT_EQ(order(), QStringLiteral("L0 L1 L2 L3 L4 L5 L6 L7 P"));
    linked[5]->SetPopupActive(true);
    // L5 moves to the end first, then L0, L1, L2, L3, L4, L6 and L7 follow it one by one. P does
    // not move itself and is left at the back.
    EXPECT_EQ(order(), QStringLiteral("P L5 L0 L1 L2 L3 L4 L6 L7"));
    for (TBoardHighlight* c : linked)
        EXPECT_TRUE(c->PopupActive()) << c->Name().toStdString();
    EXPECT_FALSE(power->PopupActive());

    // Clearing the flag reorders just as setting it does: L2 goes to the end and the other linked
    // circles follow in the order they had, which now begins with L5.
    linked[2]->SetPopupActive(false);
    EXPECT_EQ(order(), QStringLiteral("P L2 L5 L0 L1 L3 L4 L6 L7"));
    for (TBoardHighlight* c : linked)
        EXPECT_FALSE(c->PopupActive()) << c->Name().toStdString();
}

// Under a parent that is not a board image panel a circle acts alone.
TEST_F(HighlightMouse, CirclesUnderAnotherParentAreNotLinked)
{
    TCustomPanel panel(nullptr);
    panel.SetBounds(0, 0, 300, 100);
    std::vector<TBoardHighlight*> circles;
    for (int i = 0; i < 3; ++i) {
        auto* c = new TBoardHighlight(&panel);
        c->SetName(QStringLiteral("C%1").arg(i));
        c->SetParent(&panel);
        c->SetTitle(QStringLiteral("Same"));
        // With no popup, the enter message shows its effect on the circle's state alone.
        c->SetCreatePopup(false);
        circles.push_back(c);
    }
    circles[0]->SetPopupActive(true);
    // The circle ends up last of the three. Had the others been linked, they would have been
    // brought in front of it.
    EXPECT_EQ(panel.Controls(2), circles[0]);
    EXPECT_FALSE(circles[1]->PopupActive());
    circles[1]->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(circles[1]->Entered());
    EXPECT_FALSE(circles[2]->Entered());
}

// The popup's activation makes the entered circle bright; losing it leaves
// the lit look.
TEST_F(HighlightMouse, PopupActivationMakesTheCircleBright)
{
    MoveTo(Centre(linked[3]));
    TPopupForm* popup = linked[3]->Popup();
    ASSERT_NE(popup, nullptr);
    Settle();
    // Depends on the window system giving focus to the new popup, so the test stops here with a
    // clear message if that does not happen.
    ASSERT_TRUE(popup->Active()) << "the platform did not activate the popup";
    EXPECT_TRUE(linked[3]->PopupActive());
    EXPECT_EQ(Shown(linked[3]), linked[3]->BrightImage());

    // Takes the activation away from the popup without closing it, so the circle should drop from
    // bright to lit and not to normal.
    form->BringToFront();
    Settle();
    ASSERT_FALSE(popup->Active());
    EXPECT_FALSE(linked[3]->PopupActive());
    EXPECT_EQ(Shown(linked[3]), linked[3]->LitImage());

    // The message itself, as the window sends it: handled, result 0.
    EXPECT_EQ(popup->Perform(WM_ACTIVATE, 1, 0), 0);
    for (TBoardHighlight* c : linked)
        EXPECT_TRUE(c->PopupActive()) << c->Name().toStdString();
    EXPECT_EQ(Shown(linked[0]), linked[0]->BrightImage());
    EXPECT_EQ(popup->Perform(WM_ACTIVATE, 0, 0), 0);
    EXPECT_EQ(Shown(linked[0]), linked[0]->LitImage());
}

// A circle that goes while its popup is open and active takes the popup with
// it; the popup's last activation news must not reach the circle.
TEST_F(HighlightMouse, CircleDestroyedWithItsPopupOpen)
{
    MoveTo(Centre(linked[3]));
    QTest::mouseClick(board->ClientWidget(), Qt::LeftButton, {}, linked[3]->BoundsRect().center());
    Settle();
    ASSERT_TRUE(linked[3]->Popup()->Active());
    // The popup is pinned and active at this moment, so closing it sets off one more activation
    // change while its circle is being destroyed.
    delete linked[3];
    // Removes the dead pointer. The element that follows moves up, so from here on index 3 is L4.
    linked.erase(linked.begin() + 3);
    // Lets events queued by the closing popup run now, when they would find the circle gone.
    Settle();
    EXPECT_EQ(VisiblePopups(), 0);
    // Nine circles less the deleted one. The rest must still respond to the pointer, which the
    // move to Power checks.
    EXPECT_EQ(board->ControlCount(), 8);
    MoveTo(Centre(power));
    EXPECT_TRUE(power->Entered());
}

} // namespace
