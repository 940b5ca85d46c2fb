// A storm of random user actions on the whole program: the main window with its
// page, every popup the circles open, the help and technical-support windows.
// Every action goes in as real Qt input (mouse and key events on the widgets,
// the windowless circles and jumpers through their host widget), and the real
// event loop runs after it, so the idle step delivers mouse-enter and
// mouse-leave as in the program. After each action the page must still agree
// with itself.
//
// STORM_SEEDS (a count, or a comma list of seeds) and STORM_ACTIONS (per seed)
// choose the run; on failure the seed and the last actions are printed.
#include "app/MainForm.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/PopupForm.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TechForm.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/kernel/Application.h"
#include "kit/controls/Button.h"
#include "kit/controls/ComboBox.h"
#include "kit/kernel/ExceptionGuard.h"
#include "app/Fonts.h"
#include "kit/controls/Menus.h"
#include "kit/controls/RadioButton.h"
#include "kit/platform/Screen.h"
#include "support/PageInvariants.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>
#ifdef __GLIBC__
#include <execinfo.h>
#endif
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const QStringList& kRanges = PageInvariants::kRanges;
const auto StateName = PageInvariants::StateName;

std::vector<std::uint32_t> SeedsFromEnvironment()
{
    const QByteArray text = qgetenv("STORM_SEEDS");
    std::vector<std::uint32_t> seeds;
    if (text.contains(',')) {
        for (const QByteArray& s : text.split(','))
            if (!s.trimmed().isEmpty())
                seeds.push_back(s.trimmed().toUInt());
        return seeds;
    }
    const int count = text.isEmpty() ? 4 : text.toInt();
    for (int i = 0; i < count; ++i)
        seeds.push_back(20261212u + std::uint32_t(i) * 7919u);
    return seeds;
}

long ActionsFromEnvironment()
{
    const QByteArray text = qgetenv("STORM_ACTIONS");
    return text.isEmpty() ? 5000 : text.toLong();
}

class Storm;
Storm* current = nullptr; // for the crash report

class Storm {
public:
    explicit Storm(std::uint32_t seed) : seed(seed), rng(seed) { current = this; }

    // On a crash: the seed and the last actions, then the default action.
    static void CrashReport(int signal)
    {
        if (current) {
            std::fprintf(stderr, "storm crashed (signal %d): seed %u, action %ld; last actions:\n", signal,
                         current->seed, current->actionNumber);
            for (const std::string& h : current->history)
                std::fprintf(stderr, "  %s\n", h.c_str());
        }
#ifdef __GLIBC__
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }

    ~Storm()
    {
        current = nullptr;
        Screen::SetCursorPos(std::nullopt);
        app.reset();
        SetExceptionReport(oldReport);
        QApplication::processEvents();
    }

