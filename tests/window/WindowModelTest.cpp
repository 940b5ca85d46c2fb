// Every top-level behaviour the desktop tier checks, played offscreen under
// every manager's profile: the table profile x behaviour. Time moves only
// when a case moves the scripted manager's clock.
#include "ScriptedManager.h"

#include "KitTestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <ostream>

void PrintTo(const TManagerProfile& profile, std::ostream* os) { *os << profile.name.toStdString(); }

namespace {

using TRollUp = TManagerProfile::TRollUp;

class WindowModel : public ApplicationTest, public ::testing::WithParamInterface<TManagerProfile> {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        Manager().Play(GetParam());
    }
    void TearDown() override
    {
        while (!forms.empty()) {
            delete forms.back();
            forms.pop_back();
        }
        Manager().Advance(0);
        ApplicationTest::TearDown();
    }

    static TScriptedManager& Manager() { return TScriptedManager::Get(); }
    // Long enough for every answer of the manager and every wait of the forms.
    static void Settle() { Manager().Advance(2000); }

    TForm* Make(const QString& name, TFormBorderStyle border)
    {
        auto* f = new TForm(nullptr);
        f->SetName(name);
        f->SetCaption(name);
        f->SetBorderStyle(border);
        forms.push_back(f);
        return f;
    }

    // A popup with a 424 x 376 client area whose frame's corner is at 200, 150.
    TForm* Popup()
    {
        TForm* f = Make(QStringLiteral("Popup"), bsSizeToolWin);
        f->SetClientSize(424, 376);
        f->SetBounds(200, 150, f->Width(), f->Height());
        return f;
    }

    TForm* MainForm(TAlign align = alNone)
    {
        TForm* f = Make(QStringLiteral("Main"), bsSizeable);
        f->SetBounds(20, 20, 600, 400);
        f->SetAlign(align);
        app->SetMainForm(f);
        f->Show();
        Settle();
        return f;
    }

    static QRect WorkArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    std::vector<TForm*> forms;
};

TEST_P(WindowModel, ClientSizeAndPlaceHoldWhateverTheFrame)
{
    TForm* main = MainForm();
    TForm* popup = Popup();
    popup->Show();
    Settle();
    for (TForm* f : {main, popup})
        EXPECT_EQ(Manager().Outer(f->Handle()), f->BoundsRect()) << f->Name().toStdString();
    EXPECT_EQ(Manager().Outer(main->Handle()), QRect(20, 20, 600, 400));
    EXPECT_EQ(popup->Handle()->geometry().size(), QSize(424, 376));
    EXPECT_EQ(QSize(popup->ClientWidth(), popup->ClientHeight()), QSize(424, 376));
    EXPECT_EQ(Manager().Outer(popup->Handle()).topLeft(), QPoint(200, 150));

    // Hidden and shown again, it keeps both.
    popup->Hide();
    Settle();
    popup->Show();
    Settle();
    EXPECT_EQ(popup->Handle()->geometry().size(), QSize(424, 376));
    EXPECT_EQ(Manager().Outer(popup->Handle()).topLeft(), QPoint(200, 150));
}

// Sized as the page sizes its small popups: by the outer size, its least
// size taken from the size it has when first framed. A manager that places
// the hidden window as it works out its frame, and tells that only after the
// window is shown, must not leave it at a size it had before.
TEST_P(WindowModel, SizeAskedBeforeTheFirstShowIsTheSizeFramed)
{
    MainForm();
    // As in the program, a window of its kind was framed before.
    TForm* before = Popup();
    before->Show();
    Settle();
    before->Hide();
    TForm* popup = Make(QStringLiteral("Small"), bsSizeToolWin);
    popup->SetBounds(300, 200, 194, 141);
    popup->OnFramed = [popup, first = true]() mutable {
        if (first)
            popup->SetMinimumSize(popup->Width(), popup->Height());
        first = false;
    };
    popup->Show();
    Settle();
    EXPECT_EQ(Manager().Outer(popup->Handle()), QRect(300, 200, 194, 141));
    EXPECT_EQ(popup->BoundsRect(), QRect(300, 200, 194, 141));
}

TEST_P(WindowModel, PointerOverTheFrameIsOverThatWindow)
{
    MainForm();
    TForm* popup = Popup();
    popup->Show();
    Settle();
    EXPECT_EQ(popup->OuterRect(), Manager().Outer(popup->Handle()));
}

TEST_P(WindowModel, OwnerIsTheMainWindowBeforeMapping)
{
    TForm* main = MainForm();
    TForm* popup = Popup();
    popup->Show();
    EXPECT_EQ(Manager().Owner(popup->Handle()), main->Handle());
}

// Shown again, a window is asked for before Qt's show; first shown, or shown
// maximised, it is left to Qt's show, which writes what the manager must read
// as it takes the window up.
TEST_P(WindowModel, OnlyAWindowShownAgainIsMappedAhead)
{
    TForm* main = MainForm();
    TForm* popup = Popup();
    popup->Show();
    Settle();
    EXPECT_EQ(Manager().MapsAhead(popup->Handle()), 0) << "first show";
    EXPECT_EQ(Manager().MapsAhead(main->Handle()), 0) << "main window's first show";
    for (int again = 1; again <= 2; ++again) {
        popup->Hide();
        Settle();
        popup->Show();
        Settle();
        EXPECT_EQ(Manager().MapsAhead(popup->Handle()), again);
        EXPECT_TRUE(Manager().Mapped(popup->Handle()));
    }
    popup->Hide();
    Settle();
    popup->SetWindowState(wsMaximized);
    popup->Show();
    Settle();
    EXPECT_EQ(Manager().MapsAhead(popup->Handle()), 2) << "shown again maximised";
    EXPECT_TRUE(popup->Handle()->isMaximized());
}

