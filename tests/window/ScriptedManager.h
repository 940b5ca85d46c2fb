// A window manager played from a profile, behind the window system's seam,
// on Qt's offscreen platform: it frames, minimises, rolls up and maximises
// our windows as its profile says, and time passes only when the test moves
// the clock (Advance). It stands in for the program's own window system and
// clock (ScriptedWindowSystem.cpp takes their place at link time).
#pragma once

#include "ManagerProfiles.h"

#include "kit/platform/WindowFacts.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class TScriptedManager {
public:
    static TScriptedManager& Get();

    // Starts afresh as the given manager: no windows known, the clock at zero.
    void Play(const TManagerProfile& profile);
    const TManagerProfile& Profile() const { return FProfile; }

    // Moves the clock on by `ms`, running whatever falls due on the way, the
    // manager's answers and the program's own waits alike, in time order.
    void Advance(int ms);
    qint64 Now() const { return FNow; }

    // What the user does through the manager.
    void Minimise(QWidget* window);
    void RollUp(QWidget* window);
    void Maximise(QWidget* window);
    void SetFullScreen(QWidget* window);
    // Drags the window's frame to this outer rectangle, and lets go.
    void Drag(QWidget* window, const QRect& outer);
    // A pager asks the manager to move and size the client (wmctrl -e).
    void PagerMoveResize(QWidget* window, const QRect& client);

    // What the manager holds of a window.
    WindowFacts::TStates States(const QWidget* window) const;
    QMargins FrameDrawn(const QWidget* window) const;
    // The frame and client together, as the manager has drawn them.
    QRect Outer(const QWidget* window) const;
    const QWidget* Owner(const QWidget* window) const;
    bool Mapped(const QWidget* window) const;
    // How often the program asked for the window to be mapped ahead of Qt's
    // show, the window then still hidden.
    int MapsAhead(const QWidget* window) const;

    // The seam's side (ScriptedWindowSystem.cpp).
    std::optional<QMargins> FrameExtents(const QWidget* window);
    std::optional<QMargins> RequestFrameExtents(QWidget* window);
    void OnFrameExtentsChanged(std::function<void(QWidget*)> handler) { FExtentsChanged = std::move(handler); }
    void MoveResize(QWidget* window, const QRect& client);
    void MapAhead(QWidget* window);
    void TakeUp(QWidget* window);
    void LetGo(QWidget* window);
    void Unshade(QWidget* window);
    void Restore(QWidget* window);
    void SetOwner(QWidget* window, QWidget* owner);
    void ForgetStates(QWidget* window);
    bool ButtonDown() const { return FButtonDown; }
    void After(int ms, QObject* context, std::function<void()> call);

private:
    struct TRecord {
        QPointer<QWidget> window;
        WindowFacts::TFacts facts;
        QPointer<QWidget> owner;
        bool frameAsked = false;
        int mapsAhead = 0;
    };
    struct TDue {
        qint64 at;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> call;
    };

    TRecord& RecordOf(const QWidget* window);
    QMargins FrameFor(const QWidget* window) const;
    void TellFrame(QWidget* window);
    void Later(QWidget* window, std::function<void()> call);
    void SetQtState(QWidget* window, Qt::WindowStates state);

    TManagerProfile FProfile;
    QHash<const QWidget*, TRecord> FRecords;
    std::vector<TDue> FDue;
    qint64 FNow = 0;
    quint64 FOrder = 0;
    bool FButtonDown = false;
    std::function<void(QWidget*)> FExtentsChanged;
};
