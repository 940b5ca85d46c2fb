// The main window of the KX-3300 setup guide: the board page's components, its
// start-up hook, its menu commands and the handlers that keep the range list,
// the drawn jumpers and the power radio buttons in agreement.
#pragma once

#include "kit/kernel/Form.h"

class TBoardHighlight;
class TBoardImage;
class TComboBox;
class TImage;
class TLabel;
class TMainMenu;
class TMenuItem;
class TRadioButton;
class TRadioPanel;
class TSetupSupporter;
class TThreeJumper;

class TMainForm : public TForm {
public:
    // Creates the form and loads its page: every component, its values, then
    // the references and the events, then OnCreate.
    explicit TMainForm(TComponent* AOwner);

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* Exit2 = nullptr;
    TMenuItem* Help1 = nullptr;
    TMenuItem* Howtousethisprogram1 = nullptr;
    TMenuItem* TechnicalSupport1 = nullptr;
    TBoardImage* BoardImage1 = nullptr;
    TBoardHighlight* PowerHighlight = nullptr;
    TBoardHighlight* USBHighlight = nullptr;
    TBoardHighlight* DCINHighlight = nullptr;
    TBoardHighlight* LedHighlight = nullptr;
    TBoardHighlight* DiffHighlight = nullptr;
    TBoardHighlight* SEHighlight = nullptr;
    TBoardHighlight* RSettingsHighlight = nullptr;
    TBoardHighlight* BoardHighlight1 = nullptr;
    TBoardHighlight* BoardHighlight2 = nullptr;
    TBoardHighlight* BoardHighlight3 = nullptr;
    TBoardHighlight* BoardHighlight5 = nullptr;
    TBoardHighlight* BoardHighlight6 = nullptr;
    TBoardHighlight* BoardHighlight7 = nullptr;
    TBoardHighlight* BoardHighlight4 = nullptr;
    TRadioPanel* PowerPanel = nullptr;
    TImage* Image1 = nullptr;
    TThreeJumper* BusPowerJumper = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TRadioButton* ExtPowerRadio = nullptr;
    TRadioButton* BusPowerRadio = nullptr;
    TRadioPanel* USBPanel = nullptr;
    TRadioPanel* LEDPanel = nullptr;
    TRadioPanel* DCINPanel = nullptr;
    TRadioPanel* DiffPanel = nullptr;
    TRadioPanel* SEPanel = nullptr;
    TRadioPanel* RSettingsPanel = nullptr;
    TThreeJumper* RangeJumper = nullptr;
    TThreeJumper* PolarityJumper = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TSetupSupporter* SetSup = nullptr;

    // Start-up and menu commands (MainForm.cpp).
    void FormCreate(TObject* Sender);
    void Exit2Click(TObject* Sender);
    void Howtousethisprogram1Click(TObject* Sender);
    void TechnicalSupport1Click(TObject* Sender);

    // Range, polarity and power selection (RangeSelection.cpp).
    void BusPowerJumperClick(TObject* Sender);
    void BusPowerRadioClick(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void RangeJumperClick(TObject* Sender);
    void PolarityJumperClick(TObject* Sender);

private:
    // The board page (BoardPage.cpp).
    void LoadPage();
    void CreatePageComponents();
    void ResolvePageReferences();
    void ConnectPageEvents();
    void ScalePageToScreen();
};
