// A key reaches exactly one control: the one whose focus the user sees. A table
// of (focused control, key) -> what changes, for every control of the two
// popups with drawn jumpers. Each case opens the popup afresh from the page's
// start state, gives the keyboard to the control the way a user does (arrows
// to a drawn jumper; for a windowed control, a drawn jumper first and then a
// click on the control, the order that used to leave the jumper listening),
// presses one key and compares the whole visible state before and after.
//
// With SETTINGS_REAL_KEYS=1, on Qt's xcb platform under a window manager, the
// keys are typed through the X server with xdotool instead of being sent as
// Qt events (tests/xstorm/run.sh --keytable).
#include "PageFixture.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/Button.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/Menus.h"
#include "kit/controls/RadioButton.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>

namespace {

// Searches depth first: a child is compared before its own children are, and the first exact match
// wins. The root itself is not compared. The result is null when nothing below the root has the
// name.
TControl* FindByName(TWinControl* root, const QString& name)
{
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        if (c->Name() == name)
            return c;
        // The loop can go deeper only through a TWinControl; a control of another kind is compared
        // by name and then passed over.
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindByName(wc, name))
                return found;
    }
    return nullptr;
}

// One key in the two forms Press() can send: key and modifiers go to QTest::keyClick, xname goes
// to xdotool. The plain name is used only in failure messages.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
    const char* xname; // the key's name for xdotool
};

