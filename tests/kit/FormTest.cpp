// Forms: outer size against client size, closing, window flags, dialog keys and
// activation.
#include "KitTestSupport.h"
#include "TestPlatform.h"

#include "kit/controls/Button.h"
#include "kit/controls/Menus.h"

#include <QBackingStore>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

namespace {

class FormTest : public ApplicationTest {
protected:
    void TearDown() override
    {
        delete second;
        second = nullptr;
        delete form;
        form = nullptr;
        ApplicationTest::TearDown();
    }

    TMainMenu* AddMenu(TForm* f)
    {
        auto* menu = new TMainMenu(f);
        auto* file = new TMenuItem(f);
        file->SetCaption("&File");
        menu->Items()->Add(file);
        f->SetMenu(menu);
        return menu;
    }

    // What the window system puts around the window (no menu bar).
    static QSize FrameOf(TForm* f)
    {
        return OuterOnScreen(f->Handle()).size() - f->Handle()->geometry().size();
    }

    QStringList journal;
    Logging<TForm>* form = new Logging<TForm>(nullptr, "Form", &journal);
    Logging<TForm>* second = nullptr;
};

TEST_F(FormTest, ClientAreaIsTheOuterSizeLessFrameAndMenuBar)
{
    TMainMenu* menu = AddMenu(form);
    form->SetBounds(40, 50, 400, 300);
    // Before showing, the frame is not known yet, but the menu bar is: it
    // takes the height it will have once laid out.
    second = new Logging<TForm>(nullptr, "NoMenu", &journal);
    second->SetBounds(40, 50, 400, 300);
    EXPECT_EQ(form->ClientWidth(), second->ClientWidth());
    const int barBeforeShown = second->ClientHeight() - form->ClientHeight();
    EXPECT_GE(barBeforeShown, menu->Bar()->sizeHint().height());

    ShowAndWait(form);
    EXPECT_EQ(barBeforeShown, menu->Bar()->height());
    const QSize frame = FrameOf(form);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 300);
    EXPECT_EQ(form->ClientWidth(), 400 - frame.width());
    EXPECT_EQ(form->ClientHeight(), 300 - frame.height() - menu->Bar()->height());
    // The client area the program computes is the one the children really get.
    EXPECT_EQ(form->ClientWidget()->size(), QSize(form->ClientWidth(), form->ClientHeight()));
}

TEST_F(FormTest, SetClientSizeGivesExactlyThatClientArea)
{
    // The Windows style keeps a line free below the menu bar, beyond the
    // bar's size hint: asked for before the window is shown, the client area
    // must count it.
    const std::unique_ptr<QStyle> windowsStyle(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_TRUE(windowsStyle);
    struct Case {
        bool menu;
        bool shown;
        QStyle* barStyle;
    } cases[] = {{false, false, nullptr}, {true, false, nullptr}, {false, true, nullptr}, {true, true, nullptr},
                 {true, false, windowsStyle.get()}, {true, true, windowsStyle.get()}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << k.menu << " shown " << k.shown << " Windows style "
                                        << (k.barStyle != nullptr));
        delete form;
        form = new Logging<TForm>(nullptr, "Form", &journal);
        form->SetBounds(40, 50, 200, 150);
        if (k.menu) {
            TMainMenu* menu = AddMenu(form);
            if (k.barStyle)
                menu->Bar()->setStyle(k.barStyle);
        }
        if (k.shown)
            ShowAndWait(form);

        form->SetClientSize(321, 207);
        QCoreApplication::processEvents();

        EXPECT_EQ(form->ClientWidth(), 321);
        EXPECT_EQ(form->ClientHeight(), 207);
        if (!k.shown)
            ShowAndWait(form);
        EXPECT_EQ(form->ClientWidget()->size(), QSize(321, 207));
        EXPECT_EQ(form->ClientWidth(), 321);
        EXPECT_EQ(form->ClientHeight(), 207);
    }
}

TEST_F(FormTest, ClosingAnotherFormRunsOnCloseAndHidesIt)
{
    app->SetMainForm(form);
    second = new Logging<TForm>(nullptr, "Second", &journal);
    ShowAndWait(form);
    ShowAndWait(second);
    QList<TCloseAction> seen;
    TCloseAction answer = caHide;
    second->OnClose = [&](TObject* sender, TCloseAction& action) {
        EXPECT_EQ(sender, second);
        seen << action;
        action = answer;
    };

    answer = caNone; // refused: stays
    second->Close();
    EXPECT_TRUE(second->Handle()->isVisible());

    answer = caHide;
    second->Handle()->close(); // the caption button
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QList<TCloseAction>({caHide, caHide}));
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(second->Handle()->isVisible());
    EXPECT_FALSE(app->Terminated());
    EXPECT_TRUE(form->Handle()->isVisible());

    ShowAndWait(second); // and it can come back
    EXPECT_TRUE(second->Visible());
}

