// A scripted session of the whole program, offscreen: start, hover every
// circle, walk every spot with Next, open help and technical support, exit
// through File, Exit. It runs inside the program's own loop (TApplication::Run)
// and ends the way the program ends, so valgrind sees the real start and
// shutdown. Exit status 0 only when every step did what it should.
#include "TestPlatform.h"
#include "app/MainForm.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "kit/kernel/Application.h"
#include "kit/controls/Button.h"
#include "app/Fonts.h"
#include "kit/controls/Menus.h"
#include "kit/platform/Screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {
int failures = 0;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "session: %s\n", what);
        ++failures;
    }
}

// Lets the loop run dry, so the idle step runs as it does between user actions.
// The loop must come to wait: a zero timer can end it first (on Windows Qt
// delivers posted events on a timer of its own, and the quit comes before
// the loop has once run out of work).
void RunLoop(int ms = 10)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Hover(QPoint global)
{
    Screen::SetCursorPos(global);
    RunLoop();
    RunLoop();
}

// As a user does it: the button's click and the menu item's trigger go
// through Qt's own signals into the guarded handlers.
void Press(TButton* button) { static_cast<QAbstractButton*>(button->Handle())->click(); }
void Choose(TMenuItem* item) { item->Action()->trigger(); }

TPopupForm* ShownPopup(const std::vector<TBoardHighlight*>& circles)
{
    for (TBoardHighlight* c : circles)
        if (c->Popup() && c->Popup()->Visible())
            return c->Popup();
    return nullptr;
}

void Script(TMainForm* form)
{
    const QPoint nowhere(3000, 3000);
    Screen::SetCursorPos(nowhere);
    QElapsedTimer waited;
    waited.start();
    while (!(form->SetSup->HelpForm() && form->SetSup->HelpForm()->Visible()) && waited.elapsed() < 5000)
        RunLoop(10);
    Check(form->SetSup->HelpForm() && form->SetSup->HelpForm()->Visible(), "the help window did not open at start");

    std::vector<TBoardHighlight*> circles;
    for (int i = 0; i < form->BoardImage1->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TBoardHighlight*>(form->BoardImage1->Controls(i)))
            circles.push_back(c);
    Check(circles.size() == 14, "the page does not hold 14 circles");

    // Hover every circle: its set's popup opens, and closes once the pointer
    // leaves. The help window is put away meanwhile: on a small screen it lies
    // over some circles, and stays on top.
    form->SetSup->HelpForm()->Hide();
    for (TBoardHighlight* c : circles) {
        Hover(c->ClientToScreen(QPoint(c->Width() / 2, c->Height() / 2)));
        if (!ShownPopup(circles))
            std::fprintf(stderr, "session: hovered %s\n", qPrintable(c->Name()));
        Check(ShownPopup(circles) != nullptr, "hovering a circle opened no popup");
        Hover(nowhere);
        Check(ShownPopup(circles) == nullptr, "a popup stayed open after the pointer left");
    }

    // Walk every spot: Start begins with the first circle; Next goes through its
    // submenu; each other submenu is entered from its first item.
    form->SetSup->HelpForm()->Show();
    RunLoop();
    Press(form->SetSup->HelpForm()->StartButton);
    RunLoop();
    TMenuItem* root = form->MainMenu1->Items();
    int visited = 0;
    int spots = 0;
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* submenu = root->Items(i);
        if (submenu == form->File1 || submenu == form->Help1 || submenu->Count() == 0)
            continue;
        if (!ShownPopup(circles))
            Choose(submenu->Items(0));
        spots += submenu->Count();
        RunLoop();
        for (int step = 0; step < submenu->Count(); ++step) {
            TPopupForm* popup = ShownPopup(circles);
            Check(popup != nullptr, "the walk lost its popup");
            if (!popup)
                break;
            ++visited;
            auto* next = dynamic_cast<TButton*>(popup->FindComponent(QStringLiteral("NextButton")));
            Check(next != nullptr, "a popup has no Next button");
            if (next)
                Press(next);
            RunLoop();
        }
        if (TPopupForm* popup = ShownPopup(circles))
            popup->Close();
        RunLoop();
    }
    Check(spots == 7 && visited == spots, "the walk did not visit the page's seven spots");

    Choose(form->Howtousethisprogram1);
    RunLoop();
    Check(form->SetSup->HelpForm()->Visible(), "Help, How to use did not show the help window");
    Choose(form->TechnicalSupport1);
    RunLoop();
    Check(form->SetSup->TechForm()->Visible(), "Help, Technical Support did not show its window");

    Choose(form->Exit2); // ends the loop, and with it the program
}
} // namespace

int main(int argc, char** argv)
{
    UseTestPlatform();
    QApplication qtApp(argc, argv);
    InstallFontSubstitutions();
    QApplication::setFont(PageFont());
    {
        TApplication application;
        auto* form = new TMainForm(&application);
        QTimer::singleShot(0, &qtApp, [form] { Script(form); });
        application.Run();
    }
    std::printf("session: %s\n", failures ? "FAILED" : "done");
    return failures ? 1 : 0;
}
