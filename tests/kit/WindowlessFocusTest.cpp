// The keyboard among windowless children: a host with tab stops takes the
// focus, Tab walks them in the order they were made and then moves on to the
// next widget, Enter and Space click the focused one, other keys go up.
#include "KitTestSupport.h"

#include "kit/controls/Button.h"

#include <QApplication>
#include <QPalette>
#include <QScopeGuard>

namespace {

class WindowlessFocus : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        form = new TForm(app.get());
        form->SetBounds(0, 0, 300, 200);
        panel = new TCustomPanel(form);
        panel->SetParent(form);
        panel->SetBounds(0, 0, 200, 100);
        panel->SetTabOrder(0);
        for (int i = 0; i < 4; ++i) {
            auto* c = new ProbeControl(form, panel, QStringLiteral("c%1").arg(i), QRect(10 + 40 * i, 10, 30, 30),
                                       RGBColor(0, 100 + 40 * i, 0), &journal);
            c->SetTabStop(true);
            c->HandleMessages = false;
            stops.push_back(c);
        }
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(10, 120, 75, 25);
        button->SetTabOrder(1);
        button->SetCancel(true);
        button->OnClick = [this](TObject*) { journal << QStringLiteral("cancel button"); };
        ShowAndWait(form);
        form->Handle()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
        panel->SetFocus();
        QApplication::processEvents();
        journal.clear();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }

    TForm* form = nullptr;
    TCustomPanel* panel = nullptr;
    TButton* button = nullptr;
    std::vector<ProbeControl*> stops;
    QStringList journal;
};

TEST_F(WindowlessFocus, HostTakesTheFocusOnlyWhileItHasATabStop)
{
    EXPECT_EQ(panel->Handle()->focusPolicy(), Qt::StrongFocus);
    TCustomPanel other(nullptr);
    EXPECT_EQ(other.Handle()->focusPolicy(), Qt::NoFocus);
    ProbeControl plain(nullptr, &other, QStringLiteral("plain"), QRect(0, 0, 5, 5), clBlack);
    EXPECT_EQ(other.Handle()->focusPolicy(), Qt::NoFocus);
    plain.SetTabStop(true);
    EXPECT_EQ(other.Handle()->focusPolicy(), Qt::StrongFocus);
    plain.SetParent(nullptr);
    EXPECT_EQ(other.Handle()->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowlessFocus, TabWalksInTheOrderMadeSkipsHiddenAndDisabledThenMovesOn)
{
    stops[0]->BringToFront(); // the z-order is not the keyboard's order
    stops[1]->SetVisible(false);
    stops[2]->SetEnabled(false);
    Key(Qt::Key_Tab);
    EXPECT_EQ(panel->FocusedChild(), stops[0]);
    Key(Qt::Key_Tab);
    EXPECT_EQ(panel->FocusedChild(), stops[3]);
    EXPECT_TRUE(stops[3]->Focused());
    Key(Qt::Key_Tab); // past the last: on to the button
    EXPECT_TRUE(button->Focused());
    EXPECT_FALSE(stops[3]->Focused());
    Key(Qt::Key_Backtab, Qt::ShiftModifier); // back in, at the last one
    EXPECT_TRUE(panel->Focused());
    EXPECT_EQ(panel->FocusedChild(), stops[3]);
}

TEST_F(WindowlessFocus, EnterAndSpaceClickTheFocusedChildOtherKeysGoUp)
{
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_EQ(panel->FocusedChild(), stops[1]);
    Key(Qt::Key_Return);
    Key(Qt::Key_Space);
    stops[1]->SetEnabled(false);
    panel->SetFocusedChild(stops[1]);
    Key(Qt::Key_Return); // a disabled control takes no click
    Key(Qt::Key_Escape); // not ours: the window's cancel button answers it
    EXPECT_EQ(journal, (QStringList{"click c1", "click c1", "cancel button"}));
}

// The focus leaving for another window and coming back redraws the focus mark
// and nothing else: a popup taking the keyboard must not make the board paint
// itself again. The drawn child keeps the keyboard through it, as a widget does.
TEST_F(WindowlessFocus, FocusGoingToAnotherWindowAndBackRepaintsOnlyTheFocusMark)
{
    // Inactive colours of their own, as Windows' palette has: Qt repaints
    // a widget whole at each activation when they differ.
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    QApplication::setPalette(palette);
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(panel->FocusedChild(), stops[1]);
    QApplication::processEvents();
    for (ProbeControl* c : stops)
        c->OnPaint = [this, c](TCanvas&) { journal << QStringLiteral("paint ") + c->Name(); };
    journal.clear();

    TForm other(app.get());
    other.SetBounds(320, 0, 100, 100);
    ShowAndWait(&other);
    other.Handle()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.Handle()));
    QApplication::processEvents();
    ASSERT_FALSE(panel->Focused());
    EXPECT_EQ(journal, QStringList({"paint c1"}));

    journal.clear();
    form->Handle()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
    QApplication::processEvents();
    ASSERT_TRUE(panel->Focused());
    EXPECT_EQ(panel->FocusedChild(), stops[1]);
    EXPECT_EQ(journal, QStringList({"paint c1"}));
}

// A windowed control of the same window taking the keyboard ends the drawn
// child's focus: its mark goes, and the panel getting the keyboard back by
// other means than Tab, an arrow or a click brings no drawn focus with it.
TEST_F(WindowlessFocus, AWindowedControlTakingTheKeyboardEndsTheDrawnFocus)
{
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    ASSERT_EQ(panel->FocusedChild(), stops[1]);
    QApplication::processEvents();
    for (ProbeControl* c : stops)
        c->OnPaint = [this, c](TCanvas&) { journal << QStringLiteral("paint ") + c->Name(); };
    journal.clear();

    button->Handle()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_FALSE(panel->Focused());
    EXPECT_EQ(panel->FocusedChild(), nullptr);
    EXPECT_EQ(journal, QStringList({"paint c1"}));

    journal.clear();
    panel->Handle()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(panel->FocusedChild(), nullptr);
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
    Key(Qt::Key_Return); // no drawn child has it, and the button is not the default
    Key(Qt::Key_Space);
    EXPECT_TRUE(journal.isEmpty()) << journal.join(", ").toStdString();
    Key(Qt::Key_Right); // an arrow brings it back
    EXPECT_EQ(panel->FocusedChild(), stops[0]);
}

TEST_F(WindowlessFocus, ForgetsAChildThatGoes)
{
    Key(Qt::Key_Tab);
    ASSERT_EQ(panel->FocusedChild(), stops[0]);
    delete stops[0];
    stops.erase(stops.begin());
    EXPECT_EQ(panel->FocusedChild(), nullptr);
    Key(Qt::Key_Tab);
    EXPECT_EQ(panel->FocusedChild(), stops[0]);
}

} // namespace