TEST_F(FormTest, ClosingTheMainFormTerminatesTheApplication)
{
    struct Case {
        const char* how;
        std::function<void(TForm*)> close;
    } cases[] = {
        {"Close", [](TForm* f) { f->Close(); }},
        {"caption button", [](TForm* f) { f->Handle()->close(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.how);
        TearDown();
        SetUp();
        form = new Logging<TForm>(nullptr, "Form", &journal);
        app->SetMainForm(form);
        ShowAndWait(form);
        int closes = 0;
        form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };

        k.close(form);

        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(app->Terminated());
    }
}

// The program ends even while other windows are shown; each of them would
// only hide if asked to close.
TEST_F(FormTest, ClosingTheMainFormEndsTheRunningProgramWhileOtherWindowsAreShown)
{
    delete form;
    form = new Logging<TForm>(nullptr, "Form", &journal);
    app->SetMainForm(form);
    // Qt stops asking at the first window that refuses to close, so with two
    // of them one would still be showing and would keep the program alive.
    auto help = std::make_unique<TForm>(nullptr);
    auto popup = std::make_unique<TForm>(nullptr);
    ShowAndWait(help.get());
    ShowAndWait(popup.get());
    bool timedOut = false;
    QTimer::singleShot(0, [this] { form->Close(); });
    // Owned here, so that it cannot fire into a later test once this one is over.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(3000);

    app->Run();

    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(app->Terminated());
    EXPECT_FALSE(form->Handle()->isVisible());
}

// A destroyed form leaves no widget of its own, window or client area, in the
// lookup: a later widget at the same address would otherwise be taken for it.
TEST_F(FormTest, DestroyedFormLeavesNothingInTheWidgetLookup)
{
    const int before = TWinControl::RegisteredWidgetCount();
    auto* doomed = new TForm(nullptr);
    ShowAndWait(doomed);
    EXPECT_EQ(TWinControl::FromWidget(doomed->ClientWidget()), doomed);
    EXPECT_EQ(TWinControl::RegisteredWidgetCount(), before + 2);
    delete doomed;
    EXPECT_EQ(TWinControl::RegisteredWidgetCount(), before);
}

// A window about to be shown first lets those on screen repaint what they
// were asked to: a lit circle is drawn before its popup appears.
TEST_F(FormTest, PendingRepaintsOfShownWindowsAreDoneBeforeAnotherWindowShows)
{
    form->SetBounds(10, 10, 200, 150);
    QStringList painted;
    auto* spot = new ProbeControl(form, form, "Spot", QRect(10, 10, 30, 30), clGray);
    spot->OnPaint = [&](TCanvas&) { painted << QStringLiteral("spot"); };
    ShowAndWait(form);
    second = new Logging<TForm>(nullptr, "Second", &journal);
    second->SetBounds(300, 10, 120, 80);

    painted.clear();
    spot->Invalidate();
    second->Show(); // no event loop in between
    EXPECT_EQ(painted, QStringList({"spot"}));
    EXPECT_TRUE(second->Handle()->isVisible());
}

// A hidden form is not the active window: hiding the active form tells the
// page once, and an activation that arrives for a hidden form is not passed on.
TEST_F(FormTest, HiddenFormIsNeverActive)
{
    second = new Logging<TForm>(nullptr, "Second", &journal);
    second->SetBounds(400, 100, 200, 150);
    ShowAndWait(form);
    ShowAndWait(second);
    ASSERT_TRUE(QTest::qWaitForWindowActive(second->Handle()));
    journal.clear();

    second->Hide();
    QTest::qWait(50);
    EXPECT_EQ(journal.filter("activate Second"), QStringList({"activate Second 0 0"}));

    journal.clear();
    QEvent late(QEvent::WindowActivate);
    QApplication::sendEvent(second->Handle(), &late);
    EXPECT_EQ(journal.filter("activate Second"), QStringList());

    // The manager's activation came as the window went, and Qt still counts
    // the hidden window the active one: shown again, no activation will come,
    // so the page hears of it as the window is shown.
    QApplication::setActiveWindow(second->Handle());
    ASSERT_TRUE(second->Handle()->isActiveWindow());
    EXPECT_EQ(journal.filter("activate Second"), QStringList());
    second->Show();
    EXPECT_TRUE(second->Active());
    EXPECT_EQ(journal.filter("activate Second"), QStringList({"activate Second 1 0"}));
}

// A hidden form keeps no pixels (a popup the manager maximised held a
// screen's worth); shown again, it is painted whole before it is seen.
TEST_F(FormTest, HiddenFormLetsGoOfItsPixelsAndIsPaintedWholeWhenShownAgain)
{
    form->SetBounds(10, 10, 400, 300);
    new ProbeControl(form, form, "Spot", QRect(20, 20, 40, 40), clMaroon);
    ShowAndWait(form);
    QBackingStore* store = form->Handle()->backingStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->size(), form->Handle()->size());

    form->Hide();
    EXPECT_LE(store->size().width() * store->size().height(), 1);

    form->Show();
    QCoreApplication::processEvents();
    ASSERT_EQ(store->size(), form->Handle()->size());
    auto* pixels = dynamic_cast<QImage*>(store->paintDevice());
    ASSERT_TRUE(pixels);
    const QPoint spot = form->ClientWidget()->mapTo(form->Handle(), QPoint(40, 40));
    const qreal dpr = pixels->devicePixelRatio();
    EXPECT_EQ(QColor(pixels->pixel(int(spot.x() * dpr), int(spot.y() * dpr))), QColor(0x80, 0, 0));
}

