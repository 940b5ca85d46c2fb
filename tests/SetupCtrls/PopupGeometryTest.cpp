// Where a highlight circle's popup opens, how large it is, what it holds and
// how it keeps its layout when resized.
#include "TestPlatform.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "kit/controls/Button.h"
#include "kit/kernel/Form.h"
#include "kit/controls/Memo.h"
#include "kit/platform/FrameKinds.h"
#include "kit/platform/Screen.h"
#include "kit/controls/StatusBar.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The board page's window: 853 x 698 with the 600 x 592 board image panel
// designed at (158, 2); its first paint centres it at (126, 53), so popups of
// panels move by (-32, +51) from where the page put the panels.
class PopupGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen::SetSize(QSize(1280, 1024));
        // As the program's first idle moment does: the frame of every kind of
        // window is known before any popup is built.
        FrameKinds::LearnEveryKind();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 853, 698);
        board = new TBoardImage(form.get());
        board->SetParent(form.get());
        board->SetAutoSize(false);
        board->SetBounds(158, 2, 600, 592);
        circle = new TBoardHighlight(form.get());
        circle->SetParent(board);
        circle->SetBounds(100, 100, 65, 65);
        circle->SetTitle(QStringLiteral("&External Power"));
        board->PaintToImage();
        ASSERT_EQ(board->Left(), 126);
        ASSERT_EQ(board->Top(), 53);
    }
    void TearDown() override
    {
        form.reset();
        Screen::SetSize(std::nullopt);
        Screen::SetWorkArea(std::nullopt);
        Screen::SetCursorPos(std::nullopt);
        QCoreApplication::processEvents();
    }

    TRadioPanel* AddPanel(int left, int top, int width, int height)
    {
        auto* panel = new TRadioPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(left, top, width, height);
        circle->SetRadioPanel(panel);
        return panel;
    }

    TPopupForm* Open()
    {
        circle->Perform(CM_MOUSEENTER, 0, 0);
        TPopupForm* popup = circle->Popup();
        if (popup)
            QTest::qWait(10);
        return popup;
    }

    template <class T>
    static T* Child(TPopupForm* popup, const char* name)
    {
        return dynamic_cast<T*>(popup->FindComponent(QLatin1String(name)));
    }

    // The outer rectangle the window really has on screen.
    static QRect Outer(TPopupForm* popup) { return OuterOnScreen(popup->Handle()); }

    std::unique_ptr<TForm> form;
    TBoardImage* board = nullptr;
    TBoardHighlight* circle = nullptr;
};

TEST_F(PopupGeometry, WithoutPanelIs194By141BelowTheBoard)
{
    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->Visible());
    const QRect want(126, 53 + 592 + 38, 194, 141);
    EXPECT_EQ(popup->BoundsRect(), want);
    EXPECT_EQ(Outer(popup), want);
    EXPECT_EQ(popup->Handle()->minimumSize() + (Outer(popup).size() - popup->Handle()->size()), QSize(194, 141));

    EXPECT_EQ(popup->Caption(), QStringLiteral("External Power"));
    EXPECT_EQ(popup->Tag(), int(htSettings));
    EXPECT_EQ(popup->Owner(), circle);
    EXPECT_EQ(popup->Highlight(), circle);
    const Qt::WindowFlags flags = popup->Handle()->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
}