    void Start()
    {
        oldReport = SetExceptionReport([this](const QString& m) { reports << m; });
        app = std::make_unique<TApplication>();
        form = new TMainForm(app.get());
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
        // The first idle moment builds the support windows; the help window
        // opens a moment later, as at every start.
        Screen::SetCursorPos(QPoint(2000, 2000));
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < 400;) {
            if (!t.isValid())
                t.start();
            RunLoop(20);
            if (form->SetSup->HelpForm() && form->SetSup->HelpForm()->Visible())
                break;
        }
        ASSERT_NE(form->SetSup->HelpForm(), nullptr);
        ASSERT_NE(form->SetSup->TechForm(), nullptr);
        invariants = std::make_unique<PageInvariants>(form, [](const QString& broken) {
            ADD_FAILURE() << broken.toStdString();
        });
        // Shown and idle once: the board has been drawn and made its menu items.
        invariants->ExpectMenuItems();
        circles = invariants->Circles();
        ASSERT_EQ(circles.size(), 14u);
        // Every step of a drawn jumper by the user is heard, to tell which
        // control a key reached.
        for (TThreeJumper* j : Jumpers()) {
            TNotifyEvent page = j->OnClick;
            j->OnClick = [this, j, page](TObject* sender) {
                stepped.push_back(j);
                if (page)
                    page(sender);
            };
        }
        CheckInvariants();
    }

    // Runs `count` random actions; stops at the first broken invariant.
    void Run(long count)
    {
        const bool trace = qEnvironmentVariableIsSet("STORM_TRACE");
        struct WindowEvents : QObject {
            bool eventFilter(QObject* o, QEvent* e) override
            {
                const auto t = e->type();
                if ((t == QEvent::WindowActivate || t == QEvent::WindowDeactivate || t == QEvent::Show ||
                     t == QEvent::Hide || t == QEvent::Close) && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                    std::printf("      event %d on \"%s\"\n", int(t), qPrintable(static_cast<QWidget*>(o)->windowTitle()));
                return false;
            }
        } windowEvents;
        if (trace)
            qApp->installEventFilter(&windowEvents);
        for (long n = 0; n < count; ++n) {
            actionNumber = n + 1;
            OneAction();
            if (trace)
                std::printf("%s\n    %s\n", history.empty() ? "" : history.back().c_str(), State().c_str());
            CheckInvariants();
            if (::testing::Test::HasFailure()) {
                PrintHistory();
                return;
            }
        }
    }

    long actionNumber = 0;

private:
    // ---- the loop --------------------------------------------------------

    // The real event loop for a moment: each time it runs dry the idle step
    // runs, exactly as in the program.
    static void RunLoop(int ms = 0)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    static void Settle()
    {
        RunLoop();
        RunLoop();
    }

    int Random(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool Chance(int percent) { return Random(100) < percent; }
    template <class T>
    T Pick(const std::vector<T>& v) { return v[std::size_t(Random(int(v.size())))]; }

    void Note(std::string s)
    {
        history.push_back(std::to_string(actionNumber) + ": " + std::move(s));
        if (history.size() > 20)
            history.pop_front();
    }

    void PrintHistory() const
    {
        std::ostringstream out;
        out << "storm seed " << seed << ", failed after action " << actionNumber << "; last actions:\n";
        for (const std::string& h : history)
            out << "  " << h << "\n";
        ADD_FAILURE() << out.str();
    }

    static std::string Str(QPoint p) { return "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")"; }

    // ---- what is on screen -------------------------------------------------

    std::vector<TForm*> ShownWindows() const
    {
        std::vector<TForm*> shown{form};
        for (TBoardHighlight* c : circles)
            if (c->Popup() && c->Popup()->Visible())
                shown.push_back(c->Popup());
        for (TForm* f : {static_cast<TForm*>(form->SetSup->HelpForm()), static_cast<TForm*>(form->SetSup->TechForm())})
            if (f && f->Visible())
                shown.push_back(f);
        return shown;
    }

    std::vector<TPopupForm*> ShownPopups() const
    {
        std::vector<TPopupForm*> shown;
        for (TBoardHighlight* c : circles)
            if (c->Popup() && c->Popup()->Visible())
                shown.push_back(c->Popup());
        return shown;
    }

    // A control whose form is on screen and which is itself showing.
    static bool Showing(const TControl* c)
    {
        for (const TControl* p = c; p; p = p->Parent())
            if (!p->Visible())
                return false;
        return true;
    }

    // ---- input -------------------------------------------------------------

    // The pointer goes to a screen point: the widget beneath hears a move and
    // the idle step sees the new place.
    void MoveTo(QPoint global)
    {
        Screen::SetCursorPos(global);
        if (QWidget* w = QApplication::widgetAt(global))
            QTest::mouseMove(w, w->mapFromGlobal(global));
        Settle();
    }

    // A click where a user clicks: the pointer goes there first, and the press
    // and release go to whatever widget is on top at that place; the window
    // manager activates the clicked window. Returns the widget clicked.
    QWidget* ClickAt(QPoint global)
    {
        MoveTo(global);
        QWidget* target = QApplication::widgetAt(global);
        if (!target)
            return nullptr;
        // The window manager activates the window as the button goes down,
        // well before a person lets it go.
        target->window()->activateWindow();
        Settle();
        if (!target->isVisible())
            return nullptr;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
        Settle();
        return target;
    }

    QWidget* ClickControl(TControl* c)
    {
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            QWidget* w = wc->Handle();
            return ClickAt(w->mapToGlobal(QPoint(std::min(8, w->width() / 2), w->height() / 2)));
        }
        const QRect r = c->BoundsRect();
        return ClickAt(c->ClientToScreen(QPoint(Random(std::max(1, r.width())), Random(std::max(1, r.height())))));
    }

    std::vector<TThreeJumper*> Jumpers() const { return invariants->Jumpers(); }

    // Keys go to the focused widget of the active window, as typing does.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (target)
            KeyTo(target, key, modifiers);
    }

    // A key reaches one control, the one with the focus: no drawn jumper
    // without the focus may step on it, whatever the key and wherever it went.
    void KeyTo(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Typed(target, QKeySequence(int(key) | int(modifiers)).toString().toStdString(),
              [&] { QTest::keyClick(target, key, modifiers); });
    }

    void Typed(QWidget* target, const std::string& what, const std::function<void()>& send)
    {
        const TThreeJumper* focused = invariants->FocusedJumper();
        stepped.clear();
        send();
        invariants->CheckKey(stepped, focused,
                             QString::fromStdString(what) + " on " + target->metaObject()->className());
        stepped.clear();
    }

    // ---- actions -----------------------------------------------------------

    void OneAction()
    {
        switch (Random(20)) {
        case 0: case 1: case 2: PointerAnywhere(); break;
        case 3: case 4: PointerOnCircle(); break;
        case 5: ClickCircle(); break;
        case 6: case 7: ClickJumper(); break;
        case 8: ClickRadio(); break;
        case 9: ChooseRange(); break;
        case 10: TypeRange(); break;
        case 11: PopupButton(); break;
        case 12: MenuCommand(); break;
        case 13: HelpWindowKey(); break;
        case 14: CloseBox(); break;
        case 15: DragAcross(); break;
        case 16: KeyOnActiveWindow(); break;
        case 17: TechWindow(); break;
        case 18: KeyInJumperPopup(); break;
        default: PointerAnywhere(); break;
        }
    }

    // Anywhere over a shown window, or just beyond its edge.
    void PointerAnywhere()
    {
        TForm* w = Pick(ShownWindows());
        const QRect r = w->BoundsRect().adjusted(-12, -12, 12, 12);
        const QPoint p(r.left() + Random(r.width()), r.top() + Random(r.height()));
        Note("move over \"" + w->Caption().toStdString() + "\" to " + Str(p));
        MoveTo(p);
    }

    void PointerOnCircle()
    {
        TBoardHighlight* c = Pick(circles);
        const QPoint p = c->ClientToScreen(QPoint(Random(c->Width()), Random(c->Height())));
        Note("move onto " + c->Name().toStdString() + " at " + Str(p));
        MoveTo(p);
    }

    void ClickCircle()
    {
        TBoardHighlight* c = Pick(circles);
        Note("click " + c->Name().toStdString());
        ClickControl(c);
    }

    void ClickJumper()
    {
        std::vector<TThreeJumper*> shown;
        for (TThreeJumper* j : {form->RangeJumper, form->PolarityJumper, form->BusPowerJumper})
            if (Showing(j) && j->Parent()->Handle()->isVisible())
                shown.push_back(j);
        if (shown.empty())
            return PointerOnCircle();
        TThreeJumper* j = Pick(shown);
        Note("click " + j->Name().toStdString() + " on " + StateName(j->JumperState()));
        ClickControl(j);
    }

    void ClickRadio()
    {
        TRadioButton* r = Chance(50) ? form->BusPowerRadio : form->ExtPowerRadio;
        if (!r->Handle()->isVisible())
            return PointerOnCircle();
        Note("click " + r->Name().toStdString() + (r->Checked() ? " (checked)" : " (unchecked)"));
        ClickControl(r);
    }

    QComboBox* Combo() const { return static_cast<QComboBox*>(form->ComboBox1->Handle()); }

    void ChooseRange()
    {
        QComboBox* combo = Combo();
        if (!combo->isVisible())
            return PointerOnCircle();
        const QPoint global = combo->mapToGlobal(QPoint(combo->width() - 6, combo->height() / 2));
        MoveTo(global);
        QWidget* top = QApplication::widgetAt(global);
        if (!combo->isVisible() || !top || (top != combo && !combo->isAncestorOf(top))) {
            Note("the range list is hidden or covered there");
            return;
        }
        combo->window()->activateWindow();
        combo->showPopup(); // what a click on the arrow does
        QAbstractItemView* view = combo->view();
        if (!QTest::qWaitForWindowExposed(view->window(), 2000)) {
            // A person never acts elsewhere while a list is dropped down: its
            // window holds the mouse and the keys until it closes.
            Note("range list did not drop down");
            combo->hidePopup();
            Settle();
            return;
        }
        if (Chance(15)) {
            Note("drop the range list down and press Escape");
            QTest::keyClick(view, Qt::Key_Escape);
        } else {
            const int index = Random(combo->count());
            Note("choose range " + std::to_string(index) + " from the list");
            const QRect item = view->visualRect(view->model()->index(index, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        }
        Settle();
        if (view->window()->isVisible())
            combo->hidePopup();
        Settle();
    }

    void TypeRange()
    {
        QComboBox* combo = Combo();
        if (!combo->isVisible())
            return PointerOnCircle();
        QLineEdit* edit = combo->lineEdit();
        if (ClickAt(edit->mapToGlobal(QPoint(edit->width() - 4, edit->height() / 2))) != edit || !edit->hasFocus()) {
            Note("click meant for the range list's text went elsewhere");
            return;
        }
        switch (Random(5)) {
        case 0: {
            const QString entry = kRanges[Random(kRanges.size())];
            Note("type \"" + entry.toStdString() + "\" over the whole text");
            edit->selectAll();
            Typed(edit, "\"" + entry.toStdString() + "\"", [&] { QTest::keyClicks(edit, entry); });
            break;
        }
        case 1: {
            Note("press Backspace");
            KeyTo(edit, Qt::Key_Backspace);
            break;
        }
        case 2: {
            Note("press Enter in the range list");
            KeyTo(edit, Qt::Key_Return);
            break;
        }
        case 3: {
            static const char alphabet[] = "0125 to-V.xTO";
            QString text;
            for (int i = 1 + Random(3); i > 0; --i)
                text += QLatin1Char(alphabet[Random(int(sizeof alphabet) - 1)]);
            Note("type \"" + text.toStdString() + "\"");
            Typed(edit, text.toStdString(), [&] { QTest::keyClicks(edit, text); });
            break;
        }
        default: {
            const int key = Chance(50) ? Qt::Key_Up : Qt::Key_Down;
            Note(key == Qt::Key_Up ? "press Up in the range list" : "press Down in the range list");
            KeyTo(edit, Qt::Key(key));
            break;
        }
        }
        Settle();
    }

    void PopupButton()
    {
        const std::vector<TPopupForm*> popups = ShownPopups();
        if (popups.empty())
            return ClickCircle();
        TPopupForm* popup = Pick(popups);
        static const char* names[] = {"PreviousButton", "NextButton", "DoneButton"};
        const char* name = names[Random(3)];
        auto* button = dynamic_cast<TButton*>(popup->FindComponent(QString::fromLatin1(name)));
        if (!button)
            return;
        Note(std::string("click ") + name + " of " + popup->Caption().toStdString());
        ClickControl(button);
    }

    // Opens the menu bar's submenu with a click, then clicks the item in it.
    void MenuCommand()
    {
        QMenuBar* bar = form->MainMenu1->Bar();
        std::vector<TMenuItem*> items;
        TMenuItem* root = form->MainMenu1->Items();
        for (int i = 0; i < root->Count(); ++i)
            for (int j = 0; j < root->Items(i)->Count(); ++j)
                if (root->Items(i)->Items(j) != form->Exit2) // Exit ends the session
                    items.push_back(root->Items(i)->Items(j));
        TMenuItem* item = Pick(items);
        TMenuItem* top = item->Parent();
        Note("menu " + top->Caption().toStdString() + " > " + item->Caption().toStdString() +
             (item->Checked() ? " (checked)" : ""));
        const QRect topRect = bar->actionGeometry(top->Action());
        MoveTo(bar->mapToGlobal(topRect.center()));
        if (QApplication::widgetAt(bar->mapToGlobal(topRect.center())) != bar) {
            Note("the menu bar is covered there");
            return;
        }
        form->Handle()->activateWindow();
        QTest::mouseClick(bar, Qt::LeftButton, {}, topRect.center());
        QMenu* menu = top->Action()->menu();
        if (!menu || !QTest::qWaitForWindowExposed(menu, 2000)) {
            ADD_FAILURE() << "the " << top->Caption().toStdString() << " menu did not open";
            if (menu)
                menu->close();
            return;
        }
        const QRect itemRect = menu->actionGeometry(item->Action());
        QTest::mouseClick(menu, Qt::LeftButton, {}, itemRect.center());
        Settle();
        if (menu->isVisible())
            menu->close();
        Settle();
    }

    void HelpWindowKey()
    {
        THelpForm* help = form->SetSup->HelpForm();
        if (!help->Visible()) {
            Note("show the help window from the menu");
            form->Howtousethisprogram1->Action()->trigger();
            Settle();
            return;
        }
        help->Handle()->activateWindow();
        Settle();
        switch (Random(4)) {
        case 0:
            Note("click Start");
            ClickControl(help->StartButton);
            break;
        case 1:
            Note("press Enter in the help window");
            Key(Qt::Key_Return);
            break;
        case 2:
            Note("press Escape in the help window");
            Key(Qt::Key_Escape);
            break;
        default:
            Note("press Tab in the help window");
            Key(Qt::Key_Tab);
            break;
        }
        Settle();
    }

    void TechWindow()
    {
        TTechForm* tech = form->SetSup->TechForm();
        if (!tech->Visible()) {
            Note("show technical support from the menu");
            form->TechnicalSupport1->Action()->trigger();
        } else if (Chance(50)) {
            Note("click Close of technical support");
            ClickControl(tech->CloseButton);
        } else {
            Note("press Escape in technical support");
            tech->Handle()->activateWindow();
            Settle();
            Key(Qt::Key_Escape);
        }
        Settle();
    }

    // The close box of a shown window other than the main one (that ends the
    // program): the window system asks the window to close.
    void CloseBox()
    {
        std::vector<TForm*> windows = ShownWindows();
        windows.erase(windows.begin());
        if (windows.empty())
            return ClickCircle();
        TForm* w = Pick(windows);
        Note("close box of " + w->Name().toStdString() + " \"" + w->Caption().toStdString() + "\"");
        w->Handle()->windowHandle()->close();
        Settle();
    }

    // Press on one place, move, release somewhere else over the same window.
    void DragAcross()
    {
        std::vector<TWinControl*> hosts{form->BoardImage1};
        for (TPopupForm* p : ShownPopups())
            hosts.push_back(p);
        TWinControl* host = Pick(hosts);
        QWidget* w = host->ClientWidget();
        const QPoint from(Random(w->width()), Random(w->height()));
        const QPoint to(Random(w->width()), Random(w->height()));
        Note("drag on " + host->Name().toStdString() + " from " + Str(from) + " to " + Str(to));
        const QPoint global = w->mapToGlobal(from);
        MoveTo(global);
        // The press goes to the widget on top there, which then gets the release too.
        QWidget* pressed = QApplication::widgetAt(global);
        if (!pressed)
            return;
        pressed->window()->activateWindow();
        Settle();
        if (!pressed->isVisible())
            return;
        QTest::mousePress(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(global));
        Settle();
        const QPoint end = w->mapToGlobal(to);
        MoveTo(end);
        QTest::mouseRelease(pressed, Qt::LeftButton, {}, pressed->mapFromGlobal(end));
        Settle();
    }

    void KeyOnActiveWindow()
    {
        QWidget* active = QApplication::activeWindow();
        if (!active)
            return PointerAnywhere();
        static const Qt::Key keys[] = {Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space};
        const Qt::Key key = keys[Random(4)];
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : active;
        Note("key " + QKeySequence(key).toString().toStdString() + " on " + target->metaObject()->className() +
             " in \"" + active->windowTitle().toStdString() + "\"");
        Key(key);
        Settle();
    }

    // A key in a popup with drawn jumpers, aimed at one of its controls: a
    // drawn jumper reached by the arrows, or a windowed control that took the
    // keyboard (often just after a drawn jumper had it).
    void KeyInJumperPopup()
    {
        std::vector<TRadioPanel*> panels;
        for (TRadioPanel* p : {form->RSettingsPanel, form->PowerPanel})
            if (Showing(p) && p->Handle()->isVisible())
                panels.push_back(p);
        if (panels.empty())
            return ClickCircle();
        TRadioPanel* panel = Pick(panels);
        QWidget* host = panel->Handle();
        host->window()->activateWindow();
        Settle();
        std::vector<TThreeJumper*> jumpers;
        for (TThreeJumper* j : Jumpers())
            if (j->Parent() == panel)
                jumpers.push_back(j);
        const bool drawnFirst = Chance(60);
        if (drawnFirst) {
            host->setFocus(Qt::OtherFocusReason);
            for (int i = Random(3); i >= 0; --i)
                KeyTo(host, Chance(50) ? Qt::Key_Right : Qt::Key_Left);
        }
        std::vector<QWidget*> targets{host};
        for (TControl* c : {static_cast<TControl*>(form->ComboBox1), static_cast<TControl*>(form->BusPowerRadio),
                            static_cast<TControl*>(form->ExtPowerRadio)})
            if (c->Parent() == panel)
                targets.push_back(static_cast<TWinControl*>(c)->Handle());
        for (const char* name : {"PreviousButton", "NextButton", "DoneButton", "StatusMemo"})
            if (auto* c = dynamic_cast<TWinControl*>(panel->Parent()->FindComponent(QString::fromLatin1(name))))
                targets.push_back(c->Handle());
        QWidget* target = Chance(25) ? host : Pick(targets);
        if (target != host || !drawnFirst)
            target->setFocus(Qt::MouseFocusReason); // what pressing the mouse on it does
        Settle();
        static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Tab, Qt::NoModifier},  {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Left, Qt::NoModifier},
            {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier},         {Qt::Key_Down, Qt::NoModifier},
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier},    {Qt::Key_Escape, Qt::NoModifier}};
        const auto [key, modifiers] = keys[Random(9)];
        QWidget* focus = QApplication::focusWidget();
        TGraphicControl* drawn = panel->FocusedChild();
        Note("key " + QKeySequence(int(key) | int(modifiers)).toString().toStdString() + " on " +
             (focus ? focus->metaObject()->className() : "nothing") +
             (focus == host ? std::string(" (drawn focus: ") + (drawn ? drawn->Name().toStdString() : "none") + ")" : "") +
             " in " + panel->Name().toStdString() + (drawnFirst ? " after a drawn jumper had the keyboard" : ""));
        Key(key, modifiers);
        Settle();
    }

    // A line of what the sets show, for STORM_TRACE.
    std::string State() const
    {
        std::string out;
        for (TBoardHighlight* c : circles) {
            if (!c->Popup())
                continue;
            out += c->Name().toStdString() + (c->Popup()->Visible() ? " shown" : " hidden") +
                   (c->Pinned() ? " pinned" : "") + (c->Entered() ? " entered" : "") +
                   (c->PopupActive() ? " active" : "") + " " + Str(c->Popup()->BoundsRect().topLeft()) + "; ";
        }
        const TControl* mouse = app->MouseControl();
        out += "mouse on " + (mouse ? mouse->Name().toStdString() : std::string("nothing")) + " at " +
               Str(Screen::GetCursorPos());
        return out;
    }

    // ---- invariants ----------------------------------------------------------

    // The page's rules (tests/support/PageInvariants), then no exception
    // reported by the program since the start. They hold once the loop has
    // run dry, so first the idle step that the loop then runs.
    void CheckInvariants()
    {
        app->IdleStep();
        invariants->CheckControls();
        invariants->CheckLooks();
        EXPECT_TRUE(reports.isEmpty()) << "exception reported: " << reports.join(" | ").toStdString();
    }

    std::uint32_t seed;
    std::mt19937 rng;
    std::deque<std::string> history;
    std::unique_ptr<TApplication> app;
    TMainForm* form = nullptr;
    std::unique_ptr<PageInvariants> invariants;
    std::vector<TBoardHighlight*> circles;
    std::vector<TThreeJumper*> stepped; // by the user, since the last key
    QStringList reports;
    ExceptionReport oldReport;
};

} // namespace

TEST(Storm, RandomUserActionsKeepThePageInAgreement)
{
    InstallFontSubstitutions();
    QApplication::setFont(PageFont());
    const long actions = ActionsFromEnvironment();
    std::signal(SIGSEGV, Storm::CrashReport);
    std::signal(SIGABRT, Storm::CrashReport);
    long total = 0;
    std::string seedsRun;
    for (const std::uint32_t seed : SeedsFromEnvironment()) {
        Storm storm(seed);
        storm.Start();
        if (HasFatalFailure())
            return;
        storm.Run(actions);
        total += storm.actionNumber;
        seedsRun += (seedsRun.empty() ? "" : ",") + std::to_string(seed);
        if (HasFailure())
            break;
    }
    std::printf("storm: %ld actions over seeds %s\n", total, seedsRun.c_str());
}
