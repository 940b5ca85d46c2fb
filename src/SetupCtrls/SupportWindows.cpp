// The setup supporter's one-time build: title label, help window, technical-
// support window and, when the page asks for it, the installed-cards entry,
// window and list. Also the texts these show.
#include "HelpForm.h"
#include "PCIForm.h"
#include "Rounding.h"
#include "SetupSupporter.h"
#include "TechForm.h"
#include "driver/DriverLibrary.h"
#include "kit/kernel/Application.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/Memo.h"
#include "kit/controls/Menus.h"
#include "kit/controls/RichEdit.h"
#include "kit/platform/Screen.h"

#include <QFont>
#include <QTextEdit>
#include <algorithm>
#include <exception>

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

// A property value inside the help text: characters that mean something to the
// rich-text reader are escaped, others beyond ASCII go as code-page bytes.
QByteArray RtfText(const QString& text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0xA0 && u <= 0xFF) {
            out += "\\'" + QByteArray::number(int(u), 16).rightJustified(2, '0');
        } else {
            out += '?';
        }
    }
    return out;
}

// The client area takes the size of the visible controls' bounding box, and
// every control moves so that the box starts at the client origin.
void FitToControls(TForm* form)
{
    QRect box;
    for (int i = 0; i < form->ControlCount(); ++i)
        if (TControl* c = form->Controls(i); c->Visible())
            box = box.united(c->BoundsRect());
    if (box.isEmpty())
        return;
    for (int i = 0; i < form->ControlCount(); ++i) {
        TControl* c = form->Controls(i);
        c->SetBounds(c->Left() - box.left(), c->Top() - box.top(), c->Width(), c->Height());
    }
    form->SetClientSize(box.width(), box.height());
}

// Anchored to the bottom edge alone: the button keeps its distance to the
// bottom and its centre's relative place across the width.
void CentreAtBottom(TForm* form, TButton* button)
{
    button->SetLeft((form->ClientWidth() - button->Width()) / 2);
    button->SetAnchors(akBottom);
}

TButton* MakeButton(TForm* form, const QString& name, const QRect& bounds, const QString& caption)
{
    auto* button = new TButton(form);
    button->SetName(name);
    button->SetParent(form);
    button->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    button->SetCaption(caption);
    button->SetTabOrder(0);
    return button;
}

TMemo* MakeMemo(TForm* form, const QString& name)
{
    auto* memo = new TMemo(form);
    memo->SetName(name);
    memo->SetParent(form);
    memo->SetBounds(8, 8, 305, 89);
    memo->SetReadOnly(true);
    memo->SetTabOrder(1);
    return memo;
}

} // namespace

TForm* TSetupSupporter::MainWindow() const
{
    // The form that owns the supporter is the one whose page asked for it; the
    // label, menu entry and windows belong there and go with it. Only without
    // such an owner do we fall back to the application's main window.
    if (auto* form = dynamic_cast<TForm*>(Owner()))
        return form;
    return Application ? Application->MainForm() : nullptr;
}

QString TSetupSupporter::CardName() const { return FUseCardNameB ? FCardNameB : FCardNameA; }

QString TSetupSupporter::TitleCaption(bool found) const
{
    if (found)
        return CardName() + (FbSeries ? QStringLiteral(" Series") : QString()) + QStringLiteral(" Settings Program");
    return QStringLiteral("No ") + CardName() + (FbSeries ? QStringLiteral(" Series Card") : QString()) +
           QStringLiteral(" Found");
}

QByteArray TSetupSupporter::HelpText() const
{
    const QByteArray card = RtfText(CardName());
    QByteArray t;
    t += R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
         R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;})"
         R"(\viewkind4\uc1\pard\f0\fs32\cf0)" + CrLf + R"({\b )";
    t += RtfText(FCompanyName);
    t += " ";
    t += card;
    if (FbSeries)
        t += " Series";
    t += R"( Settings Program}\par\par\fs24)" + CrLf;
    t += R"(This program will help you configure the option jumpers and settings associated with this product. )"
         R"(You should have the product in-hand when first using this program.\par\par)" + CrLf;
    t += R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)" + CrLf;
    t += R"({\cf2\fs24\b Blue circles} are informational only. They provide information on standard and )"
         R"(optional features of the product family.\par\par)" + CrLf;
    t += R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require actually )"
         R"(controlling the hardware device. Run this settings program again once the card is installed. )";
    t += R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this program, then )"
         R"(perform the {\cf3 calibration circles}.\par\par)" + CrLf;
    t += R"(Mouse over the highlight circles to see configuration or information popups for {\cf1 setup}, )"
         R"({\cf2 features}, and {\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. )";
    t += R"(You can have all or as many of these popups onscreen at the same time as you desire.\par\par)" + CrLf;
    if (FMultiPort) {
        t += R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the configuration )"
             R"(options for each port are handled identically; )";
        t += R"(this program only shows the setup once, but you need to perform this setup for each group of )"
             R"(options on your device.\par\par)" + CrLf;
    }
    if (FOnGetCardString) {
        t += "To see a list of " + card + " cards installed, click \"Display " + card +
             R"( Cards Installed" under the File menu.\par\par)" + CrLf;
    }
    t += "}";
    return t;
}

