// An exception that escapes a handler called from Qt is reported with its message
// and the program carries on with the next event.
#include "KitTestSupport.h"

#include "kit/controls/Button.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/Menus.h"
#include "kit/kernel/MessageWindow.h"

#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Drives handlers that throw through real Qt events and compares what lands in `reports` with the
// text thrown. FailOnce supplies the handler and counts its runs in `calls`, which lives in the
// fixture. The parameterised test takes an Entry, lets its wire function attach the handler before
// the form is shown, then fires the returned trigger twice: the first run throws, the second must
// get through. The last test calls Guarded directly to exercise the report function itself.
class ExceptionGuardTest : public ApplicationTest {
public:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(100, 100, 300, 200);
    }
    void TearDown() override
    {
        delete form;
        ApplicationTest::TearDown();
    }

    // A handler that fails on its first call only.
    std::function<void()> FailOnce(const char* message)
    {
        // The count is kept in the fixture, so copies of this handler share one failure between
        // them. Only the pointer to the message is held, so the text must outlive the handler.
        return [this, message] {
            // The increment happens before the throw, so the failed call is counted too and the
            // next one passes.
            if (calls++ == 0)
                throw std::runtime_error(message);
        };
    }

    TForm* form = nullptr;
    int calls = 0;
};

TEST_F(ExceptionGuardTest, ButtonHandlerThatThrowsIsReportedAndTheNextClickStillWorks)
{
    auto* button = new TButton(form);
    button->SetParent(form);
    auto handler = FailOnce("Card not found");
    button->OnClick = [&](TObject*) { handler(); };
    ShowAndWait(form);

    QTest::mouseClick(button->Handle(), Qt::LeftButton);
    EXPECT_EQ(reports, QStringList({"Card not found"}));
    QTest::mouseClick(button->Handle(), Qt::LeftButton);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(reports.size(), 1);
}

// Every way Qt calls into our handlers: each must report and carry on.
struct Entry {
    const char* name;
    // Wires `handler` to the entry and returns how to trigger it.
    std::function<std::function<void()>(ExceptionGuardTest&, std::function<void()> handler)> wire;
};

class GuardedEntryTest : public ExceptionGuardTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(GuardedEntryTest, ReportsTheMessageAndCarriesOn)
{
    const Entry& e = GetParam();
    auto trigger = e.wire(*this, FailOnce(e.name));
    ShowAndWait(form);
    // Showing the form may already have run the handler, as painting does, and used up its one
    // failure. Zeroing the count arms it again, and clearing the reports drops what showing
    // produced.
    calls = 0;
    reports.clear();

    trigger();
    EXPECT_EQ(reports, QStringList({QString::fromUtf8(e.name)}));
    // One trigger can run the handler several times, as a timer does, so the test asks for growth
    // from this count and not for an exact number.
    const int before = calls;
    ASSERT_GE(before, 1);
    trigger();
    EXPECT_GT(calls, before) << "the program did not carry on";
    EXPECT_EQ(reports.size(), 1);
}