const Key kTab{Qt::Key_Tab, Qt::NoModifier, "Tab", "Tab"};
// Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held, while xdotool
// wants the chord spelled out.
const Key kBacktab{Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab", "shift+Tab"};
const Key kLeft{Qt::Key_Left, Qt::NoModifier, "Left", "Left"};
const Key kRight{Qt::Key_Right, Qt::NoModifier, "Right", "Right"};
const Key kUp{Qt::Key_Up, Qt::NoModifier, "Up", "Up"};
const Key kDown{Qt::Key_Down, Qt::NoModifier, "Down", "Down"};
// This is the main Return key; Qt has a separate code, Key_Enter, for the one on the keypad.
const Key kEnter{Qt::Key_Return, Qt::NoModifier, "Enter", "Return"};
const Key kSpace{Qt::Key_Space, Qt::NoModifier, "Space", "space"};
const Key kEscape{Qt::Key_Escape, Qt::NoModifier, "Escape", "Escape"};

// One row: the control with the keyboard, the key, and every change the user
// sees, written as "Field old>new" in a fixed field order, "" for none.
struct Row {
    // Must equal the control's Name(): FocusControl() looks the control up by it, and RunTable()
    // compares it with what FocusName() answers.
    const char* focused;
    Key key;
    // Compared as a whole string with the result of Diff(), so the field order, the "; " between
    // fields and the spelling of each value must match exactly.
    const char* changes;
};

// Runs each row of a table as its own small scenario. RunTable() calls OpenFresh() for the start
// state, FocusControl() to place the keyboard, then takes a Snapshot() on each side of Press() and
// turns the two into text with Diff(). The popup member ties these steps together: OpenFresh()
// sets it, and Snapshot() and FocusName() read it.
class KeyTable : public PageFixture {
protected:
    // Everything is kept as text so that Diff() can compare and print all fields the same way. The
    // list field is the item index as a decimal number, "-1" when no entry is selected.
    struct State {
        QString range, polarity, power, list, radio, popup, focus;
    };

    void SetUp() override
    {
        PageFixture::SetUp();
        ShowMainForm();
        Screen::SetCursorPos(QPoint(-100, -100)); // the pointer takes no part
        app->IdleStep();
        // An unset or non-numeric variable reads as 0, so the keys go through the X server only
        // when the value is 1.
        realKeys = qEnvironmentVariableIntValue("SETTINGS_REAL_KEYS") == 1;
        CloseHelpWindowOnceOpen();
    }

    static QString JumperText(TThreeJumper* j)
    {
        switch (j->JumperState()) {
        case jsOpen: return QStringLiteral("Open");
        case jsLeft: return QStringLiteral("Left");
        case jsRight: return QStringLiteral("Right");
        }
        // Reached only for a value outside the three cases; it gives an empty text, which would
        // show up in a diff as a missing value.
        return {};
    }

    // The name of the control whose focus the user sees.
    QString FocusName() const
    {
        // A widget can be the focus widget while its window is not the active one; keys typed by
        // the user would not reach it then, so that counts as "none".
        QWidget* w = QApplication::focusWidget();
        if (!w || !w->isActiveWindow())
            return QStringLiteral("none");
        // A drawn jumper has no widget that could take the focus: the panel's widget holds it and
        // FocusedChild() tells which jumper is meant. Without such a child the answer is the
        // panel's own name. The comparison is exact, so a windowed control inside the panel falls
        // through to the checks below.
        for (TRadioPanel* panel : {form->RSettingsPanel, form->PowerPanel})
            if (panel->Handle() == w)
                return panel->FocusedChild() ? panel->FocusedChild()->Name() : panel->Name();
        // These are asked for directly because the popup loop below looks only at the popup's
        // immediate children and would answer with the name of an enclosing container. The
        // ancestor test covers focus that sits on an inner widget of the control.
        for (TWinControl* c : std::initializer_list<TWinControl*>{form->ComboBox1, form->BusPowerRadio, form->ExtPowerRadio})
            if (c->Handle() == w || c->Handle()->isAncestorOf(w))
                return c->Name();
        // There is no popup before the first OpenFresh().
        if (popup)
            for (int i = 0; i < popup->ControlCount(); ++i)
                if (auto* c = dynamic_cast<TWinControl*>(popup->Controls(i)); c && c->Handle() &&
                                                                             (c->Handle() == w || c->Handle()->isAncestorOf(w)))
                    return c->Name();
        // The focus is somewhere in the main window, but on none of the controls tested above.
        if (form->Handle()->isAncestorOf(w))
            return QStringLiteral("Board");
        // The focus is in another window of the program.
        return QStringLiteral("elsewhere");
    }

    // The values are listed in the order of the fields of State. All of them are strings, so
    // swapping two would still compile and would put changes under the wrong label. If neither
    // radio button is checked the radio field reads "none"; a popup that is null or not visible
    // reads "hidden".
    State Snapshot() const
    {
        return {JumperText(form->RangeJumper),
                JumperText(form->PolarityJumper),
                JumperText(form->BusPowerJumper),
                QString::number(form->ComboBox1->ItemIndex()),
                form->BusPowerRadio->Checked() ? QStringLiteral("USB") : form->ExtPowerRadio->Checked() ? QStringLiteral("Ext") : QStringLiteral("none"),
                popup && popup->Visible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                FocusName()};
    }

    // Lists the fields that differ, in the fixed order of the calls below, and gives an empty text
    // when nothing changed. For example, choosing list entry 3 from the start state changes three
    // fields and gives "Range Open>Right; Polarity Right>Left; List 2>3", with the list last
    // although it was the list that got the key.
    static QString Diff(const State& a, const State& b)
    {
        QStringList out;
        const auto field = [&](const char* name, const QString& x, const QString& y) {
            if (x != y)
                out << QStringLiteral("%1 %2>%3").arg(QLatin1String(name), x, y);
        };
        field("Range", a.range, b.range);
        field("Polarity", a.polarity, b.polarity);
        field("Power", a.power, b.power);
        field("List", a.list, b.list);
        field("Radio", a.radio, b.radio);
        field("Popup", a.popup, b.popup);
        // The state after the key decides. A key that closes the popup therefore gives just "Popup
        // shown>hidden", whatever window gets the focus next.
        if (b.popup == QLatin1String("shown")) // where the keyboard goes after a close is the window system's
            field("Focus", a.focus, b.focus);
        return out.join(QStringLiteral("; "));
    }

    // Handles events until the time is up. The body runs before the clock is read, so even
    // Settle(0) handles what is already waiting, which OpenFresh() relies on when the keys are
    // sent as Qt events.
    void Settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        while (t.elapsed() < ms);
    }

    // Sends the key to whatever has the keyboard at this moment, not to a control named by the
    // row; a key that goes to the wrong control is just what the table is meant to catch.
    void Press(const Key& k)
    {
        if (realKeys) {
            // Through the X server and the window manager, to whatever window
            // has the input focus there.
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(k.xname)}), 0);
            // xdotool returns once it has handed the key to the X server. The key comes back to
            // the program as an ordinary event some time later, so the loop has to run for a while
            // before the state is compared.
            Settle(150);
            return;
        }
        // keyClick delivers the press and the release directly to this widget, past the window
        // system, so a missing focus widget has to be ruled out first.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k.key, k.modifiers);
        QApplication::processEvents();
    }

    // The page's start state, then the popup of `circle` opened pinned and active.
    void OpenFresh(TBoardHighlight* circle)
    {
        // The row before may have left a popup open, and not necessarily the one of this circle,
        // so all four are looked at.
        for (TBoardHighlight* c : {form->PowerHighlight, form->RSettingsHighlight, form->USBHighlight, form->DCINHighlight})
            if (c->Popup() && c->Popup()->Visible())
                c->Popup()->Close();
        // Back to the main window, as after closing a popup by hand.
        form->Handle()->activateWindow();
        // The popup is opened only after the main window is active; otherwise a late activation of
        // the main window could take the keyboard away from the popup again.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
        Settle(realKeys ? 100 : 0);
        // List entry 2 stands for range Open with polarity Right, so list and jumpers start out in
        // agreement. The expected changes follow from this: range Left is entry 1, polarity Left
        // with range Open is entry 5, and range Right with polarity Left is entry 3. Other start
        // values would need other rows.
        form->ComboBox1->SetItemIndex(2);
        form->RangeJumper->SetJumperState(jsOpen);
        form->PolarityJumper->SetJumperState(jsRight);
        // The USB radio button goes with the power jumper on the right, so this pair starts in
        // agreement too. The external power button is therefore the unchecked one in every row.
        form->BusPowerRadio->SetChecked(true);
        form->BusPowerJumper->SetJumperState(jsRight);
        popup = OpenPinned(circle);
        ASSERT_TRUE(popup && popup->Visible());
        // An activation of the main window may still be on its way: the
        // popup is active once it stays so.
        for (int i = 0; i < 5 && QApplication::activeWindow() != popup->Handle(); ++i) {
            // Each of the at most five rounds asks for activation, waits for it, and then lets
            // events run before the loop condition looks again. A popup that was active for a
            // moment and lost it gets another round. The result of the wait is dropped because the
            // check after the loop decides.
            popup->Handle()->activateWindow();
            (void)QTest::qWaitForWindowActive(popup->Handle());
            Settle(realKeys ? 100 : 20);
        }
        ASSERT_EQ(QApplication::activeWindow(), popup->Handle());
    }

    // Gives the keyboard to the named control as a user would; FocusName()
    // then says where it really is.
    void FocusControl(TRadioPanel* panel, const std::vector<TThreeJumper*>& jumpers, const QString& name)
    {
        // Arrows from the panel reach each drawn jumper in turn.
        const auto arrowTo = [&](TThreeJumper* j) {
            // From the panel the Right key steps to the next drawn jumper. The condition is tested
            // before each press, so no key is sent if the jumper already has the keyboard. The
            // limit is one press more than there are jumpers: with two, at most three presses,
            // while reaching PolarityJumper from the bare panel takes two. The limit also ends the
            // loop when the arrows do not work.
            panel->Handle()->setFocus(Qt::OtherFocusReason);
            for (std::size_t i = 0; i <= jumpers.size() && !(panel->FocusedChild() == j && panel->Handle()->hasFocus()); ++i)
                Press(kRight);
            // Two separate facts are checked: the panel's widget has the keyboard, and the panel
            // passes it to this jumper. Either one alone would not show that the jumper gets the
            // next key.
            ASSERT_TRUE(panel->Handle()->hasFocus());
            ASSERT_EQ(panel->FocusedChild(), j);
        };
        // Drawn jumpers are handled first because the way below needs a control with a widget of
        // its own.
        for (TThreeJumper* j : jumpers)
            if (j->Name() == name) {
                arrowTo(j);
                return;
            }
        // A drawn jumper has the keyboard first; then a click takes it to the control.
        arrowTo(jumpers.back());
        QWidget* target = nullptr;
        if (name == panel->Name()) {
            // The panel itself, with no drawn jumper focused: after another
            // control took the keyboard, the popup gives it back to the panel.
            static_cast<TWinControl*>(FindByName(popup, QStringLiteral("DoneButton")))->Handle()->setFocus(Qt::MouseFocusReason);
            // The panel's widget already had the focus while the jumper was in use, and setting it
            // again would change nothing. The detour over the button makes this a real focus
            // change.
            target = panel->Handle();
            target->setFocus(Qt::OtherFocusReason);
        } else {
            TControl* c = FindByName(popup, name);
            // Stops here on a name that is not in the popup, before the result is cast and used.
            ASSERT_NE(c, nullptr) << name.toStdString();
            target = static_cast<TWinControl*>(c)->Handle();
            // Only the focus moves, with the mouse given as the reason; no button press is sent. A
            // full click would also act on the control: it would check ExtPowerRadio, and the row
            // for Space there expects to find it still unchecked.
            target->setFocus(Qt::MouseFocusReason);
        }
        QApplication::processEvents();
    }

    // Gathers the failures of all rows instead of stopping at the first, so one run shows every
    // wrong entry. As each row starts again from OpenFresh(), a failed row does not spoil the
    // next, and the order of the rows carries no meaning.
    QStringList RunTable(TBoardHighlight* circle, TRadioPanel* panel, const std::vector<TThreeJumper*>& jumpers,
                         const std::vector<Row>& rows)
    {
        QStringList failures;
        for (const Row& row : rows) {
            OpenFresh(circle);
            FocusControl(panel, jumpers, QString::fromLatin1(row.focused));
            // A fatal check inside OpenFresh() or FocusControl() ends only that function, not this
            // loop. Without this test the key would be pressed from an unknown state.
            if (::testing::Test::HasFatalFailure())
                return failures << QStringLiteral("could not focus %1").arg(QLatin1String(row.focused));
            // Taken after the focus is in place, so the arrows and focus moves that led there are
            // not counted as effects of the key.
            const State before = Snapshot();
            // A wrong starting focus is noted, but the key is still pressed, so such a row can add
            // two lines to the failures.
            if (before.focus != QLatin1String(row.focused))
                failures << QStringLiteral("%1 + %2: the keyboard is on %3 instead")
                                .arg(QLatin1String(row.focused), QLatin1String(row.key.name), before.focus);
            Press(row.key);
            const QString got = Diff(before, Snapshot());
            if (got != QLatin1String(row.changes))
                failures << QStringLiteral("%1 + %2: expected \"%3\", got \"%4\"")
                                .arg(QLatin1String(row.focused), QLatin1String(row.key.name), QLatin1String(row.changes), got);
        }
        return failures;
    }

    // Null until the first OpenFresh(); afterwards the popup of the circle the current row is
    // about.
    TPopupForm* popup = nullptr;
    // Set once in SetUp(). Besides the way a key is sent, it selects the longer waits that a
    // window manager needs.
    bool realKeys = false;
};

