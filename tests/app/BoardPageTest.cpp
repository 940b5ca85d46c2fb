// The board page as loaded: components in page order, their values and texts,
// and the state every control starts in.
#include "PageFixture.h"

#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/Label.h"
#include "kit/controls/Menus.h"
#include "kit/controls/Image.h"
#include "kit/controls/RadioButton.h"

namespace {
// Keeps the parent's own order of its controls and does not go down into their children, so a
// comparison checks the order at one level.
QStringList ChildNames(const TWinControl* parent)
{
    QStringList names;
    for (int i = 0; i < parent->ControlCount(); ++i)
        names << parent->Controls(i)->Name();
    return names;
}

// Reads one menu level only; submenus need a call of their own. Captions keep the ampersands that
// mark their shortcut letters.
QStringList Captions(const TMenuItem* parent)
{
    QStringList captions;
    for (int i = 0; i < parent->Count(); ++i)
        captions << parent->Items(i)->Caption();
    return captions;
}
} // namespace

using BoardPage = PageFixture;

TEST_F(BoardPage, ComponentTreeIsInPageOrder)
{
    // Only the first eight children are compared, so controls after the settings panel do not
    // affect this check.
    EXPECT_EQ(ChildNames(form).mid(0, 8),
              (QStringList{"BoardImage1", "PowerPanel", "USBPanel", "LEDPanel", "DCINPanel", "DiffPanel", "SEPanel", "RSettingsPanel"}));
    // This order is also the one in which the accessibility tests expect the board's children.
    // BoardHighlight4 comes last, after BoardHighlight7, whatever its number suggests.
    EXPECT_EQ(ChildNames(form->BoardImage1),
              (QStringList{"PowerHighlight", "USBHighlight", "DCINHighlight", "LedHighlight", "DiffHighlight", "SEHighlight",
                           "RSettingsHighlight", "BoardHighlight1", "BoardHighlight2", "BoardHighlight3", "BoardHighlight5",
                           "BoardHighlight6", "BoardHighlight7", "BoardHighlight4"}));
    EXPECT_EQ(ChildNames(form->PowerPanel),
              (QStringList{"Image1", "BusPowerJumper", "Label1", "Label2", "ExtPowerRadio", "BusPowerRadio"}));
    EXPECT_EQ(ChildNames(form->RSettingsPanel),
              (QStringList{"RangeJumper", "PolarityJumper", "Label3", "Label4", "Label5", "Label6", "ComboBox1"}));
    // These five panels show text alone; jumpers, radio buttons and the range list belong to the
    // power and range panels.
    for (TRadioPanel* p : {form->USBPanel, form->LEDPanel, form->DCINPanel, form->DiffPanel, form->SEPanel})
        EXPECT_EQ(p->ControlCount(), 0) << p->Name().toStdString();
    // Every component is owned by the main window and found by its name.
    for (const char* name : {"MainMenu1", "SetSup", "ComboBox1", "BoardHighlight4", "Exit2", "TechnicalSupport1"})
        EXPECT_NE(form->FindComponent(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(BoardPage, MainWindowAndBoardPanelValues)
{
    EXPECT_EQ(form->Caption(), "Setup");
    EXPECT_EQ(form->Color(), clWhite);
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->Menu(), form->MainMenu1);
    // The ampersands are part of the stored captions and have to be there in the expected text.
    EXPECT_EQ(Captions(form->MainMenu1->Items()), (QStringList{"&File", "&Help"}));
    EXPECT_EQ(Captions(form->File1), (QStringList{"&Exit"}));
    EXPECT_EQ(Captions(form->Help1), (QStringList{"H&ow to use this program", "&Technical Support"}));

    TBoardImage* board = form->BoardImage1;
    EXPECT_EQ(board->BoundsRect(), QRect(158, 2, 600, 592)); // AutoSize went off before the picture came
    EXPECT_FALSE(board->AutoSize());
    EXPECT_TRUE(board->Stretch());
    EXPECT_TRUE(board->CenterOnForm());
    // The picture's own size is 12 pixels less than the board's 600 by 592 each way. With AutoSize
    // off and Stretch on, the board keeps its bounds and the picture is fitted to them.
    EXPECT_EQ(board->Picture().Width(), 588);
    EXPECT_EQ(board->Picture().Height(), 580);
    EXPECT_EQ(board->First(), form->PowerHighlight);
    // The board has to hold the very same menu object as the form, not one with equal items.
    EXPECT_EQ(board->Menu(), form->MainMenu1);
}

TEST_F(BoardPage, CirclesHaveTheirSpots)
{
    // The bounds are relative to the board, the parent of the circles. The title is the stored
    // one, with the ampersand that the accessible name leaves out.
    struct Row {
        TBoardHighlight* circle;
        QRect bounds;
        THighlightType type;
        TRadioPanel* panel;
        QString title;
    };
    const QString range = "Output Voltage Range Jumpers";
    // The first six circles have a panel each; the other eight share the range panel. The settings
    // type goes with the two panels that hold jumpers, the options type with the text-only ones.
    // The range circles form two rows of four, at 32 and 120 from the top, and BoardHighlight4
    // takes the first place of the lower row.
    const Row rows[] = {
        {form->PowerHighlight, {80, 248, 41, 57}, htSettings, form->PowerPanel, "&External Power"},
        {form->USBHighlight, {37, 400, 73, 73}, htOptions, form->USBPanel, "&USB Connector"},
        {form->DCINHighlight, {24, 304, 97, 65}, htOptions, form->DCINPanel, "DC Input"},
        {form->LedHighlight, {40, 488, 73, 57}, htOptions, form->LEDPanel, "LED Light"},
        {form->DiffHighlight, {48, 80, 33, 201}, htOptions, form->DiffPanel, "Differential Outputs"},
        {form->SEHighlight, {528, 80, 33, 129}, htOptions, form->SEPanel, "Single Ended Outputs"},
        {form->RSettingsHighlight, {120, 32, 81, 89}, htSettings, form->RSettingsPanel, range},
        {form->BoardHighlight1, {216, 32, 81, 89}, htSettings, form->RSettingsPanel, range},
        {form->BoardHighlight2, {320, 32, 81, 89}, htSettings, form->RSettingsPanel, range},
        {form->BoardHighlight3, {424, 32, 81, 89}, htSettings, form->RSettingsPanel, range},
        {form->BoardHighlight5, {216, 120, 81, 89}, htSettings, form->RSettingsPanel, range},
        {form->BoardHighlight6, {320, 120, 81, 89}, htSettings, form->RSettingsPanel, range},
        {form->BoardHighlight7, {424, 120, 81, 89}, htSettings, form->RSettingsPanel, range},
        {form->BoardHighlight4, {120, 120, 81, 89}, htSettings, form->RSettingsPanel, range},
    };
    for (const Row& r : rows) {
        // Names the circle in each failure message, since all rows run through the same checks.
        SCOPED_TRACE(r.circle->Name().toStdString());
        EXPECT_EQ(r.circle->BoundsRect(), r.bounds);
        EXPECT_EQ(r.circle->HighlightType(), r.type);
        EXPECT_EQ(r.circle->RadioPanel(), r.panel);
        EXPECT_EQ(r.circle->Title(), r.title);
        // Every circle, those sharing a panel included, has to ask for a popup.
        EXPECT_TRUE(r.circle->CreatePopup());
    }
}

TEST_F(BoardPage, PanelsKeepTheirPlacesAndTextsToTheCharacter)
{
    // The text height is a value apart from the panel's height: the USB panel is 9 high, yet its
    // text takes 58. Left edges may be negative, as that panel's -184.
    struct Row {
        TRadioPanel* panel;
        QRect bounds;
        int memoHeight;
        int tabOrder;
    };
    const Row rows[] = {
        {form->PowerPanel, {265, 408, 424, 145}, 180, 1}, {form->USBPanel, {-184, 360, 242, 9}, 58, 2},
        {form->LEDPanel, {-88, 504, 145, 9}, 58, 3},      {form->DCINPanel, {-56, 152, 113, 9}, 125, 4},
        {form->DiffPanel, {-64, 8, 194, 9}, 58, 5},       {form->SEPanel, {760, 80, 194, 9}, 58, 6},
        {form->RSettingsPanel, {328, 232, 273, 97}, 58, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.panel->Name().toStdString());
        EXPECT_EQ(r.panel->BoundsRect(), r.bounds);
        EXPECT_EQ(r.panel->MemoHeight(), r.memoHeight);
        // The tab order runs from 1 to 7 in the order in which the panels follow the board among
        // the form's children.
        EXPECT_EQ(r.panel->TabOrder(), r.tabOrder);
        // Panels start hidden; they are shown only once a spot is opened.
        EXPECT_FALSE(r.panel->Visible());
    }
    const QStringList power = form->PowerPanel->Lines();
    // Stops the test here if the count is wrong, because the lines below index the list directly.
    ASSERT_EQ(power.size(), 4);
    // The two spaces after the comma and the one at the end belong to the expected text; tidying
    // them would break the comparison.
    EXPECT_EQ(power[0], "The KX-3300 requires +5V,  power source to operate. ");
    EXPECT_EQ(power[1], "There are two possible methods for providing the +5V power required:");
    // The two long lines are checked at their start and end only, so a change in the middle would
    // pass.
    EXPECT_TRUE(power[2].startsWith("    1) Set the jumper to VUSB"));
    EXPECT_TRUE(power[2].endsWith("operations.(most applications)"));
    EXPECT_TRUE(power[3].startsWith("    2) There is a DC DIN input connector"));
    EXPECT_TRUE(power[3].endsWith("set the jumper to VEXT."));
    // The first 19 characters, two spaces before "DC" included. value(0) gives an empty string for
    // an empty list, so a panel without text fails the check and does not read out of range.
    EXPECT_EQ(form->DCINPanel->Lines().value(0).left(19), "This is the  DC inp");
    EXPECT_EQ(form->DCINPanel->Lines().size(), 3);
    // Comparing with a one-element list checks the number of lines and the text at once.
    EXPECT_EQ(form->USBPanel->Lines(), QStringList{"The USB connector on this board is a USB type B socket."});
    EXPECT_EQ(form->LEDPanel->Lines(), QStringList{"LED indicates Power and Activity"});
    EXPECT_EQ(form->DiffPanel->Lines(), QStringList{"These are the Differential DAC outputs."});
    EXPECT_EQ(form->SEPanel->Lines(), QStringList{"These are the Single Ended DAC outputs."});
    EXPECT_EQ(form->RSettingsPanel->Lines(),
              QStringList{"Use the jumpers to select the range that you wish to use. Each channel is configured individually."});
}

TEST_F(BoardPage, PanelControlsAndTheirValues)
{
    EXPECT_EQ(form->Image1->BoundsRect(), QRect(184, 32, 164, 71)); // the symbol's own size
    EXPECT_EQ(form->Image1->Picture().Width(), 164);
    // This jumper stands upright, 18 wide and 43 high; the range and polarity jumpers below have
    // the same measures swapped and lie flat.
    EXPECT_EQ(form->BusPowerJumper->BoundsRect(), QRect(48, 32, 18, 43));
    EXPECT_EQ(form->BusPowerJumper->Orientation(), otRight);
    EXPECT_EQ(form->Label1->Caption(), "VEXT");
    EXPECT_EQ(form->Label2->Caption(), "VUSB");
    EXPECT_EQ(form->ExtPowerRadio->Caption(), "External Powered");
    EXPECT_EQ(form->BusPowerRadio->Caption(), "USB Bus Powered");
    EXPECT_EQ(form->RangeJumper->BoundsRect(), QRect(40, 32, 43, 18));
    EXPECT_EQ(form->PolarityJumper->BoundsRect(), QRect(40, 56, 43, 18));
    // Compared as one list, so a failure shows all four captions together.
    EXPECT_EQ((QStringList{form->Label3->Caption(), form->Label4->Caption(), form->Label5->Caption(), form->Label6->Caption()}),
              (QStringList{"5V", "2.5V", "BP", "UNI"}));
    // The order counts, because the list is set and read by index elsewhere: 0 is "0 to 2.5V" and
    // the page starts at 2, "0 to 10V". The last entry has a space before its V, the others have
    // none.
    EXPECT_EQ(form->ComboBox1->Items(),
              (QStringList{"0 to 2.5V", "0 to 5V", "0 to 10V", "-2.5 to 2.5V", "-5 to 5V", "-10 to 10 V"}));
}

TEST_F(BoardPage, StartStateAgreesWithTheRangeList)
{
    // The radio buttons and the jumper describe one setting, so they have to agree from the start:
    // bus power goes with the jumper on its right end, VUSB.
    EXPECT_TRUE(form->BusPowerRadio->Checked());
    EXPECT_FALSE(form->ExtPowerRadio->Checked());
    EXPECT_EQ(form->BusPowerJumper->JumperState(), jsRight);
    // Index 2 is "0 to 10V". The jumpers must already stand as that range needs them, the range
    // jumper open and the polarity jumper right, on UNI, before anyone touches the list.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(form->ComboBox1->Text(), "0 to 10V");
    EXPECT_EQ(form->RangeJumper->JumperState(), jsOpen);
    EXPECT_EQ(form->PolarityJumper->JumperState(), jsRight);
    // FormCreate hooked the supporter's start-up into the idle event; no handler
    // raised an error while the page loaded.
    EXPECT_TRUE(bool(app->OnIdle));
    // The collected messages are joined into the failure text, so a handler that failed during
    // loading shows what it reported.
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
}