TEST_F(PopupGeometry, ChildControlsFollowTheClientSize)
{
    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    const int CW = popup->ClientWidth();
    const int CH = popup->ClientHeight();
    EXPECT_EQ(QSize(CW, CH), popup->ClientWidget()->size());

    struct Expect {
        const char* name;
        QRect bounds;
        TAnchors anchors;
        const char* caption;
    };
    const Expect controls[] = {
        {"PopupStatus", QRect(0, CH - 19, CW, 19), akLeft | akRight | akBottom, nullptr},
        {"PreviousButton", QRect(6, CH - 44, 58, 25), akLeft | akBottom, "Previous"},
        {"NextButton", QRect((CW - 58) / 2, CH - 44, 58, 25), akBottom, "Next"},
        {"DoneButton", QRect(CW - 64, CH - 44, 58, 25), akRight | akBottom, "Done"},
        {"StatusMemo", QRect(6, CH - 44 - 6 - 58, CW - 12, 58), akAll, nullptr},
    };
    for (const Expect& e : controls) {
        auto* c = Child<TWinControl>(popup, e.name);
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_EQ(c->Parent(), popup) << e.name;
        EXPECT_EQ(c->BoundsRect(), e.bounds) << e.name;
        EXPECT_EQ(c->Handle()->geometry(), e.bounds) << e.name;
        EXPECT_EQ(c->Anchors(), e.anchors) << e.name;
        if (e.caption) {
            EXPECT_EQ(dynamic_cast<TButton*>(c)->Caption(), QLatin1String(e.caption)) << e.name;
        }
    }
    EXPECT_EQ(popup->PopupStatus, Child<TStatusBar>(popup, "PopupStatus"));
    auto* memo = Child<TMemo>(popup, "StatusMemo");
    EXPECT_TRUE(memo->Text().isEmpty());
    // Without a panel the keyboard goes to Done.
    EXPECT_EQ(QApplication::focusWidget(), Child<TButton>(popup, "DoneButton")->Handle());
}

TEST_F(PopupGeometry, PanelIsTakenInAndPlacesThePopup)
{
    TRadioPanel* panel = AddPanel(400, 300, 145, 80);
    panel->SetMemoHeight(40);
    panel->SetLines({QStringLiteral("First line"), QStringLiteral("Second line")});
    int activations = 0;
    TObject* activatedBy = nullptr;
    panel->OnActivate = [&](TObject* sender) {
        ++activations;
        activatedBy = sender;
    };

    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    // 158 -> 126 and 2 -> 53: the page's (400, 300) moves by (-32, +51).
    EXPECT_EQ(QPoint(popup->Left(), popup->Top()), QPoint(368, 351));
    EXPECT_EQ(Outer(popup).topLeft(), QPoint(368, 351));
    // 145 wide is widened to 194 outside; the panel keeps its own width.
    EXPECT_EQ(popup->Width(), 194);
    EXPECT_EQ(Outer(popup).width(), 194);
    EXPECT_EQ(popup->ClientHeight(), 80 + 40 + 51);
    EXPECT_EQ(panel->Parent(), popup);
    EXPECT_EQ(panel->BoundsRect(), QRect(0, 0, 145, 80));
    EXPECT_EQ(panel->Anchors(), akLeft | akTop);
    EXPECT_TRUE(panel->Docked());
    EXPECT_TRUE(panel->Visible());
    EXPECT_TRUE(panel->Handle()->isVisible());

    auto* memo = Child<TMemo>(popup, "StatusMemo");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->BoundsRect(), QRect(6, 80 + 1, popup->ClientWidth() - 12, 40));
    EXPECT_EQ(memo->Lines(), QStringList({QStringLiteral("First line"), QStringLiteral("Second line")}));
    // Taken once: later lines do not reach the popup.
    panel->SetLines({QStringLiteral("Changed")});
    EXPECT_EQ(memo->Lines().size(), 2);

    ASSERT_TRUE(popup->Active());
    EXPECT_GE(activations, 1);
    EXPECT_EQ(activatedBy, popup);
    EXPECT_EQ(QApplication::focusWidget(), panel->Handle());
}

// A panel hidden on the shown main window comes into view only inside its
// popup, never for a moment where the page put it.
TEST_F(PopupGeometry, PanelIsShownOnlyInsideThePopup)
{
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
    TRadioPanel* panel = AddPanel(400, 300, 145, 80);
    panel->SetVisible(false);
    QApplication::processEvents();

    struct ShowWatcher : QObject {
        std::vector<QWidget*> shownIn;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                shownIn.push_back(static_cast<QWidget*>(watched)->window());
            return false;
        }
    } watcher;
    panel->Handle()->installEventFilter(&watcher);

    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(watcher.shownIn.empty());
    for (QWidget* window : watcher.shownIn)
        EXPECT_EQ(window, popup->Handle());
    panel->Handle()->removeEventFilter(&watcher);
}

