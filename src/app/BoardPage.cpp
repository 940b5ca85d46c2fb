// The board page: the KX-3300's circles, information panels, texts and
// pictures, written as data. Components are made in page order with only the
// values that differ from their defaults (bounds first); references and events
// come last, so no handler runs while the page loads.
#include "MainForm.h"

#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/ComboBox.h"
#include "Fonts.h"
#include "kit/controls/Label.h"
#include "kit/controls/Menus.h"
#include "PageScaling.h"
#include "kit/controls/Image.h"
#include "kit/controls/RadioButton.h"

#include <QFont>

// Q_INIT_RESOURCE may not be used inside a namespace, so this function stands outside the unnamed
// one below. Without the call the linker can drop the resource data, and the ":/" paths would find
// nothing.
static void InitPageResources()
{
    Q_INIT_RESOURCE(assets); // the pictures live in a static library
}

namespace {
// The page passes the form as owner throughout, while the parent decides what the bounds are
// measured from: a child of PowerPanel is placed relative to that panel. The parent is set before
// the bounds for that reason.
template <class T>
T* Make(TComponent* owner, const char* name, TWinControl* parent, int l, int t, int w, int h)
{
    auto* c = new T(owner);
    c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

// Bounds count from the board image's corner, not the form's: PowerHighlight at 80, 248 on an
// image at 158, 2 lies at 238, 250 on the form before scaling.
TBoardHighlight* Circle(TComponent* owner, const char* name, TBoardImage* board, int l, int t, int w, int h,
                        THighlightType type, const char* title)
{
    auto* c = Make<TBoardHighlight>(owner, name, board, l, t, w, h);
    c->SetHighlightType(type);
    c->SetTitle(QString::fromUtf8(title));
    return c;
}

// Each list entry is one line of text; neighbouring literals without a comma between them join
// into a single entry.
TRadioPanel* Panel(TComponent* owner, const char* name, TWinControl* parent, int l, int t, int w, int h, int memoHeight,
                   int tabOrder, const QStringList& lines)
{
    auto* p = Make<TRadioPanel>(owner, name, parent, l, t, w, h);
    p->SetMemoHeight(memoHeight);
    p->SetTabOrder(tabOrder);
    p->SetBevelOuter(TRadioPanel::bvNone);
    p->SetLines(lines);
    return p;
}

TLabel* Label(TComponent* owner, const char* name, TWinControl* parent, int l, int t, int w, int h, const char* caption)
{
    auto* label = Make<TLabel>(owner, name, parent, l, t, w, h);
    label->SetCaption(QString::fromLatin1(caption));
    return label;
}

// The item is added to its parent at once, so the parent entry must be made first, as File1 is
// before Exit2.
TMenuItem* Item(TComponent* owner, const char* name, TMenuItem* parent, const char* caption)
{
    auto* item = new TMenuItem(owner);
    item->SetName(QString::fromLatin1(name));
    item->SetCaption(QString::fromLatin1(caption));
    parent->Add(item);
    return item;
}
} // namespace

// The order matters: the resources must be registered before the pictures load, the controls must
// exist before they are scaled, and references and events use the pointers that
// CreatePageComponents sets.
void TMainForm::LoadPage()
{
    InitPageResources();
    CreatePageComponents();
    ScalePageToScreen();
    ResolvePageReferences();
    ConnectPageEvents();
}

void TMainForm::CreatePageComponents()
{
    SetBounds(265, 126, 853, 698);
    SetCaption(QStringLiteral("Setup"));
    SetColor(clWhite);
    Handle()->setFont(PageFont());
    SetWindowState(wsMaximized);
    SetAlign(alClient);

    BoardImage1 = Make<TBoardImage>(this, "BoardImage1", this, 158, 2, 600, 592);
    BoardImage1->SetAutoSize(false); // before the picture, or the panel takes its size
    TPicture photo;
    photo.LoadFromFile(QStringLiteral(":/board.jpg"));
    BoardImage1->SetPicture(photo);
    BoardImage1->SetStretch(true);

    // Eight circles share this title, in four columns at 120, 216, 320 and 424 and two rows at 32
    // and 120. BoardHighlight4 is made last although it opens the second row.
    const char* range = "Output Voltage Range Jumpers";
    PowerHighlight = Circle(this, "PowerHighlight", BoardImage1, 80, 248, 41, 57, htSettings, "&External Power");
    USBHighlight = Circle(this, "USBHighlight", BoardImage1, 37, 400, 73, 73, htOptions, "&USB Connector");
    DCINHighlight = Circle(this, "DCINHighlight", BoardImage1, 24, 304, 97, 65, htOptions, "DC Input");
    LedHighlight = Circle(this, "LedHighlight", BoardImage1, 40, 488, 73, 57, htOptions, "LED Light");
    DiffHighlight = Circle(this, "DiffHighlight", BoardImage1, 48, 80, 33, 201, htOptions, "Differential Outputs");
    SEHighlight = Circle(this, "SEHighlight", BoardImage1, 528, 80, 33, 129, htOptions, "Single Ended Outputs");
    RSettingsHighlight = Circle(this, "RSettingsHighlight", BoardImage1, 120, 32, 81, 89, htSettings, range);
    BoardHighlight1 = Circle(this, "BoardHighlight1", BoardImage1, 216, 32, 81, 89, htSettings, range);
    BoardHighlight2 = Circle(this, "BoardHighlight2", BoardImage1, 320, 32, 81, 89, htSettings, range);
    BoardHighlight3 = Circle(this, "BoardHighlight3", BoardImage1, 424, 32, 81, 89, htSettings, range);
    BoardHighlight5 = Circle(this, "BoardHighlight5", BoardImage1, 216, 120, 81, 89, htSettings, range);
    BoardHighlight6 = Circle(this, "BoardHighlight6", BoardImage1, 320, 120, 81, 89, htSettings, range);
    BoardHighlight7 = Circle(this, "BoardHighlight7", BoardImage1, 424, 120, 81, 89, htSettings, range);
    BoardHighlight4 = Circle(this, "BoardHighlight4", BoardImage1, 120, 120, 81, 89, htSettings, range);

    PowerPanel = Panel(this, "PowerPanel", this, 265, 408, 424, 145, 180, 1,
                       {QStringLiteral("The KX-3300 requires +5V,  power source to operate. "),
                        QStringLiteral("There are two possible methods for providing the +5V power required:"),
                        QStringLiteral("    1) Set the jumper to VUSB and allow the USB bus to be the +5V power source. "
                                       "This is recommended for low current operations.(most applications)"),
                        QStringLiteral("    2) There is a DC DIN input connector for plugging in an external adapter "
                                       "(order option -P to receive this adapter included with your shipment). "
                                       "To use this option set the jumper to VEXT.")});
    Image1 = Make<TImage>(this, "Image1", PowerPanel, 184, 32, 164, 71);
    Image1->SetAutoSize(true);
    Image1->Picture().LoadFromFile(QStringLiteral(":/dcinput.bmp"));
    BusPowerJumper = Make<TThreeJumper>(this, "BusPowerJumper", PowerPanel, 48, 32, 18, 43);
    BusPowerJumper->SetJumperState(jsRight);
    // The bounds are already those of a standing jumper, 18 wide and 43 high. Leaving otUp marks
    // an exchange of the sides, but the first paint drops the mark because the control has not
    // been painted yet, so the size holds. On a painted jumper the same call would swap them.
    BusPowerJumper->SetOrientation(otRight);
    Label1 = Label(this, "Label1", PowerPanel, 16, 24, 28, 13, "VEXT");
    Label2 = Label(this, "Label2", PowerPanel, 16, 56, 29, 13, "VUSB");
    ExtPowerRadio = Make<TRadioButton>(this, "ExtPowerRadio", PowerPanel, 16, 96, 121, 17);
    ExtPowerRadio->SetCaption(QStringLiteral("External Powered"));
    ExtPowerRadio->SetTabOrder(1);
    BusPowerRadio = Make<TRadioButton>(this, "BusPowerRadio", PowerPanel, 16, 112, 121, 17);
    BusPowerRadio->SetCaption(QStringLiteral("USB Bus Powered"));
    // Must agree with the jumper's jsRight: turned to otRight, its right end points down to
    // Label2, VUSB, so both show bus power at the start.
    BusPowerRadio->SetChecked(true);
    BusPowerRadio->SetTabOrder(0);

    // The stored place begins left of the form's edge: -184 plus a width of 242 leaves 58 units
    // inside. LEDPanel, DCINPanel and DiffPanel have negative positions as well.
    USBPanel = Panel(this, "USBPanel", this, -184, 360, 242, 9, 58, 2,
                     {QStringLiteral("The USB connector on this board is a USB type B socket.")});
    LEDPanel = Panel(this, "LEDPanel", this, -88, 504, 145, 9, 58, 3, {QStringLiteral("LED indicates Power and Activity")});
    DCINPanel = Panel(this, "DCINPanel", this, -56, 152, 113, 9, 125, 4,
                      {QStringLiteral("This is the  DC input connector making it possible to provide a +5V power supply "
                                      "to the card without using the USB bus."),
                       QStringLiteral("Be sure to use a regulated +5V power supply."),
                       QStringLiteral("For more information refer to the VEXT/VUSB jumper settings.")});
    DiffPanel = Panel(this, "DiffPanel", this, -64, 8, 194, 9, 58, 5, {QStringLiteral("These are the Differential DAC outputs.")});
    SEPanel = Panel(this, "SEPanel", this, 760, 80, 194, 9, 58, 6, {QStringLiteral("These are the Single Ended DAC outputs.")});
    RSettingsPanel = Panel(this, "RSettingsPanel", this, 328, 232, 273, 97, 58, 7,
                           {QStringLiteral("Use the jumpers to select the range that you wish to use. "
                                           "Each channel is configured individually.")});
    RangeJumper = Make<TThreeJumper>(this, "RangeJumper", RSettingsPanel, 40, 32, 43, 18);
    PolarityJumper = Make<TThreeJumper>(this, "PolarityJumper", RSettingsPanel, 40, 56, 43, 18);
    PolarityJumper->SetJumperState(jsRight);
    Label3 = Label(this, "Label3", RSettingsPanel, 32, 8, 13, 13, "5V");
    Label4 = Label(this, "Label4", RSettingsPanel, 64, 8, 22, 13, "2.5V");
    Label5 = Label(this, "Label5", RSettingsPanel, 40, 80, 14, 13, "BP");
    Label6 = Label(this, "Label6", RSettingsPanel, 64, 80, 19, 13, "UNI");
    ComboBox1 = Make<TComboBox>(this, "ComboBox1", RSettingsPanel, 112, 32, 145, 21);
    // Entries 0 to 2 start at zero and 3 to 5 run from minus to plus; code that goes by the item
    // index depends on this order.
    ComboBox1->SetItems({QStringLiteral("0 to 2.5V"), QStringLiteral("0 to 5V"), QStringLiteral("0 to 10V"),
                         QStringLiteral("-2.5 to 2.5V"), QStringLiteral("-5 to 5V"), QStringLiteral("-10 to 10 V")});
    ComboBox1->SetDropDownCount(8);
    ComboBox1->SetTabOrder(0);

    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName(QStringLiteral("MainMenu1"));
    // BuildCardsMenuEntry looks for a top-level entry whose caption is exactly "&File" and inserts
    // the installed-cards entry at its head, above Exit2. With another caption here it would
    // return without adding one.
    File1 = Item(this, "File1", MainMenu1->Items(), "&File");
    Exit2 = Item(this, "Exit2", File1, "&Exit");
    Help1 = Item(this, "Help1", MainMenu1->Items(), "&Help");
    Howtousethisprogram1 = Item(this, "Howtousethisprogram1", Help1, "H&ow to use this program");
    TechnicalSupport1 = Item(this, "TechnicalSupport1", Help1, "&Technical Support");

    // The supporter's MainWindow returns its owner when that is a form, so the header label and
    // the support windows become this form's.
    SetSup = new TSetupSupporter(this);
    SetSup->SetName(QStringLiteral("SetSup"));
    SetSup->SetCompanyName(QStringLiteral("Quellon"));
    SetSup->SetCardNameA(QStringLiteral("KX-3310"));
    SetSup->SetCardNameB(QStringLiteral("KX-3310"));
    // TechSupportText sets this between "You can call us " and " for any of your product
    // questions.", so it must read as the middle of a sentence, with no full stop.
    SetSup->SetCallHow(QStringLiteral("weekdays from 8:00 a.m. to 5:00 p.m. Pacific Time at (858) 555-0133"));
    SetSup->SetMultiPort(true);
    SetSup->SetChannels(4);
    SetSup->SetChangeButtons(true);
    SetSup->SetbSeries(false);
}

// At another pixels-per-inch setting the page grows with its font.
void TMainForm::ScalePageToScreen()
{
    // The form's font is replaced only when the height differs from the designed one, but
    // ScaleControls runs in either case. Controls added after this step are not reached by it.
    const PageScale scale = PageScaleForScreen(DesignedPage, PageFont());
    if (scale.fontHeight != DesignedPage.fontHeight) {
        QFont f = PageFont();
        f.setPixelSize(scale.fontHeight);
        Handle()->setFont(f);
    }
    ScaleControls(this, scale);
}

void TMainForm::ResolvePageReferences()
{
    // BuildCardsMenuEntry asks the form for its menu, so this has to be done before the supporter
    // builds its windows.
    SetMenu(MainMenu1);
    // The left label goes first, as the upright picture has it: on BusPowerJumper, turned to
    // otRight, the left end is the top one, next to VEXT. Its starting state jsRight is thus
    // spoken by the name of Label2.
    BusPowerJumper->SetEndLabels(Label1, Label2);
    RangeJumper->SetEndLabels(Label3, Label4);
    PolarityJumper->SetEndLabels(Label5, Label6);
    // The guided walk begins at this circle when the image gets WM_STARTWALK.
    BoardImage1->SetFirst(PowerHighlight);
    BoardImage1->SetMenu(MainMenu1);
    PowerHighlight->SetRadioPanel(PowerPanel);
    USBHighlight->SetRadioPanel(USBPanel);
    DCINHighlight->SetRadioPanel(DCINPanel);
    LedHighlight->SetRadioPanel(LEDPanel);
    DiffHighlight->SetRadioPanel(DiffPanel);
    SEHighlight->SetRadioPanel(SEPanel);
    // The eight range circles share one panel, so there is one RangeJumper, one PolarityJumper and
    // one ComboBox1 for them together, not a set for each circle.
    for (TBoardHighlight* c : {RSettingsHighlight, BoardHighlight1, BoardHighlight2, BoardHighlight3, BoardHighlight5,
                               BoardHighlight6, BoardHighlight7, BoardHighlight4})
        c->SetRadioPanel(RSettingsPanel);
}

void TMainForm::ConnectPageEvents()
{
    // Wraps a member function as an event callable. It holds the bare form pointer, so it may be
    // called only while the form lives.
    const auto bind = [this](void (TMainForm::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    OnCreate = bind(&TMainForm::FormCreate);
    Exit2->OnClick = bind(&TMainForm::Exit2Click);
    Howtousethisprogram1->OnClick = bind(&TMainForm::Howtousethisprogram1Click);
    TechnicalSupport1->OnClick = bind(&TMainForm::TechnicalSupport1Click);
    BusPowerJumper->OnClick = bind(&TMainForm::BusPowerJumperClick);
    // Both radio buttons go to one handler, which can tell them apart by the sender argument.
    ExtPowerRadio->OnClick = bind(&TMainForm::BusPowerRadioClick);
    BusPowerRadio->OnClick = bind(&TMainForm::BusPowerRadioClick);
    ComboBox1->OnChange = bind(&TMainForm::ComboBox1Change);
    RangeJumper->OnClick = bind(&TMainForm::RangeJumperClick);
    PolarityJumper->OnClick = bind(&TMainForm::PolarityJumperClick);
}
