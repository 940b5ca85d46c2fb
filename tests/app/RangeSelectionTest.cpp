// The range list, the drawn jumpers and the power radio buttons, driven as a
// person does: real clicks on the drawn jumpers and radio buttons inside the
// shown popups, real choices and typing in the range list.
#include "PageFixture.h"

#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/RadioButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {
// The order matters: the place in the list is the span (0, 1 or 2) plus 3 for a signed range. The
// spelling matters too, down to the space in the last entry, as ExpectAgreement compares the
// list's text with these strings.
const QStringList kRanges{"0 to 2.5V", "0 to 5V", "0 to 10V", "-2.5 to 2.5V", "-5 to 5V", "-10 to 10 V"};

// The click goes to the parent's widget, where the jumper is drawn, so the point is the centre of
// BoundsRect in the parent's coordinates.
void ClickJumper(TThreeJumper* jumper)
{
    const QPoint centre = jumper->BoundsRect().center();
    QTest::mouseClick(jumper->Parent()->ClientWidget(), Qt::LeftButton, {}, centre);
}

QComboBox* ComboOf(TComboBox* c) { return static_cast<QComboBox*>(c->Handle()); }

// The list must be exposed before the row's rectangle is read, or the click could miss. A failed
// assertion here leaves only this helper; the calling test runs on.
void ChooseFromList(TComboBox* c, int index)
{
    QComboBox* combo = ComboOf(c);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QApplication::processEvents();
}

void ClickRadio(TRadioButton* r)
{
    // A radio button in Qt takes clicks on its indicator and label only, so a point near the left
    // edge hits where the centre of a wide button might not.
    QTest::mouseClick(r->Handle(), Qt::LeftButton, {}, QPoint(8, r->Height() / 2));
}
} // namespace

class RangeSelection : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ShowMainForm();
        // This circle must be the first of the eight to open, because the tests reach the shared
        // popup through it.
        ASSERT_NE(OpenPinned(form->RSettingsHighlight), nullptr);
        ASSERT_NE(OpenPinned(form->PowerHighlight), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->RSettingsHighlight->Popup()->Handle()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->PowerHighlight->Popup()->Handle()));
    }

    // The list's entry, the two range jumpers, the power jumper and the radio
    // buttons agree with one another.
    void ExpectAgreement(const char* when)
    {
        SCOPED_TRACE(when);
        const int index = form->ComboBox1->ItemIndex();
        // Stops here when no entry is selected, since -1 must not index kRanges below.
        ASSERT_GE(index, 0);
        const TJumperState range = form->RangeJumper->JumperState();
        const TJumperState polarity = form->PolarityJumper->JumperState();
        // Worked example: range jsLeft gives span 1, and polarity jsLeft adds 3, so the index must
        // be 4, "-5 to 5V".
        const int span = range == jsRight ? 0 : range == jsLeft ? 1 : 2;
        EXPECT_EQ(index, span + (polarity == jsRight ? 0 : 3));
        // The sum above counts an open polarity jumper as signed, so that state has to be ruled
        // out separately.
        EXPECT_NE(polarity, jsOpen);
        EXPECT_EQ(form->ComboBox1->Text(), kRanges[index]);
        EXPECT_EQ(form->BusPowerJumper->JumperState() == jsRight, form->BusPowerRadio->Checked());
        EXPECT_NE(form->BusPowerRadio->Checked(), form->ExtPowerRadio->Checked());
        EXPECT_TRUE(reports.isEmpty());
    }

    // Compares with fixed values, which catches a state that is wrong yet passes ExpectAgreement
    // because all its parts agree.
    void ExpectRange(int index, TJumperState range, TJumperState polarity)
    {
        EXPECT_EQ(form->ComboBox1->ItemIndex(), index);
        EXPECT_EQ(form->RangeJumper->JumperState(), range);
        EXPECT_EQ(form->PolarityJumper->JumperState(), polarity);
    }
};

TEST_F(RangeSelection, ChoosingEachRangeSetsBothJumpers)
{
    // The page starts at index 2, so with 5 first and 2 last each choice is a real change.
    const struct {
        int index;
        TJumperState range, polarity;
    } table[] = {{5, jsOpen, jsLeft}, {0, jsRight, jsRight}, {1, jsLeft, jsRight},
                 {3, jsRight, jsLeft}, {4, jsLeft, jsLeft},   {2, jsOpen, jsRight}};
    for (const auto& row : table) {
        ChooseFromList(form->ComboBox1, row.index);
        ExpectRange(row.index, row.range, row.polarity);
        ExpectAgreement(qPrintable(kRanges[row.index]));
    }
}