TEST_F(PopupGeometry, PanelWiderThanTheMinimumSetsTheClientWidth)
{
    TRadioPanel* panel = AddPanel(10, 10, 300, 100);
    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ClientWidth(), 300);
    EXPECT_EQ(popup->ClientHeight(), 100 + 58 + 51);
    EXPECT_EQ(popup->ClientWidget()->size(), QSize(300, 209));
    EXPECT_EQ(panel->Width(), 300);

    // Never smaller than built, in either measure.
    const QSize built = Outer(popup).size();
    popup->SetBounds(popup->Left(), popup->Top(), 120, 90);
    QTest::qWait(10);
    EXPECT_EQ(QSize(popup->Width(), popup->Height()), built);
    EXPECT_EQ(Outer(popup).size(), built);
    EXPECT_EQ(popup->ClientWidth(), 300);
}

TEST_F(PopupGeometry, NegativeDesignLeftClampsToZero)
{
    AddPanel(-100, 200, 194, 100);
    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Left(), 0);
    EXPECT_EQ(Outer(popup).left(), 0);
    EXPECT_EQ(popup->Top(), 251);
}

TEST_F(PopupGeometry, PopupIsKeptOnTheScreen)
{
    // Before clamping the popup stands at the panel's place moved by (-32, +51).
    // A popup off an edge ends on that edge; one wider than the screen ends on
    // its right edge, or at 0 when it started left of the screen.
    enum Edge { None, Right, Bottom };
    struct Case {
        QSize screen;
        QPoint panelAt;
        Edge edge;
        QPoint want; // where no edge decides
    };
    const Case cases[] = {
        {QSize(640, 480), QPoint(600, 100), Right, QPoint(0, 151)},
        {QSize(640, 480), QPoint(100, 400), Bottom, QPoint(68, 0)},
        {QSize(150, 1024), QPoint(100, 100), Right, QPoint(0, 151)},
        {QSize(150, 1024), QPoint(0, 100), None, QPoint(0, 151)},
    };
    for (const Case& k : cases) {
        SetUp();
        Screen::SetSize(k.screen);
        AddPanel(k.panelAt.x(), k.panelAt.y(), 194, 100);
        TPopupForm* popup = Open();
        ASSERT_NE(popup, nullptr);
        const QRect outer = Outer(popup);
        QPoint want = k.want;
        if (k.edge == Right)
            want.setX(k.screen.width() - outer.width());
        if (k.edge == Bottom)
            want.setY(k.screen.height() - outer.height());
        EXPECT_EQ(popup->BoundsRect().topLeft(), want) << k.screen.width() << " " << k.panelAt.x();
        EXPECT_EQ(outer.topLeft(), want) << k.screen.width() << " " << k.panelAt.x();
        EXPECT_EQ(popup->BoundsRect().size(), outer.size());
        if (k.edge == Right) {
            EXPECT_EQ(outer.right() + 1, k.screen.width());
        }
    }
}

// The page's places are relative to the work area of the main window's screen
// (a second monitor right of the first, a panel along the top): the popup
// opens there and is kept within that area, not the primary screen.
TEST_F(PopupGeometry, PopupOpensOnTheWorkAreaOfTheMainWindowsScreen)
{
    struct Case {
        QRect area;
        QPoint panelAt;
        QPoint want; // outer corner; -1: on the area's right or bottom edge
    };
    const Case cases[] = {
        // Primary at 0, 0 without panels: as ever, (-32, +51) from the page.
        {QRect(0, 0, 1280, 1024), QPoint(400, 300), QPoint(368, 351)},
        // Second monitor right of the first.
        {QRect(1280, 0, 1024, 768), QPoint(400, 300), QPoint(1280 + 368, 351)},
        // A panel 30 high along the top.
        {QRect(0, 30, 1280, 994), QPoint(400, 300), QPoint(368, 30 + 351)},
        // Off that monitor's bottom edge: pulled back onto it, not onto the
        // primary screen's (1024 high).
        {QRect(1280, 0, 1024, 768), QPoint(300, 700), QPoint(1280 + 268, -1)},
        // Off the right edge of a work area with a panel on the right.
        {QRect(0, 30, 1200, 994), QPoint(1150, 100), QPoint(-1, 30 + 151)},
        // Left of the work area: its left edge.
        {QRect(1280, 0, 1024, 768), QPoint(-200, 100), QPoint(1280, 151)},
    };
    for (const Case& k : cases) {
        SetUp();
        Screen::SetWorkArea(k.area);
        AddPanel(k.panelAt.x(), k.panelAt.y(), 194, 100);
        TPopupForm* popup = Open();
        ASSERT_NE(popup, nullptr);
        const QRect outer = Outer(popup);
        QPoint want = k.want;
        if (want.x() < 0)
            want.setX(k.area.right() + 1 - outer.width());
        if (want.y() < 0)
            want.setY(k.area.bottom() + 1 - outer.height());
        EXPECT_EQ(outer.topLeft(), want) << k.area.x() << "," << k.area.y() << " panel " << k.panelAt.x();
        EXPECT_EQ(popup->BoundsRect(), outer);
        EXPECT_TRUE(k.area.contains(outer));
        form.reset();
        Screen::SetWorkArea(std::nullopt);
    }
}

