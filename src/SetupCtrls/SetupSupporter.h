// The setup supporter: a non-visual component that, once the program first goes
// idle, adds the title label, the help window, the technical-support window and,
// when the page asks for it, the installed-cards entry and window. A hidden
// message window's timer opens the help window shortly after that build.
#pragma once

#include "SetupTypes.h"
#include "kit/kernel/Component.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>
#include <memory>

class TForm;
class THelpForm;
class TLabel;
class TMessageWindow;
class TPCIForm;
class TTechForm;

class TSetupSupporter : public TComponent {
public:
    explicit TSetupSupporter(TComponent* AOwner);
    ~TSetupSupporter() override;

    const QString& CompanyName() const { return FCompanyName; }
    void SetCompanyName(const QString& v) { FCompanyName = v; }
    const QString& CardNameA() const { return FCardNameA; }
    void SetCardNameA(const QString& v) { FCardNameA = v; }
    const QString& CardNameB() const { return FCardNameB; }
    void SetCardNameB(const QString& v) { FCardNameB = v; }
    bool UseCardNameB() const { return FUseCardNameB; }
    void SetUseCardNameB(bool v) { FUseCardNameB = v; }
    const QString& CallHow() const { return FCallHow; }
    void SetCallHow(const QString& v) { FCallHow = v; }
    bool MultiPort() const { return FMultiPort; }
    void SetMultiPort(bool v) { FMultiPort = v; }
    std::uint8_t Channels() const { return FChannels; }
    void SetChannels(std::uint8_t v) { FChannels = v; }
    bool ChangeButtons() const { return FChangeButtons; }
    void SetChangeButtons(bool v) { FChangeButtons = v; }
    bool bSeries() const { return FbSeries; }
    void SetbSeries(bool v) { FbSeries = v; }

    const TNotifyEvent& OnBeginCalib() const { return FOnBeginCalib; }
    void SetOnBeginCalib(TNotifyEvent e);
    const TPCIEvent& OnGetCardString() const { return FOnGetCardString; }
    void SetOnGetCardString(TPCIEvent e) { FOnGetCardString = std::move(e); }
    const TCalibEvent& OnGetCalibString() const { return FOnGetCalibString; }
    void SetOnGetCalibString(TCalibEvent e) { FOnGetCalibString = std::move(e); }
    const TNotifyEvent& OnStopButtonClick() const { return FOnStopButtonClick; }
    void SetOnStopButtonClick(TNotifyEvent e) { FOnStopButtonClick = std::move(e); }
    const TNotifyEvent& OnStartButtonClick() const { return FOnStartButtonClick; }
    void SetOnStartButtonClick(TNotifyEvent e) { FOnStartButtonClick = std::move(e); }

    // Hooked to the application's idle event: unhooks itself, then builds.
    void StartupIdle(TObject* Sender, bool& Done);
    // The one-time build of the title label and the windows (SupportWindows.cpp).
    void BuildSupportWindows();

    void ShowCardsWindow(TObject* Sender);
    void CloseButtonClick(TObject* Sender);

    void ScheduleTimer();
    void MessageWindowProc(TMessage& message);
    void TimerTick();

    // The build's products; empty until it ran (PCIForm stays empty without
    // OnGetCardString). The main window owns them.
    TLabel* HeaderLabel() const { return FHeaderLabel; }
    THelpForm* HelpForm() const { return FHelpForm; }
    TTechForm* TechForm() const { return FTechForm; }
    TPCIForm* PCIForm() const { return FPCIForm; }
    bool HelpPending() const { return FHelpPending; }
    TMessageWindow* MessageWindow() const { return FMessageWindow.get(); }

    // The texts the build shows, assembled from the properties.
    QString CardName() const;
    QByteArray HelpText() const;
    QString TechSupportText() const;
    QString TitleCaption(bool found) const;

    // A driver that reports an absurd card count must not freeze the program:
    // no machine holds more cards of one family than this, so the list asks
    // for no more.
    static constexpr std::int32_t MaxListedCards = 256;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The form that receives the title label, the menu entry and the windows.
    TForm* MainWindow() const;
    void BuildHelpWindow(TForm* main);
    void BuildTechWindow(TForm* main);
    void BuildCardsMenuEntry(TForm* main);
    void BuildCardsWindow(TForm* main);
    // Fills the list; an exception from OnGetCardString ends it and is handed back.
    bool FillCardsList(std::exception_ptr& failure);
    void Track(TComponent* product);

    QString FCompanyName;
    QString FCardNameA;
    QString FCardNameB;
    bool FUseCardNameB = false;
    QString FCallHow;
    bool FMultiPort = false;
    std::uint8_t FChannels = 8;
    bool FChangeButtons = true;
    bool FbSeries = true;
    TNotifyEvent FOnBeginCalib;
    TPCIEvent FOnGetCardString;
    TCalibEvent FOnGetCalibString;
    TNotifyEvent FOnStopButtonClick;
    TNotifyEvent FOnStartButtonClick;

    bool FHelpPending = false;
    std::unique_ptr<TMessageWindow> FMessageWindow;
    TLabel* FHeaderLabel = nullptr;
    TPCIForm* FPCIForm = nullptr;
    THelpForm* FHelpForm = nullptr;
    TTechForm* FTechForm = nullptr;
};