// The index goes 4, 3, 5, 4: the span runs 1, 0, 2, 1 while the signed polarity keeps adding 3.
TEST_F(RangeSelection, RangeJumperStepsThroughTheSpansKeepingTheSign)
{
    ChooseFromList(form->ComboBox1, 4); // "-5 to 5V"
    ClickJumper(form->RangeJumper);     // left -> right
    ExpectRange(3, jsRight, jsLeft);
    ExpectAgreement("first click");
    ClickJumper(form->RangeJumper); // right -> open
    ExpectRange(5, jsOpen, jsLeft);
    ExpectAgreement("second click");
    ClickJumper(form->RangeJumper); // open -> left
    ExpectRange(4, jsLeft, jsLeft);
    ExpectAgreement("third click");
}

TEST_F(RangeSelection, PolarityJumperTogglesAndIsNeverLeftOpen)
{
    // Start: "0 to 10V", range open, polarity right (UNI).
    ClickJumper(form->PolarityJumper);
    ExpectRange(5, jsOpen, jsLeft);
    ExpectAgreement("to bipolar");
    ClickJumper(form->PolarityJumper);
    ExpectRange(2, jsOpen, jsRight);
    ExpectAgreement("back to unipolar");
}

TEST_F(RangeSelection, PowerJumperAndRadioButtonsFollowEachOther)
{
    ClickJumper(form->BusPowerJumper);
    EXPECT_EQ(form->BusPowerJumper->JumperState(), jsLeft);
    EXPECT_TRUE(form->ExtPowerRadio->Checked());
    ExpectAgreement("first power click");
    ClickJumper(form->BusPowerJumper);
    EXPECT_EQ(form->BusPowerJumper->JumperState(), jsRight);
    EXPECT_TRUE(form->BusPowerRadio->Checked());
    ExpectAgreement("second power click");

    ClickRadio(form->ExtPowerRadio);
    EXPECT_EQ(form->BusPowerJumper->JumperState(), jsLeft);
    ExpectAgreement("External Powered clicked");
    ClickRadio(form->ExtPowerRadio); // already checked: nothing changes
    // A handler that flipped the jumper on each click would have moved it to the right here.
    EXPECT_EQ(form->BusPowerJumper->JumperState(), jsLeft);
    EXPECT_TRUE(form->ExtPowerRadio->Checked());
    ClickRadio(form->BusPowerRadio);
    EXPECT_EQ(form->BusPowerJumper->JumperState(), jsRight);
    ExpectAgreement("USB Bus Powered clicked");
}

TEST_F(RangeSelection, TypingTextThatNamesNoRangeLeavesTheJumpersAlone)
{
    ChooseFromList(form->ComboBox1, 0);
    QLineEdit* edit = ComboOf(form->ComboBox1)->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "7 V");
    // ExpectAgreement needs a selected entry, so with -1 the jumpers are checked directly against
    // the state that entry 0 left.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    EXPECT_EQ(form->RangeJumper->JumperState(), jsRight);
    EXPECT_EQ(form->PolarityJumper->JumperState(), jsRight);
    EXPECT_TRUE(reports.isEmpty());

    // Typing an entry's exact text selects it, and the jumpers follow.
    edit->selectAll();
    QTest::keyClicks(edit, "-5 to 5V");
    ExpectRange(4, jsLeft, jsLeft);
    ExpectAgreement("typed entry");
}

TEST_F(RangeSelection, EightCirclesShowOneSettingAlike)
{
    // Entry 3 differs from the starting one, so finding it at the end shows that the setting
    // outlived closing and reopening.
    ChooseFromList(form->ComboBox1, 3);
    form->RSettingsHighlight->Popup()->Close();
    // Another of the eight circles opens the same popup with the same panel.
    TBoardHighlight* other = form->BoardHighlight6;
    // OpenPinned would return null for this circle, because the popup stays with the circle that
    // opened first in SetUp.
    other->MenuItemClick(other);
    QApplication::processEvents();
    TPopupForm* popup = form->RSettingsHighlight->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(other->Popup(), nullptr);
    EXPECT_TRUE(popup->Visible());
    EXPECT_EQ(form->RSettingsPanel->Parent(), popup);
    ExpectRange(3, jsRight, jsLeft);
}
