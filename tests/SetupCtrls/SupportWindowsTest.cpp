/*
 * Drives BuildSupportWindows and checks what it makes: the title label, the help and technical
 * support windows and, if a card event is assigned, a cards window with an entry in the File menu.
 * The number of cards comes from the driver's GetNumCards; the page's event then gives a text for
 * an index, which is cleaned and put into the memo. Whether a line is left decides between the
 * normal and the not-found title. The count is read during the build, so a test that lists cards
 * picks its driver library first.
 */
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PCIForm.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "driver/DriverLibrary.h"
#include "driver/DriverLibraryTesting.h"
#include "kit/kernel/Application.h"
#include "kit/controls/Button.h"
#include "kit/kernel/ExceptionGuard.h"
#include "kit/controls/Label.h"
#include "kit/controls/Memo.h"
#include "kit/controls/Menus.h"
#include "kit/kernel/MessageWindow.h"
#include "kit/controls/RichEdit.h"
#include "kit/platform/Screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The stand-in driver library answers GetNumCards with the count set here.
void UseDriverWithCards(std::int32_t count)
{
    // The old binding is dropped before the name changes, so that the next use of the driver looks
    // the library up again under the new name.
    driver_testing::ResetBinding();
    driver_testing::SetLibraryName(CARDLINK_COMPLETE);
    // Opening the same library a second time gives the module already in memory or the one the
    // driver will get, so a count set here is the one GetNumCards returns later. The library stays
    // loaded when this QLibrary object goes out of scope.
    QLibrary fixture(QStringLiteral(CARDLINK_COMPLETE));
    auto setCount = reinterpret_cast<void (*)(std::int32_t)>(fixture.resolve("SetFixtureCardCount"));
    // A failed ASSERT returns from this helper and not from the test that called it; the macro
    // also requires the helper to return void.
    ASSERT_NE(setCount, nullptr) << fixture.errorString().toStdString();
    setCount(count);
}

void UseMissingDriver()
{
    // The changed name leads to no library, which leaves GetNumCards unbound, and the build has to
    // treat that as having no cards.
    driver_testing::ResetBinding();
    driver_testing::SetLibraryName(std::string(CARDLINK_COMPLETE) + ".missing");
}

// A main window with the page's menu bar and a supporter holding the board
// page's values; each test changes what it needs and builds.
class SupportWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<TApplication>();
        previousReport = SetExceptionReport([this](const QString& m) { reports << m; });
        // At this screen size the help window keeps its unscaled 305 by 138 client area, on which
        // the fixed rectangles in the layout test depend.
        Screen::SetSize(QSize(640, 480));
        main = std::make_unique<TForm>(nullptr);
        main->SetCaption(QStringLiteral("Setup"));
        Application->SetMainForm(main.get());
        menu = new TMainMenu(main.get());
        // The ampersand is part of what the supporter looks for: with a plain "File" caption the
        // cards entry is not added.
        file = AddItem(menu->Items(), QStringLiteral("&File"));
        AddItem(file, QStringLiteral("E&xit"));
        AddItem(menu->Items(), QStringLiteral("&Help"));
        main->SetMenu(menu);

        sup = new TSetupSupporter(main.get());
        sup->SetName(QStringLiteral("SetSup"));
        sup->SetCompanyName(QStringLiteral("Quellon"));
        sup->SetCardNameA(QStringLiteral("KX-3310"));
        // Both card names are the same here, so most tests do not depend on which one is chosen.
        // The test for the second name sets them apart.
        sup->SetCardNameB(QStringLiteral("KX-3310"));
        sup->SetCallHow(QStringLiteral("weekdays 8 to 5 at 555-0100"));
        sup->SetMultiPort(true);
        sup->SetChannels(4);
        // A new supporter has this switched on, which puts the word "Series" into titles and
        // headings.
        sup->SetbSeries(false);
    }

    void TearDown() override
    {
        // The form takes the menu, the supporter and the support windows with it, and must do so
        // before the application goes.
        main.reset();
        app.reset();
        Screen::SetSize(std::nullopt);
        // Without this the next test would start with the library and the card count that this one
        // chose.
        driver_testing::ResetBinding();
        SetExceptionReport(previousReport);
        QCoreApplication::processEvents();
    }

    TMenuItem* AddItem(TMenuItem* parent, const QString& caption)
    {
        auto* item = new TMenuItem(parent);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }

    // Assigns the card event: it answers `lines[i]` for card i and logs each call.
    void ListCards(const QStringList& lines)
    {
        // The list is captured by value because the event is called during the build, after
        // ListCards has returned. An index past its end still gets a text, so a driver may report
        // more cards than the test spells out.
        sup->SetOnGetCardString([this, lines](TObject* Sender, std::int32_t i) {
            EXPECT_EQ(Sender, sup);
            asked.push_back(i);
            return i < lines.size() ? lines[i] : QStringLiteral("Card %1").arg(i);
        });
    }

    // The entry is looked up by name among the components owned by the File item, and the result
    // is null if the build added none.
    TMenuItem* DisplayEntry() const { return dynamic_cast<TMenuItem*>(file->FindComponent("DisplayPCI")); }

    std::unique_ptr<TApplication> app;
    std::unique_ptr<TForm> main;
    TMainMenu* menu = nullptr;
    TMenuItem* file = nullptr;
    TSetupSupporter* sup = nullptr;
    std::vector<std::int32_t> asked;
    QStringList reports;
    ExceptionReport previousReport;
};