QString TSetupSupporter::TechSupportText() const
{
    return QStringLiteral("There are several ways to get technical support. First and fastest is to skim the "
                          "relevant sections of the manual. However, some questions require personal "
                          "assistance, and ") +
           FCompanyName + QStringLiteral(" stands ready to provide that help. You can call us ") + FCallHow +
           QStringLiteral(" for any of your product questions.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("In order to provide the best and fastest support possible, we ask that you be at "
                          "your computer when you call, and have the ") +
           FCompanyName + QStringLiteral(" product manual and Toolvault CD at hand.");
}

void TSetupSupporter::BuildSupportWindows()
{
    TForm* main = MainWindow();

    if (main) {
        auto* label = new TLabel(main);
        label->SetName(QStringLiteral("HeaderLabel"));
        label->SetParent(main);
        label->SetAlign(alTop);
        label->SetAlignment(taCenter);
        label->SetFont(QFont(QStringLiteral("Tahoma"), 18, QFont::Bold));
        label->SetFontColor(clBlack);
        FHeaderLabel = label;
        Track(label);
    }

    BuildHelpWindow(main);
    BuildTechWindow(main);

    bool found = true;
    std::exception_ptr cardsFailure;
    if (FOnGetCardString) {
        BuildCardsMenuEntry(main);
        BuildCardsWindow(main);
        found = FillCardsList(cardsFailure);
    }

    if (FHeaderLabel)
        FHeaderLabel->SetCaption(TitleCaption(found));

    FHelpPending = true;
    ScheduleTimer();
    // A failing card event is still reported, but only once the title and the
    // help timer are in place: the build runs once and must not stop half way.
    if (cardsFailure)
        std::rethrow_exception(cardsFailure);
}

void TSetupSupporter::BuildHelpWindow(TForm* main)
{
    auto* help = new THelpForm(main ? static_cast<TComponent*>(main) : this);
    help->SetName(QStringLiteral("HelpForm"));
    help->SetCaption(QStringLiteral("Instructions for Settings utility"));
    help->SetFormStyle(fsStayOnTop);
    help->SetPosition(poMainFormCenter);
    FHelpForm = help;
    Track(help);

    auto* label = new TLabel(help);
    label->SetName(QStringLiteral("HelpLabel"));
    label->SetParent(help);
    label->SetAlign(alTop);
    label->SetAlignment(taCenter);
    label->SetCaption(QStringLiteral("How to use this program"));
    label->SetFont(QFont(QStringLiteral("Verdana"), 12, QFont::Bold));
    help->HelpLabel = label;

    auto* rich = new TRichEdit(help);
    rich->SetName(QStringLiteral("HelpRich"));
    rich->SetParent(help);
    rich->SetBounds(0, 24, 305, 73);
    rich->SetReadOnly(true);
    rich->SetColor(RGBColor(221, 221, 221));
    rich->SetTabOrder(1);
    rich->LoadRichText(HelpText());
    // A screen reader names the text by the heading above it and reads the
    // text itself as its value.
    rich->Editor()->setAccessibleName(label->Caption());
    help->HelpRich = rich;

    auto* start = MakeButton(help, QStringLiteral("StartButton"), QRect(0, 105, 173, 25), QStringLiteral("Start"));
    start->SetDefault(true);
    start->SetCancel(true);
    start->OnClick = [help](TObject* Sender) { help->StartButtonClick(Sender); };
    help->StartButton = start;

    help->SetClientWidth(rich->Width());
    FitToControls(help);
    help->SetClientHeight(help->ClientHeight() + 8);
    rich->SetAnchors(akAll);
    CentreAtBottom(help, start);

    // Larger screens get a proportionally larger window; smaller ones keep it.
    const double s = std::max(1.0, std::min(Screen::Height() / 450.0, Screen::Width() / 800.0));
    help->SetClientSize(RoundHalfEven(help->ClientWidth() * s), RoundHalfEven(help->ClientHeight() * s));
}

void TSetupSupporter::BuildTechWindow(TForm* main)
{
    auto* tech = new TTechForm(main ? static_cast<TComponent*>(main) : this);
    tech->SetName(QStringLiteral("TechForm"));
    tech->SetCaption(QStringLiteral("Technical Support"));
    tech->SetFormStyle(fsStayOnTop);
    tech->SetPosition(poDefault);
    FTechForm = tech;
    Track(tech);

    tech->TechMemo = MakeMemo(tech, QStringLiteral("TechMemo"));
    tech->TechMemo->SetText(TechSupportText());
    tech->CloseButton = MakeButton(tech, QStringLiteral("CloseButton"), QRect(165, 105, 73, 25), QStringLiteral("Close"));
    tech->CloseButton->SetCancel(true);
    tech->CloseButton->OnClick = [this](TObject* Sender) { CloseButtonClick(Sender); };

    FitToControls(tech);
    tech->TechMemo->SetAnchors(akAll);
    CentreAtBottom(tech, tech->CloseButton);
}

