// Ready-made controls with the rules the program relies on: radio buttons,
// the editable drop-down list, the memo and the self-sizing label.
#include "KitTestSupport.h"

#include "kit/controls/ComboBox.h"
#include "kit/controls/Label.h"
#include "kit/controls/Memo.h"
#include "kit/controls/RadioButton.h"
#include "kit/controls/RichEdit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextEdit>

namespace {

// Gives each test a fresh form that is not shown yet, so a test can set up its controls before the
// first show. The form is made after the base set-up and deleted before the base tear-down, which
// keeps its windows inside the lifetime of what the base provides.
class ControlsTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(100, 100, 400, 300);
    }
    void TearDown() override
    {
        delete form;
        ApplicationTest::TearDown();
    }
    TForm* form = nullptr;
};

// Two radio buttons on one parent, which is what makes them exclude each other. Every OnClick adds
// the sender's name to one list, so a test sees which button raised it, how often and in what
// order.
class RadioButtonTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            auto* r = new TRadioButton(form);
            r->SetName(i == 0 ? "Ext" : "Bus");
            r->SetCaption(i == 0 ? "External power" : "Bus power");
            r->SetBounds(10, 10 + 30 * i, 120, 20);
            r->SetParent(form);
            r->OnClick = [this](TObject* sender) { clicks << static_cast<TRadioButton*>(sender)->Name(); };
            radios[i] = r;
        }
        ShowAndWait(form);
    }
    TRadioButton* radios[2] = {};
    QStringList clicks;
};

TEST_F(RadioButtonTest, CheckingFromCodeUnchecksTheSiblingAndClicksTheNewOne)
{
    auto [ext, bus] = radios;
    ext->SetChecked(true);
    // Checking from code raises OnClick just as a user's click does, unlike the combo box, whose
    // index can be set from code without an event.
    EXPECT_EQ(clicks, QStringList({"Ext"}));

    bus->SetChecked(true);
    EXPECT_TRUE(bus->Checked());
    EXPECT_FALSE(ext->Checked());
    // Only one name is added: Ext loses its check without raising anything.
    EXPECT_EQ(clicks, QStringList({"Ext", "Bus"}));

    bus->SetChecked(true); // already checked
    EXPECT_EQ(clicks.size(), 2);

    // A plain auto-exclusive Qt button that is checked ignores being unchecked from code, so this
    // state needs handling by the control.
    bus->SetChecked(false); // unchecking raises nothing and leaves none checked
    EXPECT_FALSE(bus->Checked());
    EXPECT_FALSE(ext->Checked());
    EXPECT_EQ(clicks.size(), 2);

    // And after that, checking works as before.
    ext->SetChecked(true);
    EXPECT_TRUE(ext->Checked());
    EXPECT_EQ(clicks, QStringList({"Ext", "Bus", "Ext"}));
}

TEST_F(RadioButtonTest, UserClickRaisesOnClickOnlyWhenTheButtonBecomesChecked)
{
    auto [ext, bus] = radios;
    ext->SetChecked(true);
    // Drops the entry made by checking Ext from code, so that the list holds only what the mouse
    // causes.
    clicks.clear();

    const QPoint onIt(30, bus->Height() / 2); // on the caption
    QTest::mouseClick(bus->Handle(), Qt::LeftButton, {}, onIt);
    EXPECT_TRUE(bus->Checked());
    EXPECT_FALSE(ext->Checked());
    EXPECT_EQ(clicks, QStringList({"Bus"}));

    QTest::mouseClick(bus->Handle(), Qt::LeftButton, {}, onIt); // already checked
    EXPECT_TRUE(bus->Checked());
    EXPECT_EQ(clicks, QStringList({"Bus"}));
}

// A combo box with four entries whose OnChange notes the index as read inside the handler. The
// noted values therefore also prove that ItemIndex is already up to date when the event is raised.
class ComboBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        combo = new TComboBox(form);
        combo->SetParent(form);
        combo->SetBounds(10, 10, 150, 22);
        combo->SetItems({"-10 to 10V", "-5 to 5V", "0 to 10V", "0 to 5V"});
        combo->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, combo);
            changes << combo->ItemIndex();
        };
        ShowAndWait(form);
    }
    // The cast is unchecked. It holds only as long as the control's handle is a QComboBox.
    QComboBox* Box() const { return static_cast<QComboBox*>(combo->Handle()); }

    TComboBox* combo = nullptr;
    QList<int> changes;
};

TEST_F(ComboBoxTest, ItemIndexFromCodeShowsTheEntryAndRaisesNothing)
{
    // Filling the list selects nothing. A plain QComboBox would make the first entry current as
    // soon as it gets one.
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "0 to 10V");
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), "-10 to 10V");
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(changes, QList<int>());
}