const Entry entries[] = {
    {"windowless click",
     [](ExceptionGuardTest& t, std::function<void()> h) -> std::function<void()> {
         auto* c = new ProbeControl(t.form, t.form, "A", QRect(10, 10, 40, 40), clGray);
         c->OnClick = [h](TObject*) { h(); };
         // The click goes to the client widget at (20, 20), inside the control's square that
         // starts at (10, 10) and is 40 wide.
         return [&t] { QTest::mouseClick(t.form->ClientWidget(), Qt::LeftButton, {}, QPoint(20, 20)); };
     }},
    {"windowless paint",
     [](ExceptionGuardTest& t, std::function<void()> h) -> std::function<void()> {
         auto* c = new ProbeControl(t.form, t.form, "A", QRect(10, 10, 40, 40), clGray);
         c->OnPaint = [h](TCanvas&) { h(); };
         // repaint() paints before it returns, whereas update() would only queue the paint.
         return [&t] { t.form->ClientWidget()->repaint(); };
     }},
    {"menu item",
     [](ExceptionGuardTest& t, std::function<void()> h) -> std::function<void()> {
         auto* menu = new TMainMenu(t.form);
         auto* item = new TMenuItem(t.form);
         menu->Items()->Add(item);
         auto* sub = new TMenuItem(t.form);
         item->Add(sub);
         sub->OnClick = [h](TObject*) { h(); };
         t.form->SetMenu(menu);
         return [sub] { sub->Action()->trigger(); };
     }},
    {"list change",
     [](ExceptionGuardTest& t, std::function<void()> h) -> std::function<void()> {
         auto* combo = new TComboBox(t.form);
         combo->SetParent(t.form);
         combo->SetItems({"a", "b"});
         combo->OnChange = [h](TObject*) { h(); };
         return [combo] { QTest::keyClick(combo->Handle()->findChild<QLineEdit*>(), Qt::Key_X); };
     }},
    {"form close",
     [](ExceptionGuardTest& t, std::function<void()> h) -> std::function<void()> {
         t.form->OnClose = [h](TObject*, TCloseAction& action) {
             // Set before the handler runs, because nothing after a throw is executed. Refusing
             // the close keeps the form there for the second trigger.
             action = caNone;
             h();
         };
         return [&t] { t.form->Handle()->close(); };
     }},
    {"dialog key",
     [](ExceptionGuardTest& t, std::function<void()> h) -> std::function<void()> {
         auto* button = new TButton(t.form);
         button->SetParent(t.form);
         button->SetDefault(true);
         button->OnClick = [h](TObject*) { h(); };
         return [&t] { QTest::keyClick(t.form->Handle(), Qt::Key_Return); };
     }},
    {"timer",
     [](ExceptionGuardTest&, std::function<void()> h) -> std::function<void()> {
         // Shared ownership keeps the window alive as long as the trigger, and lets the lambda be
         // copied, which std::function requires.
         auto window = std::make_shared<TMessageWindow>([h](TMessage&) { h(); });
         return [window] {
             // A failed ASSERT here returns from this lambda only, not from the test.
             ASSERT_TRUE(window->SetTimer(1, 1));
             QEventLoop loop;
             QTimer::singleShot(30, &loop, &QEventLoop::quit);
             loop.exec();
             window->KillTimer(1);
         };
     }},
    {"idle",
     [](ExceptionGuardTest& t, std::function<void()> h) -> std::function<void()> {
         t.app->SetMainForm(t.form);
         t.app->OnIdle = [h](TObject*, bool&) { h(); };
         return [] {
             QEventLoop loop;
             QTimer::singleShot(30, &loop, &QEventLoop::quit);
             loop.exec();
         };
     }},
};

INSTANTIATE_TEST_SUITE_P(Entries, GuardedEntryTest, ::testing::ValuesIn(entries),
                         [](const auto& info) {
                             // Test names may not contain spaces, so "menu item" becomes
                             // "menu_item".
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST_F(ExceptionGuardTest, AnyThrownValueIsReportedAndTheReportIsReplaceable)
{
    // An int carries no message, so the test only asks that the report is not empty.
    Guarded([] { throw 42; });
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports[0].isEmpty());

    // A report that fails itself must not escape either.
    ExceptionReport mine = SetExceptionReport([](const QString&) { throw std::logic_error("report failed"); });
    EXPECT_NO_THROW(Guarded([] { throw std::runtime_error("x"); }));
    QStringList second;
    SetExceptionReport([&](const QString& m) { second << m; });
    Guarded([] { throw std::runtime_error("second"); });
    EXPECT_EQ(second, QStringList({"second"}));
    // The lambda being replaced refers to the local `second`, so it must not stay installed after
    // this test. "back" then lands at index 1, right behind the report for 42, which shows that
    // "x" and "second" never reached this list.
    SetExceptionReport(mine);
    Guarded([] { throw std::runtime_error("back"); });
    EXPECT_EQ(reports.value(1), "back");
}

} // namespace