// Eight focus places with nine keys each. The Tab rows form a ring from RangeJumper over
// PolarityJumper, ComboBox1, the three buttons and StatusMemo back to RangeJumper; the panel
// itself is not a stop on it. With just two drawn jumpers, an arrow in either direction leads from
// one to the other.
TEST_F(KeyTable, RangePopup)
{
    // A key that changes a setting must show both sides of it. Enter on RangeJumper steps Open to
    // Left, and the list has to follow from 2 to 1. Down in the list goes from 2 to 3, and both
    // jumpers have to follow. Space in the list is different: it clears the selection and the
    // jumpers stay as they are.
    const std::vector<Row> rows = {
        {"RangeJumper",    kTab,     "Focus RangeJumper>PolarityJumper"},
        {"RangeJumper",    kBacktab, "Focus RangeJumper>StatusMemo"},
        {"RangeJumper",    kLeft,    "Focus RangeJumper>PolarityJumper"},
        {"RangeJumper",    kRight,   "Focus RangeJumper>PolarityJumper"},
        {"RangeJumper",    kUp,      "Focus RangeJumper>PolarityJumper"},
        {"RangeJumper",    kDown,    "Focus RangeJumper>PolarityJumper"},
        {"RangeJumper",    kEnter,   "Range Open>Left; List 2>1"},
        {"RangeJumper",    kSpace,   "Range Open>Left; List 2>1"},
        {"RangeJumper",    kEscape,  "Popup shown>hidden"},

        {"PolarityJumper", kTab,     "Focus PolarityJumper>ComboBox1"},
        {"PolarityJumper", kBacktab, "Focus PolarityJumper>RangeJumper"},
        {"PolarityJumper", kLeft,    "Focus PolarityJumper>RangeJumper"},
        {"PolarityJumper", kRight,   "Focus PolarityJumper>RangeJumper"},
        {"PolarityJumper", kUp,      "Focus PolarityJumper>RangeJumper"},
        {"PolarityJumper", kDown,    "Focus PolarityJumper>RangeJumper"},
        {"PolarityJumper", kEnter,   "Polarity Right>Left; List 2>5"},
        {"PolarityJumper", kSpace,   "Polarity Right>Left; List 2>5"},
        {"PolarityJumper", kEscape,  "Popup shown>hidden"},

        {"RSettingsPanel", kTab,     "Focus RSettingsPanel>RangeJumper"},
        {"RSettingsPanel", kBacktab, "Focus RSettingsPanel>PolarityJumper"},
        {"RSettingsPanel", kLeft,    "Focus RSettingsPanel>PolarityJumper"},
        {"RSettingsPanel", kRight,   "Focus RSettingsPanel>RangeJumper"},
        {"RSettingsPanel", kUp,      "Focus RSettingsPanel>PolarityJumper"},
        {"RSettingsPanel", kDown,    "Focus RSettingsPanel>RangeJumper"},
        {"RSettingsPanel", kEnter,   ""}, // no drawn jumper has the keyboard, no default button
        {"RSettingsPanel", kSpace,   ""},
        {"RSettingsPanel", kEscape,  "Popup shown>hidden"},

        {"ComboBox1",      kTab,     "Focus ComboBox1>PreviousButton"},
        {"ComboBox1",      kBacktab, "Focus ComboBox1>PolarityJumper"},
        {"ComboBox1",      kLeft,    ""},
        {"ComboBox1",      kRight,   ""},
        {"ComboBox1",      kUp,      "Range Open>Left; List 2>1"},
        {"ComboBox1",      kDown,    "Range Open>Right; Polarity Right>Left; List 2>3"},
        {"ComboBox1",      kEnter,   ""}, // stepped the polarity jumper that had the keyboard before
        {"ComboBox1",      kSpace,   "List 2>-1"},
        {"ComboBox1",      kEscape,  "Popup shown>hidden"},

        {"PreviousButton", kTab,     "Focus PreviousButton>NextButton"},
        {"PreviousButton", kBacktab, "Focus PreviousButton>ComboBox1"},
        {"PreviousButton", kLeft,    "Focus PreviousButton>ComboBox1"},
        {"PreviousButton", kRight,   "Focus PreviousButton>NextButton"},
        {"PreviousButton", kUp,      "Focus PreviousButton>ComboBox1"},
        {"PreviousButton", kDown,    "Focus PreviousButton>NextButton"},
        {"PreviousButton", kEnter,   ""},
        {"PreviousButton", kSpace,   "Popup shown>hidden"},
        {"PreviousButton", kEscape,  "Popup shown>hidden"},

        {"NextButton",     kTab,     "Focus NextButton>DoneButton"},
        {"NextButton",     kBacktab, "Focus NextButton>PreviousButton"},
        {"NextButton",     kLeft,    "Focus NextButton>PreviousButton"},
        {"NextButton",     kRight,   "Focus NextButton>DoneButton"},
        {"NextButton",     kUp,      "Focus NextButton>PreviousButton"},
        {"NextButton",     kDown,    "Focus NextButton>DoneButton"},
        {"NextButton",     kEnter,   ""},
        {"NextButton",     kSpace,   "Popup shown>hidden"},
        {"NextButton",     kEscape,  "Popup shown>hidden"},

        {"DoneButton",     kTab,     "Focus DoneButton>StatusMemo"},
        {"DoneButton",     kBacktab, "Focus DoneButton>NextButton"},
        {"DoneButton",     kLeft,    "Focus DoneButton>NextButton"},
        {"DoneButton",     kRight,   "Focus DoneButton>StatusMemo"},
        {"DoneButton",     kUp,      "Focus DoneButton>NextButton"},
        {"DoneButton",     kDown,    "Focus DoneButton>StatusMemo"},
        {"DoneButton",     kEnter,   ""},
        {"DoneButton",     kSpace,   "Popup shown>hidden"},
        {"DoneButton",     kEscape,  "Popup shown>hidden"},

        {"StatusMemo",     kTab,     "Focus StatusMemo>RangeJumper"},
        {"StatusMemo",     kBacktab, "Focus StatusMemo>DoneButton"},
        {"StatusMemo",     kLeft,    ""},
        {"StatusMemo",     kRight,   ""},
        {"StatusMemo",     kUp,      ""},
        {"StatusMemo",     kDown,    ""},
        {"StatusMemo",     kEnter,   ""},
        {"StatusMemo",     kSpace,   ""},
        {"StatusMemo",     kEscape,  "Popup shown>hidden"},
    };
    // PolarityJumper comes last, so it is the jumper that had the keyboard just before each
    // windowed control. The Enter row of ComboBox1 depends on that order.
    const QStringList failures =
        RunTable(form->RSettingsHighlight, form->RSettingsPanel, {form->RangeJumper, form->PolarityJumper}, rows);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // An exception reported while a key was handled need not change the visible state, so the
    // table alone could miss it.
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

// The same nine keys for the popup with a single drawn jumper: arrows on BusPowerJumper have
// nowhere to go and change nothing, while from the bare panel any arrow or Tab leads to it. The
// two radio buttons count as one Tab stop, since Tab from either goes to PreviousButton.
TEST_F(KeyTable, PowerPopup)
{
    // Up on BusPowerRadio moves the focus and the choice together, and the jumper follows from
    // Right to Left. Down on ExtPowerRadio moves only the focus, because the USB button it reaches
    // is checked from the start. Space on ExtPowerRadio changes the choice and leaves the focus
    // where it is.
    const std::vector<Row> rows = {
        {"BusPowerJumper", kTab,     "Focus BusPowerJumper>BusPowerRadio"},
        {"BusPowerJumper", kBacktab, "Focus BusPowerJumper>StatusMemo"},
        {"BusPowerJumper", kLeft,    ""},
        {"BusPowerJumper", kRight,   ""},
        {"BusPowerJumper", kUp,      ""},
        {"BusPowerJumper", kDown,    ""},
        {"BusPowerJumper", kEnter,   "Power Right>Left; Radio USB>Ext"},
        {"BusPowerJumper", kSpace,   "Power Right>Left; Radio USB>Ext"},
        {"BusPowerJumper", kEscape,  "Popup shown>hidden"},

        {"PowerPanel",     kTab,     "Focus PowerPanel>BusPowerJumper"},
        {"PowerPanel",     kBacktab, "Focus PowerPanel>BusPowerJumper"},
        {"PowerPanel",     kLeft,    "Focus PowerPanel>BusPowerJumper"},
        {"PowerPanel",     kRight,   "Focus PowerPanel>BusPowerJumper"},
        {"PowerPanel",     kUp,      "Focus PowerPanel>BusPowerJumper"},
        {"PowerPanel",     kDown,    "Focus PowerPanel>BusPowerJumper"},
        {"PowerPanel",     kEnter,   ""},
        {"PowerPanel",     kSpace,   ""},
        {"PowerPanel",     kEscape,  "Popup shown>hidden"},

        {"BusPowerRadio",  kTab,     "Focus BusPowerRadio>PreviousButton"},
        {"BusPowerRadio",  kBacktab, "Focus BusPowerRadio>BusPowerJumper"},
        {"BusPowerRadio",  kLeft,    ""},
        {"BusPowerRadio",  kRight,   ""},
        {"BusPowerRadio",  kUp,      "Power Right>Left; Radio USB>Ext; Focus BusPowerRadio>ExtPowerRadio"},
        {"BusPowerRadio",  kDown,    ""},
        {"BusPowerRadio",  kEnter,   ""}, // switched to External Powered, the focus frame left on USB
        {"BusPowerRadio",  kSpace,   ""},
        {"BusPowerRadio",  kEscape,  "Popup shown>hidden"},

        {"ExtPowerRadio",  kTab,     "Focus ExtPowerRadio>PreviousButton"},
        {"ExtPowerRadio",  kBacktab, "Focus ExtPowerRadio>BusPowerJumper"},
        {"ExtPowerRadio",  kLeft,    ""},
        {"ExtPowerRadio",  kRight,   ""},
        {"ExtPowerRadio",  kUp,      ""},
        {"ExtPowerRadio",  kDown,    "Focus ExtPowerRadio>BusPowerRadio"},
        {"ExtPowerRadio",  kEnter,   ""},
        {"ExtPowerRadio",  kSpace,   "Power Right>Left; Radio USB>Ext"},
        {"ExtPowerRadio",  kEscape,  "Popup shown>hidden"},

        {"PreviousButton", kTab,     "Focus PreviousButton>NextButton"},
        {"PreviousButton", kBacktab, "Focus PreviousButton>ExtPowerRadio"},
        {"PreviousButton", kLeft,    "Focus PreviousButton>ExtPowerRadio"},
        {"PreviousButton", kRight,   "Focus PreviousButton>NextButton"},
        {"PreviousButton", kUp,      "Focus PreviousButton>ExtPowerRadio"},
        {"PreviousButton", kDown,    "Focus PreviousButton>NextButton"},
        {"PreviousButton", kEnter,   ""},
        {"PreviousButton", kSpace,   "Popup shown>hidden"},
        {"PreviousButton", kEscape,  "Popup shown>hidden"},

        {"NextButton",     kTab,     "Focus NextButton>DoneButton"},
        {"NextButton",     kBacktab, "Focus NextButton>PreviousButton"},
        {"NextButton",     kLeft,    "Focus NextButton>PreviousButton"},
        {"NextButton",     kRight,   "Focus NextButton>DoneButton"},
        {"NextButton",     kUp,      "Focus NextButton>PreviousButton"},
        {"NextButton",     kDown,    "Focus NextButton>DoneButton"},
        {"NextButton",     kEnter,   ""},
        {"NextButton",     kSpace,   "Popup shown>hidden"},
        {"NextButton",     kEscape,  "Popup shown>hidden"},

        {"DoneButton",     kTab,     "Focus DoneButton>StatusMemo"},
        {"DoneButton",     kBacktab, "Focus DoneButton>NextButton"},
        {"DoneButton",     kLeft,    "Focus DoneButton>NextButton"},
        {"DoneButton",     kRight,   "Focus DoneButton>StatusMemo"},
        {"DoneButton",     kUp,      "Focus DoneButton>NextButton"},
        {"DoneButton",     kDown,    "Focus DoneButton>StatusMemo"},
        {"DoneButton",     kEnter,   ""},
        {"DoneButton",     kSpace,   "Popup shown>hidden"},
        {"DoneButton",     kEscape,  "Popup shown>hidden"},

        {"StatusMemo",     kTab,     "Focus StatusMemo>BusPowerJumper"},
        {"StatusMemo",     kBacktab, "Focus StatusMemo>DoneButton"},
        {"StatusMemo",     kLeft,    ""},
        {"StatusMemo",     kRight,   ""},
        {"StatusMemo",     kUp,      ""},
        {"StatusMemo",     kDown,    ""},
        {"StatusMemo",     kEnter,   ""},
        {"StatusMemo",     kSpace,   ""},
        {"StatusMemo",     kEscape,  "Popup shown>hidden"},
    };
    // With one jumper in the list, it is both the target of the arrows and the one focused before
    // each windowed control.
    const QStringList failures = RunTable(form->PowerHighlight, form->PowerPanel, {form->BusPowerJumper}, rows);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}

} // namespace