TEST_F(PopupGeometry, HiddenPopupIsReusedAndUnpinnedWhenShownAgain)
{
    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    TButton* done = Child<TButton>(popup, "DoneButton");
    circle->Click();
    ASSERT_TRUE(circle->Pinned());
    QTest::mouseClick(done->Handle(), Qt::LeftButton);
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(circle->Entered());
    EXPECT_TRUE(circle->Pinned()); // closing leaves it; the next showing clears it

    EXPECT_EQ(Open(), popup);
    EXPECT_TRUE(popup->Visible());
    EXPECT_FALSE(circle->Pinned());
    EXPECT_EQ(Child<TButton>(popup, "DoneButton"), done);
    int buttons = 0;
    for (int i = 0; i < popup->ControlCount(); ++i)
        buttons += dynamic_cast<TButton*>(popup->Controls(i)) != nullptr;
    EXPECT_EQ(buttons, 3);
}

TEST_F(PopupGeometry, CaptionCloseButtonHidesThePopup)
{
    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    circle->Click();
    popup->Handle()->close();
    EXPECT_FALSE(popup->Visible());
    EXPECT_FALSE(circle->Entered());
    EXPECT_EQ(circle->Popup(), popup);
}

TEST_F(PopupGeometry, EnlargingKeepsTheButtonsInTheirPlaces)
{
    TPopupForm* popup = Open();
    ASSERT_NE(popup, nullptr);
    auto* previous = Child<TButton>(popup, "PreviousButton");
    auto* next = Child<TButton>(popup, "NextButton");
    auto* done = Child<TButton>(popup, "DoneButton");
    auto* memo = Child<TMemo>(popup, "StatusMemo");
    auto* status = Child<TStatusBar>(popup, "PopupStatus");
    const int memoTop = memo->Top();

    const auto check = [&](const char* how) {
        const int CW = popup->ClientWidth();
        const int CH = popup->ClientHeight();
        EXPECT_EQ(previous->BoundsRect(), QRect(6, CH - 44, 58, 25)) << how;
        EXPECT_EQ(done->BoundsRect(), QRect(CW - 64, CH - 44, 58, 25)) << how;
        EXPECT_EQ(next->Top(), CH - 44) << how;
        EXPECT_NEAR(next->Left(), (CW - 58) / 2, 1) << how;
        EXPECT_EQ(memo->BoundsRect(), QRect(6, memoTop, CW - 12, CH - 50 - memoTop)) << how;
        EXPECT_EQ(status->BoundsRect(), QRect(0, CH - 19, CW, 19)) << how;
    };
    popup->SetBounds(popup->Left(), popup->Top(), 300, 250);
    QTest::qWait(10);
    EXPECT_EQ(Outer(popup).size(), QSize(300, 250));
    check("300 x 250 outside");
    popup->SetClientSize(401, 333);
    QTest::qWait(10);
    EXPECT_EQ(popup->ClientWidget()->size(), QSize(401, 333));
    check("401 x 333 inside");
    // Dragging the window's edge is a resize the window reports.
    popup->Handle()->resize(260, 200);
    QTest::qWait(10);
    EXPECT_EQ(popup->ClientWidth(), popup->ClientWidget()->width());
    check("resized by the window");
}

} // namespace
