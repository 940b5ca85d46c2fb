// Faults put into the running page: a handler that throws, a help timer the
// system refuses. Each is reported through the exception report and the page
// carries on: the next user action does what it always does.
#include "PageFixture.h"
#include "support/RefusedTimers.h"

#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/Label.h"
#include "kit/controls/Menus.h"
#include "kit/kernel/MessageWindow.h"
#include "kit/controls/RadioButton.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {
void RunLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void ClickJumper(TThreeJumper* jumper)
{
    QTest::mouseClick(jumper->Parent()->ClientWidget(), Qt::LeftButton, {}, jumper->BoundsRect().center());
}

void ClickRadio(TRadioButton* r) { QTest::mouseClick(r->Handle(), Qt::LeftButton, {}, QPoint(8, r->Height() / 2)); }

void ChooseFromList(TComboBox* c, int index)
{
    auto* combo = static_cast<QComboBox*>(c->Handle());
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
    QApplication::processEvents();
}

int TableIndex(TJumperState range, TJumperState polarity)
{
    return (range == jsRight ? 0 : range == jsLeft ? 1 : 2) + (polarity == jsRight ? 0 : 3);
}
} // namespace

class InjectedFaults : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ShowMainForm();
        ASSERT_NE(OpenPinned(form->RSettingsHighlight), nullptr);
        ASSERT_NE(OpenPinned(form->PowerHighlight), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->RSettingsHighlight->Popup()->Handle()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->PowerHighlight->Popup()->Handle()));
    }

    void TearDown() override
    {
        RefuseWindowTimers(false);
        PageFixture::TearDown();
    }

    void ExpectAgreement()
    {
        EXPECT_EQ(form->ComboBox1->ItemIndex(),
                  TableIndex(form->RangeJumper->JumperState(), form->PolarityJumper->JumperState()));
        EXPECT_EQ(form->BusPowerJumper->JumperState() == jsRight, form->BusPowerRadio->Checked());
    }
};

// Each case spoils one event and raises it with a real click or menu choice;
// the two radio buttons share a handler, so each is spoiled on its own button.
struct ThrowingHandler {
    const char* name;
    // The event to spoil, and the user action that raises it.
    std::function<TNotifyEvent&(TMainForm*)> event;
    std::function<void(TMainForm*)> action;
};

void PrintTo(const ThrowingHandler& h, std::ostream* os) { *os << h.name; }

class ThrowingPageHandler : public InjectedFaults, public ::testing::WithParamInterface<ThrowingHandler> {};

// The handler throws on the first action: reported once, nothing else is
// disturbed. With the handler back, the same action works and the page agrees
// with itself again.
TEST_P(ThrowingPageHandler, IsReportedAndThePageCarriesOn)
{
    const ThrowingHandler& h = GetParam();
    TNotifyEvent& event = h.event(form);
    const TNotifyEvent original = event;
    ASSERT_TRUE(original);
    event = [](TObject*) { throw std::runtime_error("handler failed"); };

    h.action(form);
    QApplication::processEvents();
    EXPECT_EQ(reports, QStringList{"handler failed"});

    event = original;
    reports.clear();
    h.action(form);
    QApplication::processEvents();
    h.action(form);
    QApplication::processEvents();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(" | ").toStdString();
    ExpectAgreement();

    // Elsewhere the page still answers: the list sets both jumpers.
    ChooseFromList(form->ComboBox1, 3);
    EXPECT_EQ(form->RangeJumper->JumperState(), jsRight);
    EXPECT_EQ(form->PolarityJumper->JumperState(), jsLeft);
    EXPECT_TRUE(reports.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ThrowingPageHandler,
    ::testing::Values(
        ThrowingHandler{"ComboBox1Change", [](TMainForm* f) -> TNotifyEvent& { return f->ComboBox1->OnChange; },
                        [](TMainForm* f) { ChooseFromList(f->ComboBox1, 0); }},
        ThrowingHandler{"RangeJumperClick", [](TMainForm* f) -> TNotifyEvent& { return f->RangeJumper->OnClick; },
                        [](TMainForm* f) { ClickJumper(f->RangeJumper); }},
        ThrowingHandler{"PolarityJumperClick",
                        [](TMainForm* f) -> TNotifyEvent& { return f->PolarityJumper->OnClick; },
                        [](TMainForm* f) { ClickJumper(f->PolarityJumper); }},
        ThrowingHandler{"BusPowerJumperClick",
                        [](TMainForm* f) -> TNotifyEvent& { return f->BusPowerJumper->OnClick; },
                        [](TMainForm* f) { ClickJumper(f->BusPowerJumper); }},
        ThrowingHandler{"ExtPowerRadioClick", [](TMainForm* f) -> TNotifyEvent& { return f->ExtPowerRadio->OnClick; },
                        [](TMainForm* f) {
                            ClickRadio(f->BusPowerRadio);
                            ClickRadio(f->ExtPowerRadio);
                        }},
        ThrowingHandler{"BusPowerRadioClick", [](TMainForm* f) -> TNotifyEvent& { return f->BusPowerRadio->OnClick; },
                        [](TMainForm* f) {
                            ClickRadio(f->ExtPowerRadio);
                            ClickRadio(f->BusPowerRadio);
                        }},
        ThrowingHandler{"Howtousethisprogram1Click",
                        [](TMainForm* f) -> TNotifyEvent& { return f->Howtousethisprogram1->OnClick; },
                        [](TMainForm* f) { f->Howtousethisprogram1->Action()->trigger(); }},
        ThrowingHandler{"TechnicalSupport1Click",
                        [](TMainForm* f) -> TNotifyEvent& { return f->TechnicalSupport1->OnClick; },
                        [](TMainForm* f) { f->TechnicalSupport1->Action()->trigger(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// At start the system refuses the help timer: the build reports it, the help
// window stays closed, and everything else the program does still works.
TEST_F(InjectedFaults, RefusedHelpTimerIsReportedAndTheRestWorks)
{
    // A fresh program, with no timers left when the build asks for one.
    app.reset();
    RefuseWindowTimers(true);
    app = std::make_unique<TApplication>();
    form = new TMainForm(app.get());
    ShowMainForm();
    RunLoopFor(400);

    EXPECT_EQ(reports, QStringList{"Not enough timers available"});
    TSetupSupporter* sup = form->SetSup;
    ASSERT_NE(sup->HelpForm(), nullptr);
    ASSERT_NE(sup->TechForm(), nullptr);
    EXPECT_FALSE(sup->HelpForm()->Visible());
    EXPECT_EQ(sup->HeaderLabel()->Caption(), "KX-3310 Settings Program");
    reports.clear();

    // Hovering opens a popup, clicking pins it, the jumpers and the list agree.
    Screen::SetCursorPos(form->PowerHighlight->ClientToScreen(QPoint(20, 28)));
    RunLoopFor(20);
    ASSERT_NE(form->PowerHighlight->Popup(), nullptr);
    EXPECT_TRUE(form->PowerHighlight->Popup()->Visible());
    ASSERT_NE(OpenPinned(form->RSettingsHighlight), nullptr);
    ClickJumper(form->RangeJumper);
    ExpectAgreement();

    // The menu commands still show their windows.
    form->Howtousethisprogram1->Action()->trigger();
    EXPECT_TRUE(sup->HelpForm()->Visible());
    form->TechnicalSupport1->Action()->trigger();
    EXPECT_TRUE(sup->TechForm()->Visible());
    EXPECT_TRUE(reports.isEmpty()) << reports.join(" | ").toStdString();
}