TEST_F(ComboBoxTest, ChoosingFromTheListRaisesOnChangeWithTheNewIndex)
{
    // Starts at another entry than the one clicked below, so that the choice is a real change.
    // Setting it leaves no entry in the list of changes.
    combo->SetItemIndex(2);

    Box()->showPopup();
    QAbstractItemView* view = Box()->view();
    // The list opens in a window of its own. It has to be on screen before the entry's rectangle
    // is asked for and clicked; that rectangle is in the viewport's coordinates, so the click goes
    // to the viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect entry = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entry.center());
    QCoreApplication::processEvents();

    EXPECT_EQ(changes, QList<int>({1}));
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "-5 to 5V");

    // With the keyboard as well.
    QTest::keyClick(Box(), Qt::Key_Down);
    EXPECT_EQ(changes, QList<int>({1, 2}));
    EXPECT_EQ(combo->Text(), "0 to 10V");
}

TEST_F(ComboBoxTest, TypedTextSelectsAMatchingEntryAndOtherTextNone)
{
    combo->SetItemIndex(2);
    QLineEdit* edit = Box()->lineEdit();
    // With everything selected, the first key replaces "0 to 10V" instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, "0 to 5");
    // Calling last() on an empty list is not allowed, hence the assertion. How many changes the
    // single keys raise is left open; only the latest one counts.
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), -1); // "0 to 5" is no entry
    EXPECT_EQ(combo->ItemIndex(), -1);

    // "0 to 5" was only the start of entry 3 and matched nothing; the added V makes the text equal
    // to it. Completing the text while typing would break both this step and the one before.
    QTest::keyClicks(edit, "V");
    EXPECT_EQ(changes.last(), 3);
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(combo->Text(), "0 to 5V");

    // One character too many takes the match away again, and the typed text stays as it is.
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(changes.last(), -1);
    EXPECT_EQ(combo->Text(), "0 to 5Vx");
}

TEST_F(ComboBoxTest, ItemIndexFromCodeAfterTypingShowsTheEntryAgain)
{
    combo->SetItemIndex(2);
    QLineEdit* edit = Box()->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, "zzz");
    ASSERT_EQ(combo->ItemIndex(), -1);
    changes.clear();

    // The same index as before the typing. In a plain editable QComboBox typing does not move the
    // current index, so setting 2 again would look like no change and could leave "zzz" standing;
    // the entry's text has to be put back all the same.
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "0 to 10V");
    EXPECT_EQ(changes, QList<int>());
}

TEST_F(ControlsTest, MemoLinesRoundTrip)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    // The empty line and the leading spaces are there because splitting or trimming carelessly
    // would lose them.
    const QStringList lines{"Ports:", "", "  COM3 (USB)", "last"};
    memo->SetLines(lines);
    EXPECT_EQ(memo->Lines(), lines);

    memo->Append("more");
    EXPECT_EQ(memo->Lines(), lines + QStringList{"more"});

    // Each "\r\n" is one line break, so the two in a row give one empty line and no stray "\r" is
    // left in the lines.
    memo->SetText("one\r\ntwo\r\n\r\nfour");
    EXPECT_EQ(memo->Lines(), QStringList({"one", "two", "", "four"}));

    memo->Clear();
    // Clear leaves no lines at all, although an empty Qt document still holds one empty block. The
    // next Append must fill that block, not leave an empty line above "first".
    EXPECT_EQ(memo->Lines(), QStringList());
    memo->Append("first");
    EXPECT_EQ(memo->Lines(), QStringList({"first"}));
}

// A memo given its size and text before it is first shown lays the text out
// for the width it is shown at, not first for a width it never has and then
// again as it is shown (a popup's text box is filled before the popup shows).
TEST_F(ControlsTest, MemoLaysItsTextOutOnceAtTheWidthItIsShownAt)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(6, 6, 300, 58);
    memo->SetText("Use the jumpers to select the range that you wish to use. The drawing follows the list, "
                  "and the list follows the drawing.");
    auto* edit = qobject_cast<QPlainTextEdit*>(memo->Handle());
    ASSERT_TRUE(edit);
    // Fetches the line anew on each call, since a new layout replaces the old lines. The text has
    // no line break, so it is a single block and the block's line count is the number of wrapped
    // rows.
    const auto firstLine = [edit] { return edit->document()->firstBlock().layout()->lineAt(0); };
    ASSERT_TRUE(firstLine().isValid());
    const qreal widthBeforeShow = firstLine().width();
    const int linesBeforeShow = edit->document()->firstBlock().layout()->lineCount();
    ShowAndWait(form);
    EXPECT_EQ(firstLine().width(), widthBeforeShow);
    // Makes the comparison mean something: a text that fitted on one row could keep its line count
    // at a wrong width too.
    EXPECT_GT(linesBeforeShow, 1);
    EXPECT_EQ(edit->document()->firstBlock().layout()->lineCount(), linesBeforeShow);

    // Sized again while hidden, it still follows its new width when shown.
    form->SetVisible(false);
    memo->SetBounds(6, 6, 150, 58);
    ShowAndWait(form);
    EXPECT_LT(firstLine().width(), widthBeforeShow);
    EXPECT_GT(edit->document()->firstBlock().layout()->lineCount(), linesBeforeShow);
}