void TSetupSupporter::BuildCardsMenuEntry(TForm* main)
{
    TMainMenu* menu = main ? main->Menu() : nullptr;
    if (!menu)
        return;
    TMenuItem* file = nullptr;
    for (int i = 0; i < menu->Items()->Count() && !file; ++i)
        if (menu->Items()->Items(i)->Caption() == QStringLiteral("&File"))
            file = menu->Items()->Items(i);
    if (!file)
        return;
    auto* entry = new TMenuItem(file);
    entry->SetName(QStringLiteral("DisplayPCI"));
    entry->SetCaption(QStringLiteral("Display ") + CardName() + QStringLiteral(" Cards Installed"));
    entry->OnClick = [this](TObject* Sender) { ShowCardsWindow(Sender); };
    file->Insert(0, entry);
}

void TSetupSupporter::BuildCardsWindow(TForm* main)
{
    auto* pci = new TPCIForm(main ? static_cast<TComponent*>(main) : this);
    pci->SetName(QStringLiteral("PCIForm"));
    pci->SetCaption(CardName() + QStringLiteral(" Cards installed"));
    pci->SetFormStyle(fsStayOnTop);
    pci->SetPosition(poDefault);
    FPCIForm = pci;
    Track(pci);
    // The button is centred on the window's first width, before the fit.
    const int initialWidth = pci->Width();
    pci->Show();

    pci->PCIMemo = MakeMemo(pci, QStringLiteral("PCIMemo"));
    pci->PCIMemo->SetFont(QFont(QStringLiteral("Tahoma"), 10, QFont::Bold));
    pci->CloseButton = MakeButton(pci, QStringLiteral("CloseButton"), QRect((initialWidth - 73) / 2, 105, 73, 25),
                                  QStringLiteral("Close"));
    pci->CloseButton->SetCancel(true);
    pci->CloseButton->OnClick = [this](TObject* Sender) { CloseButtonClick(Sender); };

    FitToControls(pci);
    pci->PCIMemo->SetAnchors(akAll);
    pci->CloseButton->SetAnchors(akBottom);
}

namespace {

// A card's line is as long as a card's description needs (a model name, a
// serial number, a bus and slot, an address: well under 100 characters) with
// room to spare, and short enough that ten of them lay out in no time; the
// memo wraps it onto a few lines at most.
constexpr int kMaxCardLineLength = 200;

bool IsDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E)   // embeddings and overrides, their end
           || (c >= 0x2066 && c <= 0x2069); // isolates, their end
}

// One card is one line as the driver means it: line and paragraph breaks and
// tabs become a blank, other control characters and broken surrogates go,
// and direction overrides, embeddings and isolates go too, so a name shows in
// the order it was written ("evil\u202Eexe.txt" stays readable as written).
QString CardLine(const QString& raw)
{
    QString line;
    line.reserve(std::min<qsizetype>(raw.size(), kMaxCardLineLength + 1));
    bool cut = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        char32_t c = raw[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < raw.size() && QChar::isLowSurrogate(raw[i + 1].unicode()))
            c = QChar::surrogateToUcs4(raw[i].unicode(), raw[i + 1].unicode());
        else if (QChar::isSurrogate(c))
            continue;
        const int units = c > 0xFFFF ? 2 : 1;
        QString piece;
        const auto category = QChar::category(c);
        if (c == '\t' || c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            piece = QStringLiteral(" ");
        else if (category == QChar::Other_Control || IsDirectionControl(c))
            piece.clear();
        else
            piece = QString::fromUcs4(&c, 1);
        i += units - 1;
        if (line.size() + piece.size() > kMaxCardLineLength) {
            cut = true;
            break;
        }
        line += piece;
    }
    if (cut)
        line += QChar(0x2026); // an ellipsis says there was more
    return line.trimmed().isEmpty() ? QString() : line;
}

} // namespace

bool TSetupSupporter::FillCardsList(std::exception_ptr& failure)
{
    TMemo* memo = FPCIForm->PCIMemo;
    bool found = false;
    try {
        LoadDriverLibrary();
        // Without the entry point there is no count to go on: no cards.
        const std::int32_t count = GetNumCards ? GetNumCards() : 0;
        if (count > 0) {
            memo->Clear();
            for (std::int32_t i = 0; i < std::min(count, MaxListedCards); ++i) {
                const QString line = CardLine(FOnGetCardString(this, i));
                if (!line.isEmpty()) {
                    memo->Append(line);
                    found = true;
                }
            }
        }
    } catch (...) {
        // A failing driver or card event ends the list with the cards read so
        // far; the build goes on and reports it at its end.
        failure = std::current_exception();
    }
    if (!found)
        memo->SetText(QStringLiteral("No Card Found"));
    return found;
}