TEST_P(WindowModel, ShownAgainAMinimisedOrRolledUpWindowComesBackWhole)
{
    MainForm();
    TForm* popup = Popup();
    popup->Show();
    Settle();
    const QRect outer = Manager().Outer(popup->Handle());
    // Each way back the page has: shown again, and brought to the front.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Show", [&] { popup->Show(); }},
        {"SetVisible", [&] { popup->SetVisible(true); }},
        {"BringToFront", [&] { popup->BringToFront(); }},
    };
    for (const auto& [how, back] : ways) {
        SCOPED_TRACE(how);
        Manager().Minimise(popup->Handle());
        ASSERT_TRUE(popup->Minimized());
        back();
        Settle();
        EXPECT_FALSE(popup->Minimized());
        EXPECT_FALSE(Manager().States(popup->Handle()).minimised);

        if (GetParam().rollUp != TRollUp::Never) {
            Manager().RollUp(popup->Handle());
            ASSERT_TRUE(popup->RolledUp());
            back();
            Settle();
            EXPECT_FALSE(popup->RolledUp());
            EXPECT_EQ(Manager().States(popup->Handle()), WindowFacts::TStates{});
        }
        EXPECT_EQ(Manager().Outer(popup->Handle()), outer);
    }
}

TEST_P(WindowModel, HiddenWhileRolledUpIsUnrolledFirst)
{
    if (GetParam().rollUp == TRollUp::Never)
        GTEST_SKIP() << "the manager does not roll windows up";
    MainForm();
    TForm* popup = Popup();
    popup->Show();
    Settle();
    Manager().RollUp(popup->Handle());
    popup->Hide();
    Settle();
    EXPECT_FALSE(Manager().States(popup->Handle()).rolledUp);
    popup->Show();
    Settle();
    EXPECT_EQ(Manager().States(popup->Handle()), WindowFacts::TStates{});
    EXPECT_EQ(popup->Handle()->geometry().size(), QSize(424, 376));
}

TEST_P(WindowModel, MinimisedMainWindowTakesItsWindowsAlong)
{
    TForm* main = MainForm();
    TForm* popup = Popup();
    popup->Show();
    Settle();
    const QRect outer = Manager().Outer(popup->Handle());
    Manager().Minimise(main->Handle());
    Settle();
    EXPECT_TRUE(popup->AwayWithMainForm());
    EXPECT_FALSE(popup->Handle()->isVisible());
    EXPECT_TRUE(popup->Visible());
    main->Show();
    Settle();
    EXPECT_FALSE(main->Minimized());
    EXPECT_FALSE(popup->AwayWithMainForm());
    EXPECT_TRUE(popup->Handle()->isVisible());
    EXPECT_FALSE(popup->Minimized());
    EXPECT_EQ(Manager().Outer(popup->Handle()), outer);
}

TEST_P(WindowModel, MaximisedWindowHiddenComesBackAtItsOwnSize)
{
    MainForm();
    TForm* popup = Popup();
    popup->Show();
    Settle();
    const QRect outer = Manager().Outer(popup->Handle());
    Manager().Maximise(popup->Handle());
    Settle();
    ASSERT_GT(popup->Handle()->width(), 424);
    popup->Hide();
    Settle();
    popup->Show();
    Settle();
    EXPECT_FALSE(Manager().States(popup->Handle()).maximised);
    EXPECT_EQ(popup->Handle()->geometry().size(), QSize(424, 376));
    EXPECT_EQ(Manager().Outer(popup->Handle()), outer);
}

TEST_P(WindowModel, AlignClientFillsTheWorkAreaWhateverMovedIt)
{
    TForm* main = MainForm(alClient);
    EXPECT_EQ(Manager().Outer(main->Handle()), WorkArea());
    // The user drags a corner, the title bar; a pager moves and sizes it;
    // maximised or full screen, a pager moves it out of that. (Qt's offscreen
    // window cannot be moved while maximised: a manager that keeps the state
    // as it moves the window is met in the tier.)
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"drag of a corner", [&] { Manager().Drag(main->Handle(), QRect(0, 0, 500, 380)); }},
        {"drag of the title bar", [&] { Manager().Drag(main->Handle(), WorkArea().translated(120, 90)); }},
        {"pager", [&] { Manager().PagerMoveResize(main->Handle(), QRect(300, 200, 400, 300)); }},
        {"maximised, then moved out of it by a pager",
         [&] {
             Manager().Maximise(main->Handle());
             Settle();
             Manager().PagerMoveResize(main->Handle(), main->Handle()->geometry().translated(300, 200));
         }},
        {"full screen, then moved out of it by a pager",
         [&] {
             Manager().SetFullScreen(main->Handle());
             Settle();
             Manager().PagerMoveResize(main->Handle(), main->Handle()->geometry().translated(300, 200));
         }},
    };
    for (const auto& [what, move] : moves) {
        SCOPED_TRACE(what);
        move();
        Settle();
        const QRect outer = Manager().Outer(main->Handle());
        EXPECT_TRUE(outer == WorkArea() || outer.contains(WorkArea())) << outer.x() << "," << outer.y() << " "
                                                                        << outer.width() << "x" << outer.height();
        EXPECT_EQ(main->OuterRect(), outer);
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowModel, ::testing::ValuesIn(ManagerProfiles()),
                         [](const ::testing::TestParamInfo<TManagerProfile>& info) {
                             QString name = info.param.name;
                             return name.replace('-', '_').toStdString();
                         });

} // namespace