TEST_F(SupportWindows, BoardPageHelpTextIsExact)
{
    // The colour table has no empty first entry, so numbering starts at the dark grey: cf0 is
    // grey, cf1 yellow, cf2 blue and cf3 red. Font sizes count in half points, which makes fs32 16
    // points and fs24 12 points. An entry added at the front would shift every colour in the text.
    const QByteArray expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
        "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;\\red255\\green64\\blue64;}"
        "\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n"
        "{\\b Quellon KX-3310 Settings Program}\\par\\par\\fs24\r\n"
        "This program will help you configure the option jumpers and settings associated with this product. "
        "You should have the product in-hand when first using this program.\\par\\par\r\n"
        "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par\r\n"
        "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
        "features of the product family.\\par\\par\r\n"
        "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
        "controlling the hardware device. Run this settings program again once the card is installed. "
        "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform the "
        "{\\cf3 calibration circles}.\\par\\par\r\n"
        "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
        "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. "
        "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par\r\n"
        "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration options "
        "for each port are handled identically; this program only shows the setup once, but you need to perform "
        "this setup for each group of options on your device.\\par\\par\r\n"
        "}";
    EXPECT_EQ(sup->HelpText(), expected);
}

TEST_F(SupportWindows, BoardPageBuildsTitleHelpAndTechButNoCardsList)
{
    // No card event is assigned, and that alone leaves out the cards window and its menu entry.
    // File keeps the single item it had.
    sup->BuildSupportWindows();

    ASSERT_NE(sup->HeaderLabel(), nullptr);
    EXPECT_EQ(sup->HeaderLabel()->Caption(), "KX-3310 Settings Program");
    EXPECT_EQ(sup->HeaderLabel()->Parent(), main.get());
    EXPECT_EQ(sup->HeaderLabel()->Owner(), main.get());
    EXPECT_EQ(sup->HeaderLabel()->Align(), alTop);
    EXPECT_EQ(sup->HeaderLabel()->Width(), main->ClientWidth());
    EXPECT_EQ(sup->HeaderLabel()->Font().family(), "Tahoma");
    EXPECT_EQ(sup->HeaderLabel()->Font().pointSize(), 18);
    EXPECT_TRUE(sup->HeaderLabel()->Font().bold());
    EXPECT_EQ(sup->HeaderLabel()->FontColor(), clBlack);

    ASSERT_NE(sup->HelpForm(), nullptr);
    ASSERT_NE(sup->TechForm(), nullptr);
    EXPECT_EQ(sup->HelpForm()->Owner(), main.get());
    EXPECT_EQ(sup->TechForm()->Owner(), main.get());
    EXPECT_FALSE(sup->HelpForm()->Visible());
    EXPECT_FALSE(sup->TechForm()->Visible());
    EXPECT_EQ(sup->PCIForm(), nullptr);
    EXPECT_EQ(DisplayEntry(), nullptr);
    EXPECT_EQ(file->Count(), 1);

    // The rendered help shows the heading, the note and no installed-cards hint.
    const QString shown = sup->HelpForm()->HelpRich->PlainText();
    // A paragraph mark in the RTF arrives as a line feed in the plain text, so the check also
    // proves that the heading ends there.
    EXPECT_TRUE(shown.startsWith("Quellon KX-3310 Settings Program\n")) << shown.toStdString();
    // The blank after \emdash only ends the control word.
    EXPECT_TRUE(shown.contains("Note: Make sure to set the jumpers for each option group \u2014 the configuration"));
    EXPECT_FALSE(shown.contains("To see a list of"));
    EXPECT_TRUE(reports.isEmpty());
}

// The title stands on the main window and the heading inside the help text. They part when no card
// is found: the title then says so, while the heading still names the settings program.
struct TitleCase {
    const char* name;
    bool series;
    bool listCards;    // assign OnGetCardString
    // The count matters just when listCards is set. The first two rows report 0 cards and still
    // expect the normal title.
    std::int32_t cards; // what the driver reports
    const char* title;
    const char* heading;
};

// Taking WithParamInterface beside the fixture keeps its SetUp and helpers; TestWithParam would
// bring in a second Test base.
class SupportWindowsTitle : public SupportWindows, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(SupportWindowsTitle, TitleAndHeadingFollowSeriesAndOutcome)
{
    const TitleCase& c = GetParam();
    sup->SetbSeries(c.series);
    UseDriverWithCards(c.cards);
    if (c.listCards)
        ListCards({QStringLiteral("KX-3310 #1")});
    sup->BuildSupportWindows();

    EXPECT_EQ(sup->HeaderLabel()->Caption(), c.title);
    // The closing brace and the marks after it belong to the search text, so a heading with extra
    // words at its end would not match.
    EXPECT_TRUE(sup->HelpText().contains(QByteArray("{\\b ") + c.heading + "}\\par\\par\\fs24\r\n"));
    EXPECT_TRUE(sup->HelpForm()->HelpRich->PlainText().startsWith(QString::fromLatin1(c.heading) + "\n"));
}

