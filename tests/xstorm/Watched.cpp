// The program with a watcher inside, for the storm on a real X server
// (xstorm.py). It starts exactly as Settings does; the watcher then looks at
// the page after every input or window event, once that event has been
// handled, and writes each broken rule to standard error, which the storm
// treats as a failure. While nothing happens it does nothing.
//
// After each quiet moment it also writes a map of what is on screen (windows
// with their frames, circles, jumpers, buttons, in global coordinates) to the
// file named by XSTORM_MAP, so the driver can aim at real targets.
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
#include "kit/platform/SessionBus.h"
#include "kit/platform/SessionPlatform.h"
#include "../support/PageInvariants.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

class Watcher : public QObject {
public:
    explicit Watcher(TMainForm* form)
        : form(form), invariants(form, [this](const QString& broken) { Fail(broken); }), circles(invariants.Circles())
    {
        for (TThreeJumper* j : Jumpers()) {
            TNotifyEvent page = j->OnClick;
            j->OnClick = [this, j, page](TObject* sender) {
                stepped.push_back(j);
                if (page)
                    page(sender);
            };
        }
        quiet.setSingleShot(true);
        quiet.setInterval(250);
        connect(&quiet, &QTimer::timeout, this, [this] { QuietCheck(); });
        SetExceptionReport([this](const QString& m) { Fail("exception reported: " + m); });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            // Seen once per widget the key passes on its way up: the first
            // sighting is the key's start. Events that came in together are
            // handled before the check runs, so a new key or a click closes
            // the previous key's account at once.
            const auto* key = static_cast<QKeyEvent*>(e);
            const std::pair<quint64, int> id{key->timestamp(), key->key()};
            if (keyPending && id != keyId)
                CheckKey();
            if (!keyPending) {
                keyPending = true;
                keyId = id;
                stepped.clear();
                focusedAtKey = invariants.FocusedJumper();
                keyTarget = o->metaObject()->className();
            }
            Schedule();
            break;
        }
        case QEvent::MouseButtonPress:
            if (keyPending)
                CheckKey();
            Schedule();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowStateChange:
        case QEvent::Move:
        case QEvent::Close:
            Schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::vector<TThreeJumper*> Jumpers() const { return invariants.Jumpers(); }

    void Schedule()
    {
        quiet.start();
        if (checkPosted)
            return;
        checkPosted = true;
        QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
    }

    void Fail(const QString& what)
    {
        if (++failures <= 50)
            std::fprintf(stderr, "xstorm invariant: %s\n", qPrintable(what));
    }

    // The drawn jumpers a key stepped: only the one that had the focus.
    void CheckKey()
    {
        keyPending = false;
        invariants.CheckKey(stepped, focusedAtKey, QStringLiteral("on %1").arg(keyTarget));
        stepped.clear();
    }

    // After every event: the page's controls agree (tests/support/PageInvariants).
    void Check()
    {
        checkPosted = false;
        ++checks;
        if (keyPending)
            CheckKey();
        invariants.CheckControls();
    }

    // After a quiet moment: the looks, which follow the window system's
    // activation, and the map for the driver.
    void QuietCheck()
    {
        invariants.CheckLooks();
        WriteMap();
    }