// Minimised behind the program's back, a form comes back whichever way the
// program shows it.
TEST_F(FormTest, ShowingAMinimisedFormBringsItBack)
{
    struct Way {
        const char* name;
        std::function<void(TForm*)> show;
    } ways[] = {
        {"Show", [](TForm* f) { f->Show(); }},
        {"BringToFront", [](TForm* f) { f->BringToFront(); }},
        {"SetVisible", [](TForm* f) { f->SetVisible(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        delete form;
        form = new Logging<TForm>(nullptr, "Form", &journal);
        form->SetBounds(40, 50, 300, 200);
        ShowAndWait(form);
        form->Handle()->showMinimized();
        SettleWindowManager();
        ASSERT_TRUE(form->Minimized());

        way.show(form);
        QCoreApplication::processEvents();

        EXPECT_FALSE(form->Handle()->isMinimized());
        EXPECT_FALSE(form->Minimized());
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(form->Handle()->isVisible());
    }
}

// alClient on a top-level form: it fills the work area of its screen while
// shown, and goes back to it when made smaller or restored from maximised.
TEST_F(FormTest, AlignClientFormFillsTheWorkAreaOfItsScreen)
{
    form->SetBounds(265, 126, 853, 698);
    form->SetAlign(alClient);
    ShowAndWait(form);
    QWidget* w = form->Handle();
    const QRect area = w->screen()->availableGeometry();
    const auto fills = [&] { return form->OuterRect() == area && form->BoundsRect() == area; };
    EXPECT_TRUE(QTest::qWaitFor(fills, 2000)) << form->Left() << "," << form->Top() << " " << form->Width();
    EXPECT_EQ(form->ClientWidget()->size(), QSize(form->ClientWidth(), form->ClientHeight()));

    struct Step {
        const char* name;
        std::function<void()> act;
    } steps[] = {
        {"made smaller from outside", [w] { w->setGeometry(300, 200, 400, 300); }},
        {"maximised then restored", [w] {
             w->showMaximized();
             QCoreApplication::processEvents();
             w->showNormal();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_TRUE(QTest::qWaitFor(fills, 2000)) << form->Left() << "," << form->Top() << " " << form->Width();
    }

    // Not so while minimised: it stays minimised.
    w->showMinimized();
    QTest::qWait(50);
    EXPECT_TRUE(w->isMinimized());
}

// The program's other windows belong to the main window, and go and come back
// with it when it is minimised: shown ones in their places, hidden ones stay
// hidden, and one shown meanwhile comes with the others.
TEST_F(FormTest, OtherWindowsGoAndComeBackWithTheMinimisedMainForm)
{
    form->SetBounds(0, 0, 500, 400);
    app->SetMainForm(form);
    ShowAndWait(form);
    second = new Logging<TForm>(nullptr, "Owned", &journal);
    second->SetClientSize(200, 120);
    second->SetBounds(60, 70, second->Width(), second->Height());
    ShowAndWait(second);
    auto* hidden = new Logging<TForm>(nullptr, "Hidden", &journal);
    auto* later = new Logging<TForm>(nullptr, "Later", &journal);
    later->SetBounds(90, 100, 150, 90);

    EXPECT_EQ(second->Handle()->windowHandle()->transientParent(), form->Handle()->windowHandle());
    const QRect place = second->BoundsRect();

    form->Handle()->showMinimized();
    SettleWindowManager();
    ASSERT_TRUE(form->Minimized());
    EXPECT_FALSE(second->Handle()->isVisible());
    EXPECT_TRUE(second->Visible());
    EXPECT_TRUE(second->AwayWithMainForm());
    later->Show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(later->Handle()->isVisible());
    EXPECT_TRUE(later->AwayWithMainForm());

    form->Handle()->showNormal();
    QCoreApplication::processEvents();
    for (TForm* f : {static_cast<TForm*>(second), static_cast<TForm*>(later)}) {
        SCOPED_TRACE(f->Name().toStdString());
        EXPECT_TRUE(f->Handle()->isVisible());
        EXPECT_FALSE(f->AwayWithMainForm());
        EXPECT_EQ(f->Handle()->windowHandle()->transientParent(), form->Handle()->windowHandle());
    }
    EXPECT_EQ(second->BoundsRect(), place);
    EXPECT_EQ(second->ClientWidget()->size(), QSize(200, 120));
    EXPECT_FALSE(hidden->Handle()->isVisible());
    EXPECT_FALSE(hidden->Visible());

    // Hidden while away, it stays hidden when the main window comes back.
    form->Handle()->showMinimized();
    SettleWindowManager();
    second->SetVisible(false);
    form->Handle()->showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(second->Handle()->isVisible());
    EXPECT_TRUE(later->Handle()->isVisible());
    delete hidden;
    delete later;
}

// Maximised (or full screen) by the manager and then hidden, a window comes
// back at the size and place the program gave it.
TEST_F(FormTest, MaximisedFormHiddenComesBackAtItsOwnSize)
{
    struct Case {
        const char* name;
        Qt::WindowState state;
    } cases[] = {{"maximised", Qt::WindowMaximized}, {"full screen", Qt::WindowFullScreen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete form;
        form = new Logging<TForm>(nullptr, "Form", &journal);
        form->SetClientSize(240, 130);
        form->SetBounds(70, 80, form->Width(), form->Height());
        ShowAndWait(form);
        const QRect asked = form->BoundsRect();
        form->Handle()->setWindowState(c.state);
        QTest::qWait(20);
        ASSERT_TRUE(form->Handle()->windowState() & c.state);
        ASSERT_NE(form->ClientWidth(), 240);

        form->SetVisible(false);
        ShowAndWait(form);

        EXPECT_FALSE(form->Handle()->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        EXPECT_EQ(form->ClientWidth(), 240);
        EXPECT_EQ(form->ClientHeight(), 130);
        EXPECT_EQ(form->ClientWidget()->size(), QSize(240, 130));
        // At its place, with whatever frame the window system draws now.
        EXPECT_EQ(form->BoundsRect().topLeft(), asked.topLeft());
        EXPECT_EQ(form->BoundsRect().size(), QSize(240, 130) + form->NonClientSize());
    }
}

TEST_F(FormTest, StayOnTopAndToolWindowSetTheWindowFlags)
{
    for (bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst);
        delete form;
        form = new Logging<TForm>(nullptr, "Form", &journal);
        if (shownFirst)
            ShowAndWait(form);
        QWidget* w = form->Handle();

        form->SetFormStyle(fsStayOnTop);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_NE(w->windowType(), Qt::Tool);
        form->SetBorderStyle(bsSizeToolWin);
        EXPECT_EQ(w->windowType(), Qt::Tool);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        form->SetFormStyle(fsNormal);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(w->windowType(), Qt::Tool);
        // Changing flags must not hide a shown window.
        EXPECT_EQ(w->isVisible(), shownFirst);
    }
}

TEST_F(FormTest, DefaultButtonAnswersEnterAndCancelButtonEscape)
{
    auto* ok = new TButton(form);
    ok->SetParent(form);
    ok->SetDefault(true);
    auto* cancel = new TButton(form);
    cancel->SetParent(form);
    cancel->SetCancel(true);
    cancel->SetLeft(100);
    auto* other = new TButton(form);
    other->SetParent(form);
    other->SetLeft(200);
    QStringList clicks;
    ok->OnClick = [&](TObject*) { clicks << "ok"; };
    cancel->OnClick = [&](TObject*) { clicks << "cancel"; };
    other->OnClick = [&](TObject*) { clicks << "other"; };
    ShowAndWait(form);

    QTest::keyClick(form->Handle(), Qt::Key_Return);
    QTest::keyClick(form->Handle(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(form->Handle(), Qt::Key_Escape);
    EXPECT_EQ(clicks, QStringList({"ok", "ok", "cancel"}));

    // From a focused button that is neither, the keys still reach the window.
    clicks.clear();
    other->SetFocus();
    QTest::keyClick(other->Handle(), Qt::Key_Return);
    QTest::keyClick(other->Handle(), Qt::Key_Escape);
    EXPECT_EQ(clicks, QStringList({"ok", "cancel"}));

    // A disabled default button does not answer.
    clicks.clear();
    ok->SetEnabled(false);
    QTest::keyClick(form->Handle(), Qt::Key_Return);
    EXPECT_EQ(clicks, QStringList());
}

TEST_F(FormTest, ActivationSendsWmActivateAndRaisesOnActivate)
{
    second = new Logging<TForm>(nullptr, "Second", &journal);
    second->SetBounds(400, 100, 200, 150);
    QStringList events;
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(second)}) {
        f->OnActivate = [&events, f](TObject* sender) {
            EXPECT_EQ(sender, f);
            events << "OnActivate " + f->Name();
        };
        f->OnDeactivate = [&events, f](TObject*) { events << "OnDeactivate " + f->Name(); };
    }

    ShowAndWait(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
    EXPECT_TRUE(form->Active());
    EXPECT_TRUE(journal.contains("activate Form 1 0"));
    EXPECT_TRUE(events.contains("OnActivate Form"));

    journal.clear();
    events.clear();
    ShowAndWait(second);
    ASSERT_TRUE(QTest::qWaitForWindowActive(second->Handle()));
    // Qt tells the new window before the old one; only the pairs matter here.
    journal.sort();
    events.sort();
    EXPECT_EQ(journal, QStringList({"activate Form 0 0", "activate Second 1 0"}));
    EXPECT_EQ(events, QStringList({"OnActivate Second", "OnDeactivate Form"}));
    // WM_ACTIVATE comes before OnActivate.
    journal.clear();
    bool messageFirst = false;
    form->OnActivate = [&](TObject*) { messageFirst = journal.contains("activate Form 1 0"); };
    form->BringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Handle()));
    EXPECT_TRUE(messageFirst);
}

} // namespace

// Shown maximised, a window is painted at the size the manager gives it, not
// first at the size it had before: a busy manager's new size may come a moment
// after the window is first exposed. A manager that keeps the size as it was
// still gets the window painted.
TEST_F(FormTest, MaximisedFormIsPaintedOnlyOnceTheManagerHasSizedIt)
{
    struct PaintSizes : QObject {
        QList<QSize> sizes;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                sizes << static_cast<QWidget*>(watched)->size();
            return false;
        }
    };
    enum class TManager { SizesAtOnce, SizesLate, KeepsTheSize };
    struct Case {
        const char* name;
        TManager manager;
    } cases[] = {{"sized at once", TManager::SizesAtOnce},
                 {"sized late", TManager::SizesLate},
                 {"size kept", TManager::KeepsTheSize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete form;
        form = new Logging<TForm>(nullptr, "Form", &journal);
        form->SetBounds(30, 40, 300, 200);
        form->SetWindowState(wsMaximized);
        // The offscreen platform maximises a window at once; placed where
        // maximising puts it, the window keeps its size, and the test plays
        // the manager.
        const QRect area = form->Handle()->screen()->availableGeometry();
        if (c.manager != TManager::SizesAtOnce)
            form->SetBounds(area.x(), area.y(), area.width(), area.height());
        PaintSizes paints;
        form->ClientWidget()->installEventFilter(&paints);
        const QSize before = form->Handle()->size();
        form->Show();
        QCoreApplication::processEvents();
        if (c.manager != TManager::SizesAtOnce && form->Handle()->size() != before)
            GTEST_SKIP() << "this window system maximises a window to a size of its own as it shows it: no manager comes late";
        QTest::qWait(40);
        if (c.manager == TManager::SizesLate)
            form->Handle()->resize(area.width() - 100, area.height() - 80);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.sizes.isEmpty(); }, 2000));
        QTest::qWait(20);
        const QSize final = form->ClientWidget()->size();
        for (const QSize& s : paints.sizes)
            EXPECT_EQ(s, final) << "painted at " << s.width() << "x" << s.height() << ", ends at " << final.width()
                                << "x" << final.height();
        form->ClientWidget()->removeEventFilter(&paints);
    }
}