// The word "Card" appears in the not-found title together with "Series" and not without it: "No
// KX-3310 Series Card Found" against "No KX-3310 Found".
INSTANTIATE_TEST_SUITE_P(
    SupportWindows, SupportWindowsTitle,
    ::testing::Values(
        TitleCase{"NoListNoSeries", false, false, 0, "KX-3310 Settings Program", "Quellon KX-3310 Settings Program"},
        TitleCase{"NoListSeries", true, false, 0, "KX-3310 Series Settings Program",
                  "Quellon KX-3310 Series Settings Program"},
        TitleCase{"FoundSeries", true, true, 1, "KX-3310 Series Settings Program",
                  "Quellon KX-3310 Series Settings Program"},
        TitleCase{"NotFoundSeries", true, true, 0, "No KX-3310 Series Card Found",
                  "Quellon KX-3310 Series Settings Program"},
        TitleCase{"NotFoundNoSeries", false, true, 0, "No KX-3310 Found", "Quellon KX-3310 Settings Program"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupportWindows, CardNameBServesEverywhereWhenSelected)
{
    // The two names now differ, so any text still built from the first one is caught by the search
    // for it below.
    sup->SetCardNameA(QStringLiteral("KX-AAAA"));
    sup->SetCardNameB(QStringLiteral("KX-BBBB"));
    sup->SetUseCardNameB(true);
    sup->SetbSeries(true);
    UseDriverWithCards(1);
    ListCards({QStringLiteral("one card")});
    sup->BuildSupportWindows();

    const QByteArray help = sup->HelpText();
    EXPECT_TRUE(help.contains("{\\b Quellon KX-BBBB Series Settings Program}"));
    // The hint about the File menu has to be the last paragraph, as the search text runs on to the
    // brace that closes the document.
    EXPECT_TRUE(help.contains("To see a list of KX-BBBB cards installed, click \"Display KX-BBBB Cards Installed\" "
                              "under the File menu.\\par\\par\r\n}"));
    EXPECT_FALSE(help.contains("KX-AAAA"));
    EXPECT_EQ(sup->HeaderLabel()->Caption(), "KX-BBBB Series Settings Program");
    ASSERT_NE(DisplayEntry(), nullptr);
    EXPECT_EQ(DisplayEntry()->Caption(), "Display KX-BBBB Cards Installed");
    ASSERT_NE(sup->PCIForm(), nullptr);
    EXPECT_EQ(sup->PCIForm()->Caption(), "KX-BBBB Cards installed");

    // And the not-found title too.
    auto other = std::make_unique<TForm>(nullptr);
    // This supporter keeps its initial series setting, which is on, so the expected title contains
    // "Series" although nothing here sets it.
    auto* second = new TSetupSupporter(other.get());
    second->SetCardNameA(QStringLiteral("KX-AAAA"));
    second->SetCardNameB(QStringLiteral("KX-BBBB"));
    second->SetUseCardNameB(true);
    UseDriverWithCards(0);
    // With a count of 0 the event is not needed for any text, but it has to be assigned: without
    // one the build lists no cards and uses the normal title.
    second->SetOnGetCardString([](TObject*, std::int32_t) { return QString(); });
    second->BuildSupportWindows();
    EXPECT_EQ(second->HeaderLabel()->Caption(), "No KX-BBBB Series Card Found");
}

TEST_F(SupportWindows, TechSupportTextIsExactAndShowsTwoParagraphs)
{
    sup->BuildSupportWindows();
    // The CallHow text is set into the sentence between "You can call us" and "for any", so it
    // must read well there without a capital or a full stop.
    const QString first = "There are several ways to get technical support. First and fastest is to skim the relevant "
                          "sections of the manual. However, some questions require personal assistance, and Quellon "
                          "stands ready to provide that help. You can call us weekdays 8 to 5 at 555-0100 for any of "
                          "your product questions.";
    const QString second = "In order to provide the best and fastest support possible, we ask that you be at your "
                           "computer when you call, and have the Quellon product manual and Toolvault CD at hand.";
    // Two line breaks in a row separate the paragraphs, and the memo shows them as three lines
    // with an empty one in the middle.
    EXPECT_EQ(sup->TechSupportText(), first + "\r\n\r\n" + second);
    EXPECT_EQ(sup->TechForm()->TechMemo->Lines(), QStringList({first, QString(), second}));
}

// A case goes from the driver's count, through the event's answers, to the lines shown. The asked
// list holds the indexes in the order of the calls, which exposes a repeated or skipped call that
// the shown lines might hide.
struct CardsCase {
    const char* name;
    bool driverPresent;
    std::int32_t count;
    QStringList lines; // the event's answer per index
    QStringList shown;
    std::vector<std::int32_t> asked;
    bool found;
};

class SupportWindowsCards : public SupportWindows, public ::testing::WithParamInterface<CardsCase> {};

TEST_P(SupportWindowsCards, ListShowsNonEmptyCardLinesInIndexOrder)
{
    const CardsCase& c = GetParam();
    if (c.driverPresent)
        UseDriverWithCards(c.count);
    else
        UseMissingDriver();
    ListCards(c.lines);
    sup->BuildSupportWindows();

    ASSERT_NE(sup->PCIForm(), nullptr);
    EXPECT_EQ(sup->PCIForm()->PCIMemo->Lines(), c.shown);
    EXPECT_EQ(asked, c.asked);
    // The title follows the lines that are left and not the driver's count. In OneEmptyString the
    // driver reports 1 card and index 0 is asked, yet the empty answer leads to the not-found
    // title.
    EXPECT_EQ(sup->HeaderLabel()->Caption(), c.found ? "KX-3310 Settings Program" : "No KX-3310 Found");
    EXPECT_TRUE(reports.isEmpty());
}

// A negative count must act like 0, with no call to the event. The most negative value is a case
// of its own because negating it or subtracting one from it would overflow. In EmptyOneSkipped the
// gap at index 1 closes up and index 2 is still asked.
INSTANTIATE_TEST_SUITE_P(
    SupportWindows, SupportWindowsCards,
    ::testing::Values(
        CardsCase{"TwoCards", true, 2, {"KX-3310 at 0x300", "KX-3310 at 0x320"},
                  {"KX-3310 at 0x300", "KX-3310 at 0x320"}, {0, 1}, true},
        CardsCase{"OneEmptyString", true, 1, {""}, {"No Card Found"}, {0}, false},
        CardsCase{"EmptyOneSkipped", true, 3, {"first", "", "third"}, {"first", "third"}, {0, 1, 2}, true},
        CardsCase{"NoCards", true, 0, {}, {"No Card Found"}, {}, false},
        CardsCase{"NegativeCount", true, -5, {}, {"No Card Found"}, {}, false},
        CardsCase{"MostNegativeCount", true, INT32_MIN, {}, {"No Card Found"}, {}, false},
        CardsCase{"NoDriverLibrary", false, 0, {}, {"No Card Found"}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class SupportWindowsAbsurdCount : public SupportWindows, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(SupportWindowsAbsurdCount, IsCutShortInsteadOfFreezing)
{
    UseDriverWithCards(GetParam());
    // With an empty list the event answers "Card 0", "Card 1" and so on, so every index yields a
    // line and nothing but the limit can shorten the list.
    ListCards({});
    // Stop a runaway list at once rather than hang the test.
    const TPCIEvent listing = sup->OnGetCardString();
    sup->SetOnGetCardString([listing](TObject* Sender, std::int32_t i) {
        // The limit is expected to stop the calls well before this index. If it did not, the
        // exception would end the list early instead of letting millions of calls run.
        if (i >= 10'000)
            throw std::runtime_error("the list kept asking");
        return listing(Sender, i);
    });
    ASSERT_NO_THROW(sup->BuildSupportWindows());

    const QStringList shown = sup->PCIForm()->PCIMemo->Lines();
    ASSERT_EQ(shown.size(), TSetupSupporter::MaxListedCards);
    EXPECT_EQ(shown.first(), "Card 0");
    // Indexes start at 0, so the last line carries the limit minus one. No further line tells the
    // user that the list was cut.
    EXPECT_EQ(shown.last(), QStringLiteral("Card %1").arg(TSetupSupporter::MaxListedCards - 1));
    EXPECT_EQ(std::int32_t(asked.size()), TSetupSupporter::MaxListedCards);
    EXPECT_EQ(sup->HeaderLabel()->Caption(), "KX-3310 Settings Program");
}

// The second value is the largest that the count's type can hold, where a loop that compared with
// "less than or equal" would not end.
INSTANTIATE_TEST_SUITE_P(SupportWindows, SupportWindowsAbsurdCount, ::testing::Values(5'000'000, INT32_MAX));

// The event fails at index throwsAt. Lines read before that are kept, and the title depends on
// whether there are any.
struct ThrowingCardCase {
    const char* name;
    std::int32_t throwsAt;
    QStringList shown;
    const char* title;
};

class SupportWindowsThrowingCard : public SupportWindows, public ::testing::WithParamInterface<ThrowingCardCase> {};

// The page's card event fails while the list is read at the first idle moment:
// the failure is reported once, and the build still finishes, so the title is
// set and the help window will open.
TEST_P(SupportWindowsThrowingCard, FailureIsReportedAndTheBuildFinishes)
{
    const ThrowingCardCase& c = GetParam();
    UseDriverWithCards(3);
    sup->SetOnGetCardString([&c](TObject*, std::int32_t i) {
        if (i == c.throwsAt)
            throw std::runtime_error("card cannot be read");
        return QStringLiteral("Card %1").arg(i);
    });
    // Guarded passes an exception that escapes to the exception report, which the fixture
    // collects. The single entry expected below shows that the failure is not reported twice on
    // its way out.
    Guarded([this] { sup->BuildSupportWindows(); }); // as the idle step runs it

    EXPECT_EQ(reports, QStringList{"card cannot be read"});
    ASSERT_NE(sup->PCIForm(), nullptr);
    EXPECT_EQ(sup->PCIForm()->PCIMemo->Lines(), c.shown);
    EXPECT_EQ(sup->HeaderLabel()->Caption(), c.title);
    ASSERT_NE(sup->HelpForm(), nullptr);
    ASSERT_NE(sup->TechForm(), nullptr);
    EXPECT_TRUE(sup->HelpPending());
    EXPECT_TRUE(sup->MessageWindow()->TimerRunning(1));
}

// With a failure at index 1 the memo shows "Card 0" alone, although the driver reports 3 cards:
// reading stops at the failure and index 2 adds nothing. With a failure at index 0 no line is
// left, so the result looks the same as having no card.
INSTANTIATE_TEST_SUITE_P(
    SupportWindows, SupportWindowsThrowingCard,
    ::testing::Values(ThrowingCardCase{"FirstCard", 0, {"No Card Found"}, "No KX-3310 Found"},
                      ThrowingCardCase{"SecondCard", 1, {"Card 0"}, "KX-3310 Settings Program"}),
    [](const auto& info) { return std::string(info.param.name); });

// A driver library that lacks GetNumCards gives no count: no cards, nothing reported.
TEST_F(SupportWindows, DriverWithoutGetNumCardsListsNoCards)
{
    driver_testing::ResetBinding();
    driver_testing::SetLibraryName(CARDLINK_WITHOUT_PATTERN); // the library without GetNumCards
    ListCards({QStringLiteral("never asked")});
    sup->BuildSupportWindows();

    // The library file itself is there, but one without GetNumCards counts as no driver at all,
    // and the function pointer stays null.
    EXPECT_FALSE(DriverLibraryAvailable());
    EXPECT_EQ(GetNumCards, nullptr);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(sup->PCIForm()->PCIMemo->Lines(), QStringList{"No Card Found"});
    EXPECT_EQ(sup->HeaderLabel()->Caption(), "No KX-3310 Found");
    EXPECT_TRUE(reports.isEmpty());
}

// Hostile driver libraries: whatever GetNumCards does short of crashing, the
// build finishes: title, "No Card Found", help window on its timer.
struct HostileDriverCase {
    const char* name;
    const char* library;
    // These are the messages expected in the exception report, in order; an empty list means that
    // the failure stays silent.
    QStringList reported;
};

class SupportWindowsHostileDriver : public SupportWindows, public ::testing::WithParamInterface<HostileDriverCase> {};

TEST_P(SupportWindowsHostileDriver, TheBuildFinishesWithNoCardFound)
{
    const HostileDriverCase& c = GetParam();
    driver_testing::ResetBinding();
    driver_testing::SetLibraryName(c.library);
    ListCards({QStringLiteral("never asked")});
    Guarded([this] { sup->BuildSupportWindows(); }); // as the idle step runs it

    EXPECT_EQ(reports, c.reported);
    // The event was assigned but must not be asked, since there is no valid count to take an index
    // from.
    EXPECT_TRUE(asked.empty());
    ASSERT_NE(sup->PCIForm(), nullptr);
    EXPECT_EQ(sup->PCIForm()->PCIMemo->Lines(), QStringList{"No Card Found"});
    ASSERT_NE(sup->HeaderLabel(), nullptr);
    EXPECT_EQ(sup->HeaderLabel()->Caption(), "No KX-3310 Found");
    ASSERT_NE(sup->TechForm(), nullptr);
    ASSERT_NE(sup->HelpForm(), nullptr);
    EXPECT_TRUE(sup->HelpPending());
    ASSERT_TRUE(sup->MessageWindow()->TimerRunning(1));
    // The timer opens the help window by itself.
    QElapsedTimer t;
    t.start();
    // The wait runs the event loop, without which the timer's message would not be delivered. It
    // ends as soon as the window shows, or after two seconds if it does not.
    while (!sup->HelpForm()->Visible() && t.elapsed() < 2000)
        QTest::qWait(20);
    EXPECT_TRUE(sup->HelpForm()->Visible());
}

// An exception thrown by the driver reaches the report with its own text, while an export that is
// not a function leaves no report. The windows and the title come out the same in both cases.
INSTANTIATE_TEST_SUITE_P(
    SupportWindows, SupportWindowsHostileDriver,
    ::testing::Values(HostileDriverCase{"GetNumCardsThrows", CARDLINK_THROWING, {"card driver failed to count the cards"}},
                      // Refused as if missing: calling it would have jumped into data.
                      HostileDriverCase{"GetNumCardsIsData", CARDLINK_DATA_EXPORT, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// One card is one line: breaks become blanks, control characters and direction
// overrides, embeddings and isolates go, and a line is at most 200 characters
// and an ellipsis.
TEST_F(SupportWindows, EachCardStringShowsAsOneCleanBoundedLine)
{
    const QChar rlo(0x202E), lre(0x202A), pdf(0x202C), rli(0x2067), pdi(0x2069);
    const QString longName = QString(500, QChar('A'));
    struct Case {
        QString given, shown;
    };
    // Each break counts by itself, so a carriage return with a line feed leaves two blanks. U+2028
    // is a line separator and also becomes a blank. Half of a surrogate pair is dropped while a
    // complete pair is kept. The run of 500 letters is cut to 200 plus the ellipsis, 201
    // characters in all. The last text consists of breaks and an override, and comes out empty
    // instead of as a row of blanks.
    const std::vector<Case> cases = {
        {QStringLiteral("KX-3310 #1 serial 4711"), QStringLiteral("KX-3310 #1 serial 4711")},
        {QStringLiteral("KX-3310\r\nslot 2\tbus 1"), QStringLiteral("KX-3310  slot 2 bus 1")},
        {QStringLiteral("bell\x07 nul") + QChar(0) + QStringLiteral("del\x7f c1") + QChar(0x9B) + QStringLiteral("end"),
         QStringLiteral("bell nuldel c1end")},
        {QStringLiteral("evil") + rlo + QStringLiteral("exe.txt"), QStringLiteral("evilexe.txt")},
        {lre + QStringLiteral("a") + pdf + rli + QStringLiteral("b") + pdi + QChar(0x2028) + QStringLiteral("c"),
         QStringLiteral("ab c")},
        {QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral("surrogate ") + QString::fromUcs4(U"\U0001F600"),
         QStringLiteral("lone surrogate ") + QString::fromUcs4(U"\U0001F600")},
        {longName, QString(200, QChar('A')) + QChar(0x2026)},
        {QStringLiteral("\r\n\t") + rlo, QString()}, // nothing left to show: no line
    };
    // The count equals the number of cases, so each given string is asked for once, at its own
    // index.
    UseDriverWithCards(std::int32_t(cases.size()));
    QStringList given;
    for (const Case& c : cases)
        given << c.given;
    ListCards(given);
    sup->BuildSupportWindows();

    QStringList expected;
    for (const Case& c : cases)
        if (!c.shown.isEmpty())
            expected << c.shown;
    // Of the eight cases the last leaves no line, so seven are expected. A break that slipped
    // through would split a card and raise the number.
    EXPECT_EQ(sup->PCIForm()->PCIMemo->Lines(), expected);
    EXPECT_EQ(sup->PCIForm()->PCIMemo->Lines().size(), int(cases.size()) - 1) << "one card, one line";
    EXPECT_TRUE(reports.isEmpty());
}

// Ten cards of 1 MiB each used to hold the window for half a minute in text
// layout; bounded lines build at once.
TEST_F(SupportWindows, HugeCardStringsDoNotHoldTheWindow)
{
    UseDriverWithCards(10);
    // The shift gives 1,048,576 characters for a card, and the same string is returned for all
    // ten.
    const QString huge(1 << 20, QChar('W'));
    sup->SetOnGetCardString([&](TObject*, std::int32_t) { return huge; });
    QElapsedTimer t;
    t.start();
    sup->BuildSupportWindows();
    // Painting is forced inside the measured time because text layout may otherwise be put off
    // until the window is drawn, and its cost would be missed.
    sup->PCIForm()->Handle()->grab(); // lays the text out and paints it
    EXPECT_LT(t.elapsed(), 2000);
    const QStringList shown = sup->PCIForm()->PCIMemo->Lines();
    ASSERT_EQ(shown.size(), 10);
    for (const QString& line : shown)
        EXPECT_EQ(line.size(), 201);
}

TEST_F(SupportWindows, CardsEntryGoesFirstIntoFileAndReopensTheWindow)
{
    UseDriverWithCards(1);
    ListCards({QStringLiteral("card")});
    sup->BuildSupportWindows();

    ASSERT_EQ(file->Count(), 2);
    // The entry must stand before the Exit item that was already there, so it is inserted at
    // position 0 and not appended.
    TMenuItem* entry = file->Items(0);
    EXPECT_EQ(entry, DisplayEntry());
    EXPECT_EQ(entry->Name(), "DisplayPCI");
    EXPECT_EQ(entry->Caption(), "Display KX-3310 Cards Installed");
    EXPECT_EQ(file->Items(1)->Caption(), "E&xit");
    // The Qt menu keeps its own list of actions, and its order is checked too, since that is the
    // order the user sees.
    EXPECT_EQ(file->Action()->menu<QMenu*>()->actions().first()->text(), "Display KX-3310 Cards Installed");

    TPCIForm* pci = sup->PCIForm();
    EXPECT_TRUE(pci->Visible());
    // The build has already opened the window, so it is hidden first; otherwise the click on the
    // entry would prove nothing.
    pci->Hide();
    entry->Click();
    EXPECT_TRUE(pci->Visible());
}

TEST_F(SupportWindows, FileWithoutAmpersandOrNoMenuGetsNoEntryButTheRestIsBuilt)
{
    // The caption is compared with its ampersand, so this menu is not recognised. Just the entry
    // is lost, and the cards window is still made.
    file->SetCaption(QStringLiteral("File"));
    UseDriverWithCards(1);
    ListCards({QStringLiteral("card")});
    sup->BuildSupportWindows();
    EXPECT_EQ(DisplayEntry(), nullptr);
    EXPECT_EQ(file->Count(), 1);
    EXPECT_NE(sup->PCIForm(), nullptr);

    // This form has no menu at all, so the search for the File menu has to cope with a missing one
    // and let the build go on.
    auto bare = std::make_unique<TForm>(nullptr);
    auto* second = new TSetupSupporter(bare.get());
    second->SetOnGetCardString([](TObject*, std::int32_t) { return QStringLiteral("card"); });
    second->BuildSupportWindows();
    EXPECT_NE(second->PCIForm(), nullptr);
    EXPECT_NE(second->HelpForm(), nullptr);
    EXPECT_TRUE(reports.isEmpty());
}

// The expected sizes fit a scale of the screen's width divided by 800, but not below 1, applied to
// 305 by 138. A width of 1920 gives 2.4, hence 732 by 331 (from 331.2). A width of 640 would give
// 0.8 and stays at 1. The screen's height plays no part in these rows.
struct ScreenCase {
    int screenW, screenH, clientW, clientH;
};

class SupportWindowsScreen : public SupportWindows, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SupportWindowsScreen, HelpWindowScalesToTheScreenAndItsControlsFollow)
{
    const ScreenCase& c = GetParam();
    // This replaces the size set by the fixture and has to come before the build, which works out
    // the scale.
    Screen::SetSize(QSize(c.screenW, c.screenH));
    sup->BuildSupportWindows();

    THelpForm* help = sup->HelpForm();
    EXPECT_EQ(QSize(help->ClientWidth(), help->ClientHeight()), QSize(c.clientW, c.clientH));
    // The text grows with the window; Start keeps its bottom gap and stays centred.
    EXPECT_EQ(help->HelpRich->BoundsRect(), QRect(0, 24, c.clientW, c.clientH - 24 - 41));
    // The button is 25 high and keeps 8 pixels below it. With another 8 above, that makes the 41
    // pixels taken off the text's height. In a window 138 high its top is at 105.
    EXPECT_EQ(help->StartButton->Top(), c.clientH - 8 - 25);
    const int centre = help->StartButton->Left() + help->StartButton->Width() / 2;
    // Anchoring works in whole pixels, so the centre may drift by a pixel or two.
    EXPECT_NEAR(centre, c.clientW / 2, 2);
    EXPECT_EQ(help->HelpLabel->BoundsRect().topLeft(), QPoint(0, 0));
    EXPECT_EQ(help->HelpLabel->Width(), c.clientW);
}

// At a width of 1200 the scale is 1.5 and 305 becomes 457.5, which goes up to the even 458.
// Together with the row for 1000 this shows ties going to the even number in both directions.
INSTANTIATE_TEST_SUITE_P(SupportWindows, SupportWindowsScreen,
                         ::testing::Values(ScreenCase{640, 480, 305, 138}, ScreenCase{1024, 768, 390, 177},
                                           ScreenCase{1920, 1080, 732, 331}, ScreenCase{1200, 675, 458, 207},
                                           // s = 1.25: 172.5 goes down to the even 172.
                                           ScreenCase{1000, 768, 381, 172}),
                         [](const auto& info) {
                             return std::to_string(info.param.screenW) + "x" + std::to_string(info.param.screenH);
                         });

TEST_F(SupportWindows, HelpWindowLayoutAndLooks)
{
    sup->BuildSupportWindows();
    THelpForm* help = sup->HelpForm();
    EXPECT_EQ(help->Name(), "HelpForm");
    EXPECT_EQ(help->Caption(), "Instructions for Settings utility");
    EXPECT_EQ(help->FormStyle(), fsStayOnTop);
    EXPECT_EQ(help->HelpLabel->Caption(), "How to use this program");
    EXPECT_EQ(help->HelpLabel->Font().family(), "Verdana");
    EXPECT_EQ(help->HelpLabel->Font().pointSize(), 12);
    EXPECT_TRUE(help->HelpLabel->Font().bold());
    EXPECT_EQ(help->StartButton->BoundsRect(), QRect(66, 105, 173, 25));
    EXPECT_EQ(help->StartButton->Caption(), "Start");
    // The button answers to both Enter and Escape, so either key closes the help and starts the
    // walk over the board.
    EXPECT_TRUE(help->StartButton->Default());
    EXPECT_TRUE(help->StartButton->Cancel());
    // The lower tab position puts the button ahead of the text, which would otherwise come first
    // in the keyboard order.
    EXPECT_LT(help->StartButton->TabOrder(), help->HelpRich->TabOrder());
    EXPECT_TRUE(help->HelpRich->Editor()->isReadOnly());
    EXPECT_EQ(help->HelpRich->Editor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(help->HelpRich->Editor()->palette().color(QPalette::Base), QColor(221, 221, 221));
    // The reader starts at the heading, not where loading left the cursor.
    EXPECT_EQ(help->HelpRich->Editor()->textCursor().position(), 0);
}

TEST_F(SupportWindows, TechWindowFitsCentresItsButtonAndClosesByButtonOrEscape)
{
    sup->BuildSupportWindows();
    TTechForm* tech = sup->TechForm();
    EXPECT_EQ(tech->Caption(), "Technical Support");
    EXPECT_EQ(tech->FormStyle(), fsStayOnTop);
    EXPECT_EQ(QSize(tech->ClientWidth(), tech->ClientHeight()), QSize(305, 122));
    EXPECT_EQ(tech->TechMemo->BoundsRect(), QRect(0, 0, 305, 89));
    // The button is centred: 305 less 73 leaves 232, half of which is 116. Below the memo's 89
    // pixels come a gap of 8 and the button's 25, which fills the height of 122.
    EXPECT_EQ(tech->CloseButton->BoundsRect(), QRect(116, 97, 73, 25));
    EXPECT_EQ(tech->CloseButton->Caption(), "Close");
    EXPECT_LT(tech->CloseButton->TabOrder(), tech->TechMemo->TabOrder());

    // The window grows by 100 across and 50 down. The memo takes up both, and the button moves
    // down from 97 to 147 while staying centred within a pixel.
    tech->SetClientSize(405, 172);
    EXPECT_EQ(tech->TechMemo->BoundsRect(), QRect(0, 0, 405, 139));
    EXPECT_EQ(tech->CloseButton->Top(), 147);
    EXPECT_NEAR(tech->CloseButton->Left() + 73 / 2, 405 / 2, 1);

    tech->Show();
    QTest::mouseClick(tech->CloseButton->Handle(), Qt::LeftButton);
    EXPECT_FALSE(tech->Visible());
    tech->Show();
    // The key goes to the form and not to the button, so the form itself has to pass Escape on to
    // whatever closes it.
    QTest::keyClick(tech->Handle(), Qt::Key_Escape);
    EXPECT_FALSE(tech->Visible());
}

TEST_F(SupportWindows, CardsWindowFitsWithItsButtonLeftWhereTheFirstWidthPutIt)
{
    UseDriverWithCards(1);
    ListCards({QStringLiteral("card")});
    sup->BuildSupportWindows();
    TPCIForm* pci = sup->PCIForm();
    EXPECT_EQ(pci->Name(), "PCIForm");
    EXPECT_EQ(pci->FormStyle(), fsStayOnTop);
    EXPECT_EQ(QSize(pci->ClientWidth(), pci->ClientHeight()), QSize(305, 122));
    EXPECT_EQ(pci->PCIMemo->BoundsRect(), QRect(0, 0, 305, 89));
    // The left edge is 115 here, one pixel short of the centred 116 in the technical support
    // window, although both windows have the same final width.
    EXPECT_EQ(pci->CloseButton->BoundsRect(), QRect(115, 97, 73, 25));
    // Neither the left nor the right side is anchored, just the bottom, whereas the memo is tied
    // to all four edges.
    EXPECT_EQ(pci->CloseButton->Anchors(), akBottom);
    EXPECT_EQ(pci->PCIMemo->Anchors(), akAll);

    // No call to Show is needed before the key, because the build leaves the cards window open,
    // unlike the help and technical support windows.
    QTest::keyClick(pci->Handle(), Qt::Key_Escape);
    EXPECT_FALSE(pci->Visible());
    pci->Show();
    QTest::mouseClick(pci->CloseButton->Handle(), Qt::LeftButton);
    EXPECT_FALSE(pci->Visible());
}

// The walk starts at the first board image among the main window's children:
// its First circle's popup ends up open and pinned; a later board is left alone.
class SupportWindowsWalk : public SupportWindows, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(SupportWindowsWalk, StartKeyHidesHelpAndStartsTheWalkOnTheFirstBoard)
{
    // A panel that is not a board is the first child, so the search has to pass over other
    // controls instead of taking whatever comes first.
    auto* plain = new TCustomPanel(main.get());
    plain->SetParent(main.get());
    // Makes a board holding one circle and names that circle as its First, which is where the walk
    // begins. The circle is returned because its popup and pin show whether the walk came this
    // way.
    auto makeBoard = [this](int left) {
        auto* board = new TBoardImage(main.get());
        board->SetParent(main.get());
        board->SetBounds(left, 40, 200, 200);
        auto* circle = new TBoardHighlight(main.get());
        circle->SetParent(board);
        circle->SetBounds(20, 20, 40, 40);
        circle->SetTitle(QStringLiteral("Spot"));
        board->SetFirst(circle);
        return circle;
    };
    TBoardHighlight* first = makeBoard(10);
    TBoardHighlight* later = makeBoard(300);
    sup->BuildSupportWindows();

    THelpForm* help = sup->HelpForm();
    help->Show();
    // The key is sent to the help window. Return and Escape are both meant to press Start, so the
    // outcome below is the same for the two.
    QTest::keyClick(help->Handle(), GetParam());

    EXPECT_FALSE(help->Visible());
    ASSERT_NE(first->Popup(), nullptr);
    EXPECT_TRUE(first->Popup()->Visible());
    EXPECT_TRUE(first->Pinned());
    // A circle has no popup before it is opened, so null shows that the second board was not
    // touched, not merely that its popup is hidden.
    EXPECT_EQ(later->Popup(), nullptr);
    EXPECT_TRUE(reports.isEmpty()) << reports.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(SupportWindows, SupportWindowsWalk, ::testing::Values(Qt::Key_Return, Qt::Key_Escape));

TEST_F(SupportWindows, StartWithoutBoardImageOnlyHidesHelp)
{
    // The form has a child, so the search runs through a real list and ends without a board, a
    // case in which Start must still hide the help and raise no error.
    auto* plain = new TCustomPanel(main.get());
    plain->SetParent(main.get());
    sup->BuildSupportWindows();
    THelpForm* help = sup->HelpForm();
    help->Show();
    QTest::mouseClick(help->StartButton->Handle(), Qt::LeftButton);
    EXPECT_FALSE(help->Visible());
    EXPECT_TRUE(reports.isEmpty());
}

} // namespace