// A press inside the selected text of a memo or a rich edit starts a new
// selection where it lands: the selected text is never picked up to be
// dragged away (which would run a drag's own event loop).
TEST_F(ControlsTest, PressInsideTheSelectionStartsANewOneInsteadOfADrag)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(0, 0, 300, 100);
    memo->SetText("Use the jumpers to select the range that you wish to use.");
    auto* rich = new TRichEdit(form);
    rich->SetParent(form);
    rich->SetBounds(0, 110, 300, 100);
    rich->LoadRichText("{\\rtf1 Use the jumpers to select the range that you wish to use.}");
    ShowAndWait(form);
    // The two widgets have only the scroll area in common, which is enough to reach the viewport,
    // where the mouse events must be sent.
    for (QWidget* widget : {memo->Handle(), rich->Handle()}) {
        auto* edit = qobject_cast<QAbstractScrollArea*>(widget);
        ASSERT_TRUE(edit);
        SCOPED_TRACE(edit->metaObject()->className());
        // QPlainTextEdit and QTextEdit share no base class with a text cursor, so both are tried.
        // The cursor comes back as a copy, so it has to be fetched again after every event.
        const auto cursorOf = [&] {
            if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
                return plain->textCursor();
            return qobject_cast<QTextEdit*>(edit)->textCursor();
        };
        const auto selectAll = [&] {
            if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
                plain->selectAll();
            else
                qobject_cast<QTextEdit*>(edit)->selectAll();
        };
        selectAll();
        ASSERT_TRUE(cursorOf().hasSelection());
        // Shift and a press extend the selection as ever.
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(40, 8));
        EXPECT_TRUE(cursorOf().hasSelection());
        // The click with Shift has changed the selection, so everything is selected again to be
        // sure that the press lands inside it.
        selectAll();
        QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, QPoint(40, 8));
        // Checked while the button is still down. With dragging allowed, Qt keeps the selection on
        // the press and drops it only on the release, so a check after the release would not
        // notice the difference.
        EXPECT_FALSE(cursorOf().hasSelection());
        // The cursor went to the place pressed, 40 pixels in, and not to the start of the text.
        EXPECT_GT(cursorOf().position(), 0);
        QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, QPoint(40, 8));
    }
}

TEST_F(ControlsTest, LabelSizesItselfToItsText)
{
    auto* label = new TLabel(form);
    label->SetParent(form);
    // The 5 x 5 size is far too small for the caption, so the label has to replace it, while the
    // position 20, 30 must stay.
    label->SetBounds(20, 30, 5, 5);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    label->SetFont(font);
    label->SetCaption("Range and polarity");

    // Measured with the same font object the label gets, so the expected size holds even where
    // this family is missing and Qt substitutes another.
    const QFontMetrics fm(font);
    EXPECT_EQ(label->Left(), 20);
    EXPECT_EQ(label->Top(), 30);
    EXPECT_EQ(label->Width(), fm.horizontalAdvance("Range and polarity"));
    EXPECT_EQ(label->Height(), fm.height());

    // Only the font changes here, so setting a font must measure the text again without a new
    // caption.
    font.setPixelSize(22);
    label->SetFont(font);
    EXPECT_EQ(label->Height(), QFontMetrics(font).height());
    EXPECT_GT(label->Width(), fm.horizontalAdvance("Range and polarity"));

    // Without AutoSize the bounds stay as set.
    label->SetAutoSize(false);
    label->SetBounds(20, 30, 40, 12);
    label->SetCaption("A much longer caption than before");
    EXPECT_EQ(label->BoundsRect(), QRect(20, 30, 40, 12));

    // Its text is painted inside its bounds, in its colour.
    label->SetAutoSize(true);
    label->SetFontColor(clBlack);
    form->SetColor(clWhite);
    const QImage image = form->PaintToImage();
    // Read after AutoSize is back on. The 40 x 12 set above would be too small for the long
    // caption, so the label must have grown again for the ink to lie inside.
    const QRect r = label->BoundsRect();
    // Ink is anything darker than mid-grey, which passes over the lightest pixels of smoothed
    // letters. The count at the end is needed because a picture without text would pass the check
    // of the bounds.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                ++ink;
                EXPECT_TRUE(r.contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(ink, 20);
}

} // namespace
