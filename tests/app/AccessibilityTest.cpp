// What a screen reader finds on the page, through Qt's accessibility
// interfaces: the circles as buttons named by their spots, the drawn jumpers
// named by the position they are in, the popups and the help text.
#include "PageFixture.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/Label.h"
#include "kit/controls/RichEdit.h"

#include <QAccessible>
#include <QTextEdit>

namespace {

// Qt returns null when it has no interface for the object, so a test that goes on to use the
// result checks it first.
QAccessibleInterface* Of(const TWinControl* control)
{
    return QAccessible::queryAccessibleInterface(control->ClientWidget());
}

// The windowless children a reader sees under a control: name and role, in order.
struct Seen {
    QString name;
    QAccessible::Role role;
    // Compares name and role, so whole vectors can be compared with EXPECT_EQ; a missing, extra or
    // reordered child then fails the test.
    bool operator==(const Seen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Seen.
// Without it a failed comparison would dump raw bytes. The role is printed as its number.
void PrintTo(const Seen& s, std::ostream* os) { *os << '"' << s.name.toStdString() << "\" role " << s.role; }

// A child counts as windowless when its interface has no QObject behind it. Null children and, by
// default, widgets are skipped, so the list can be shorter than childCount(): the range settings
// panel has seven children but six entries here.
std::vector<Seen> Children(QAccessibleInterface* iface, bool windowlessOnly = true)
{
    std::vector<Seen> seen;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* c = iface->child(i);
        if (c && (!windowlessOnly || !c->object()))
            seen.push_back({c->text(QAccessible::Name), c->role()});
    }
    return seen;
}

// A windowless child gives no object to compare with, so it is matched by its top-left corner on
// the screen. The corner must agree exactly and the first match wins, so two windowless controls
// at one corner could not be told apart. Null when nothing matches.
QAccessibleInterface* ChildFor(QAccessibleInterface* iface, TGraphicControl* control)
{
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* c = iface->child(i); c && !c->object() && c->rect().topLeft() == control->ClientToScreen({}))
            return c;
    return nullptr;
}

class Accessibility : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ShowMainForm();
        // Parks the cursor off the page, so that where it happened to be cannot influence a test;
        // the events of showing and moving are then handled before the test body starts.
        Screen::SetCursorPos(QPoint(-100, -100));
        QApplication::processEvents();
    }

    // A jumper has no window of its own, so the mouse events go to its parent's client widget, at
    // the jumper's centre in the parent's coordinates. Bounds at (40, 56) sized 43 by 18 give the
    // point (61, 64).
    void ClickJumper(TThreeJumper* jumper)
    {
        const QPoint at = jumper->BoundsRect().center();
        QWidget* host = jumper->Parent()->ClientWidget();
        QTest::mousePress(host, Qt::LeftButton, {}, at);
        QTest::mouseRelease(host, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
};

TEST_F(Accessibility, CirclesAreButtonsNamedByTheirSpotsInPageOrder)
{
    QAccessibleInterface* board = Of(form->BoardImage1);
    ASSERT_NE(board, nullptr);
    const QString range = QStringLiteral("Output Voltage Range Jumpers");
    std::vector<Seen> expected{{"External Power", QAccessible::Button}, {"USB Connector", QAccessible::Button},
                               {"DC Input", QAccessible::Button},       {"LED Light", QAccessible::Button},
                               {"Differential Outputs", QAccessible::Button}, {"Single Ended Outputs", QAccessible::Button}};
    // The eight range circles share one title, so a reader hears the same name for each; with the
    // six above that makes fourteen.
    for (int i = 0; i < 8; ++i)
        expected.push_back({range, QAccessible::Button});
    // The unfiltered count equals the length of the windowless list, which shows that the board
    // has no widget among its children.
    EXPECT_EQ(board->childCount(), 14);
    EXPECT_EQ(Children(board), expected);

    QAccessibleInterface* power = board->child(0);
    EXPECT_EQ(power->parent(), board);
    EXPECT_EQ(board->indexOfChild(power), 0);
    // An interface reports its rectangle in screen coordinates, so the circle's origin is mapped
    // to the screen before the comparison.
    EXPECT_EQ(power->rect(), QRect(form->PowerHighlight->ClientToScreen({}), QSize(41, 57)));
    EXPECT_TRUE(power->state().focusable);
    EXPECT_TRUE(power->state().hasPopup);
    EXPECT_FALSE(power->state().invisible);
    // The circle is no window itself and has to answer with the native window of the form it is
    // drawn in.
    EXPECT_EQ(power->window(), form->Handle()->windowHandle());
    // Asked at a point, the board answers with the circle there.
    const QPoint inside = form->USBHighlight->ClientToScreen(QPoint(36, 36));
    // Comparing pointers works because the board hands out the same interface for a circle each
    // time. The point (36, 36) is the middle of this 73 by 73 circle.
    EXPECT_EQ(board->childAt(inside.x(), inside.y()), board->child(1));
}

TEST_F(Accessibility, ReadersFollowTheKeyboardAndCanPressACircle)
{
    // A widget in an inactive window does not have the keyboard focus, so the test waits for
    // activation before it types and reads the focused state.
    form->Handle()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
    QAccessibleInterface* board = Of(form->BoardImage1);
    QAccessibleInterface* usb = board->child(1);
    // Two Tab presses end on the second circle in page order, child 1; the first circle must not
    // report the focus any more.
    QTest::keyClick(form->BoardImage1->Handle(), Qt::Key_Tab);
    QTest::keyClick(form->BoardImage1->Handle(), Qt::Key_Tab);
    EXPECT_EQ(board->focusChild(), usb);
    EXPECT_TRUE(usb->state().focused);
    EXPECT_FALSE(board->child(0)->state().focused);

    // A reader's press opens the spot, pinned, as Enter does.
    ASSERT_NE(usb->actionInterface(), nullptr);
    EXPECT_EQ(usb->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // No events are processed between this call and the checks, so the action has to open the
    // popup before it returns.
    usb->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_NE(form->USBHighlight->Popup(), nullptr);
    EXPECT_TRUE(form->USBHighlight->Popup()->Visible());
    EXPECT_TRUE(form->USBHighlight->Pinned());
}

TEST_F(Accessibility, JumpersAreNamedByThePositionTheyAreIn)
{
    OpenPinned(form->RSettingsHighlight);
    QAccessibleInterface* panel = Of(form->RSettingsPanel);
    ASSERT_NE(panel, nullptr);
    // Two jumpers and four labels as the page makes them; the range list is a widget.
    EXPECT_EQ(Children(panel), (std::vector<Seen>{{"Open", QAccessible::Button}, {"UNI", QAccessible::Button},
                                                  {"5V", QAccessible::StaticText}, {"2.5V", QAccessible::StaticText},
                                                  {"BP", QAccessible::StaticText}, {"UNI", QAccessible::StaticText}}));
    // Six windowless children plus the range list. "UNI" occurs twice among the six, once as the
    // polarity jumper's position and once as a label; only the role tells them apart.
    EXPECT_EQ(panel->childCount(), 7);
    // Both interfaces are fetched once and kept through all the steps below, so the names have to
    // be worked out afresh at each query.
    QAccessibleInterface* range = ChildFor(panel, form->RangeJumper);
    QAccessibleInterface* polarity = ChildFor(panel, form->PolarityJumper);
    ASSERT_TRUE(range && polarity);
    EXPECT_EQ(range->text(QAccessible::Description), "Jumper: 5V, 2.5V or open");

    // The name follows the shunt, whoever moves it.
    struct Step {
        // Each step starts from the state the one before left, so their order matters. Clicks take
        // the range jumper from open to 5V, 2.5V and back to open. The last step picks "0 to 2.5V"
        // and calls the change handler itself, which puts the jumpers on 2.5V and UNI.
        std::function<void()> act;
        QString range, polarity;
    } steps[] = {
        {[&] { ClickJumper(form->RangeJumper); }, "5V", "UNI"},
        {[&] { ClickJumper(form->RangeJumper); }, "2.5V", "UNI"},
        {[&] { ClickJumper(form->PolarityJumper); }, "2.5V", "BP"},
        {[&] { ClickJumper(form->RangeJumper); }, "Open", "BP"},
        {[&] { form->ComboBox1->SetItemIndex(0); form->ComboBox1Change(form->ComboBox1); }, "2.5V", "UNI"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(range->text(QAccessible::Name), s.range);
        EXPECT_EQ(polarity->text(QAccessible::Name), s.polarity);
    }
}

TEST_F(Accessibility, PowerJumperIsNamedByTheLabelsBesideItsEnds)
{
    OpenPinned(form->PowerHighlight);
    QAccessibleInterface* power = ChildFor(Of(form->PowerPanel), form->BusPowerJumper);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->text(QAccessible::Name), "VUSB");
    ClickJumper(form->BusPowerJumper); // opens, and the radio buttons put it on VEXT
    // The left state is the VEXT end; the next click brings the jumper back to VUSB, so no click
    // leaves it open.
    EXPECT_EQ(form->BusPowerJumper->JumperState(), jsLeft);
    EXPECT_EQ(power->text(QAccessible::Name), "VEXT");
    ClickJumper(form->BusPowerJumper);
    EXPECT_EQ(power->text(QAccessible::Name), "VUSB");
}

TEST_F(Accessibility, PopupIsAWindowCaptionedByItsSpot)
{
    TPopupForm* popup = OpenPinned(form->PowerHighlight);
    ASSERT_NE(popup, nullptr);
    // The popup's outer widget and its client widget have separate interfaces: the first carries
    // the window role and caption, the second the controls. The caption comes without the
    // ampersand that the spot's title has.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(popup->Handle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "External Power");
    // Its panel, text box and buttons are there for the reader to find.
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(popup->ClientWidget());
    ASSERT_NE(client, nullptr);
    QStringList names;
    for (int i = 0; i < client->childCount(); ++i)
        names << client->child(i)->text(QAccessible::Name);
    for (const char* button : {"Previous", "Next", "Done"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(button))) << button;
}

TEST_F(Accessibility, HelpTextIsReadAsItsPlainText)
{
    ASSERT_NE(form->SetSup, nullptr);
    // The help form is asked for only after this call has built the support windows.
    form->SetSup->BuildSupportWindows();
    THelpForm* help = form->SetSup->HelpForm();
    ASSERT_NE(help, nullptr);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(help->HelpRich->Editor());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(QAccessible::Name), "How to use this program");
    EXPECT_TRUE(text->state().readOnly);
    const QString plain = help->HelpRich->PlainText();
    // Guards the comparison below, which takes its expected text from the control itself and would
    // also hold if both sides were empty.
    ASSERT_TRUE(plain.startsWith("Quellon KX-3310 Settings Program")) << plain.left(60).toStdString();
    ASSERT_NE(text->textInterface(), nullptr);
    EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), plain);
}

TEST_F(Accessibility, AGoneControlLeavesNoInterfaceBehind)
{
    auto* label = new TLabel(form);
    label->SetParent(form->BoardImage1);
    // A doubled ampersand stands for a literal one and a single one marks the shortcut letter, so
    // the reader should hear "Fish & Chips".
    label->SetCaption(QStringLiteral("Fish && &Chips"));
    QAccessibleInterface* board = Of(form->BoardImage1);
    ASSERT_EQ(board->childCount(), 15);
    QAccessibleInterface* iface = board->child(14);
    EXPECT_EQ(iface->text(QAccessible::Name), "Fish & Chips");
    // The id is taken while the label lives. After the delete the interface pointer must not be
    // touched, but the id can still be looked up, and has to give null.
    const QAccessible::Id id = QAccessible::uniqueId(iface);
    delete label;
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(board->childCount(), 14);
}

} // namespace