    static QString Rect(const QRect& r) { return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

    // One line per target, fields split by '|': "window", name, caption,
    // client and frame rectangles (x y w h, global), X window, shown,
    // minimised, active; or a kind ("circle", "jumper", ...), name, rectangle
    // and, for circles, the spot's title.
    void WriteMap()
    {
        const QString path = qEnvironmentVariable("XSTORM_MAP");
        if (path.isEmpty())
            return;
        QStringList lines;
        lines << QStringLiteral("checks %1").arg(checks);
        // What the idle step last found under the pointer, any open menu or
        // list, and the kind of widget that has the keyboard (a menu bar has it
        // after Escape from one of its menus).
        const TControl* mouse = Application ? Application->MouseControl() : nullptr;
        const auto kind = [](const QWidget* w) { return w ? w->metaObject()->className() : "none"; };
        lines << QStringLiteral("state|mouse on %1 at (%2,%3); open popup widget: %4; keyboard: %5")
                     .arg(mouse ? mouse->Name() : QStringLiteral("nothing"))
                     .arg(QCursor::pos().x())
                     .arg(QCursor::pos().y())
                     .arg(kind(QApplication::activePopupWidget()), kind(QApplication::focusWidget()));
        std::vector<TForm*> windows{form};
        for (TBoardHighlight* c : circles)
            if (c->Popup())
                windows.push_back(c->Popup());
        windows.push_back(form->SetSup->HelpForm());
        windows.push_back(form->SetSup->TechForm());
        for (TForm* w : windows) {
            if (!w)
                continue;
            QWidget* h = w->Handle();
            lines << QStringLiteral("window|%1|%2|%3|%4|%5|%6|%7|%8")
                         .arg(w->Name().isEmpty() ? QStringLiteral("Popup") : w->Name(), w->Caption())
                         .arg(Rect(h->geometry()), Rect(h->frameGeometry()))
                         .arg(h->winId())
                         .arg(int(h->isVisible()))
                         .arg(int(h->isMinimized()))
                         .arg(int(h->isActiveWindow()));
        }
        const auto control = [&](const char* kind, TControl* c) {
            if (!c)
                return;
            for (const TControl* p = c; p; p = p->Parent())
                if (!p->Visible())
                    return;
            QRect r;
            if (auto* wc = dynamic_cast<TWinControl*>(c)) {
                if (!wc->Handle() || !wc->Handle()->isVisible())
                    return;
                r = QRect(wc->Handle()->mapToGlobal(QPoint(0, 0)), wc->Handle()->size());
            } else {
                if (!c->Parent() || !c->Parent()->ClientWidget() || !c->Parent()->ClientWidget()->isVisible())
                    return;
                r = QRect(c->ClientToScreen(QPoint(0, 0)), QSize(c->Width(), c->Height()));
            }
            const auto* circle = dynamic_cast<TBoardHighlight*>(c);
            lines << QStringLiteral("%1|%2|%3|%4").arg(QLatin1String(kind), c->Name(), Rect(r), circle ? circle->Title() : QString());
        };
        for (TBoardHighlight* c : circles)
            control("circle", c);
        for (TThreeJumper* j : Jumpers())
            control("jumper", j);
        control("radio", form->BusPowerRadio);
        control("radio", form->ExtPowerRadio);
        control("combo", form->ComboBox1);
        for (TBoardHighlight* c : circles)
            if (c->Popup())
                for (const char* name : {"PreviousButton", "NextButton", "DoneButton", "StatusMemo"})
                    control("button", dynamic_cast<TControl*>(c->Popup()->FindComponent(QString::fromLatin1(name))));
        if (form->SetSup->HelpForm())
            control("button", form->SetSup->HelpForm()->StartButton);
        if (form->SetSup->TechForm())
            control("button", form->SetSup->TechForm()->CloseButton);
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(lines.join('\n').toUtf8() + '\n');
            file.commit();
        }
    }

    TMainForm* form;
    PageInvariants invariants;
    std::vector<TBoardHighlight*> circles;
    std::vector<TThreeJumper*> stepped;
    TThreeJumper* focusedAtKey = nullptr;
    QString keyTarget;
    bool keyPending = false;
    std::pair<quint64, int> keyId{0, 0};
    bool checkPosted = false;
    long checks = 0;
    int failures = 0;
    QTimer quiet;
};

} // namespace

int main(int argc, char** argv)
{
    // As the program starts with no options.
    ChooseSessionPlatform(QString());
    QApplication qtApp(argc, argv);
    PreventSessionBusAutolaunch();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kx3300.Settings"));
    InstallFontSubstitutions();
    QApplication::setFont(PageFont());

    TApplication application;
    auto* form = new TMainForm(&application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));
    Watcher watcher(form);
    return application.Run();
}
