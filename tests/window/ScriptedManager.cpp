#include "ScriptedManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

TScriptedManager& TScriptedManager::Get()
{
    static TScriptedManager manager;
    return manager;
}

void TScriptedManager::Play(const TManagerProfile& profile)
{
    FProfile = profile;
    FRecords.clear();
    FDue.clear();
    FNow = 0;
    FButtonDown = false;
}

void TScriptedManager::Advance(int ms)
{
    const qint64 until = FNow + ms;
    for (;;) {
        QCoreApplication::processEvents();
        auto next = std::min_element(FDue.begin(), FDue.end(), [](const TDue& a, const TDue& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (next == FDue.end() || next->at > until)
            break;
        TDue due = std::move(*next);
        FDue.erase(next);
        FNow = std::max(FNow, due.at);
        if (!due.hasContext || due.context)
            due.call();
    }
    FNow = until;
    QCoreApplication::processEvents();
}

void TScriptedManager::After(int ms, QObject* context, std::function<void()> call)
{
    FDue.push_back(TDue{FNow + std::max(0, ms), FOrder++, context, context != nullptr, std::move(call)});
}

void TScriptedManager::Later(QWidget* window, std::function<void()> call)
{
    After(FProfile.answerMs, window, std::move(call));
}

TScriptedManager::TRecord& TScriptedManager::RecordOf(const QWidget* window)
{
    TRecord& record = FRecords[window];
    record.window = const_cast<QWidget*>(window);
    return record;
}

QMargins TScriptedManager::FrameFor(const QWidget* window) const
{
    const auto it = FRecords.find(window);
    if (it != FRecords.end() && (it->facts.net.maximisedHorz || it->facts.net.fullScreen)) {
        // Maximised, the frame fills the rest of the work area; full screen, there is none.
        if (it->facts.net.fullScreen)
            return QMargins();
        const QRect area = window->screen()->availableGeometry();
        const QRect client = window->geometry();
        return QMargins(std::max(0, client.left() - area.left()), std::max(0, client.top() - area.top()),
                        std::max(0, area.right() - client.right()), std::max(0, area.bottom() - client.bottom()));
    }
    return window->windowType() == Qt::Tool ? FProfile.toolFrame : FProfile.frame;
}

QMargins TScriptedManager::FrameDrawn(const QWidget* window) const { return FrameFor(window); }

QRect TScriptedManager::Outer(const QWidget* window) const { return window->geometry().marginsAdded(FrameFor(window)); }

WindowFacts::TStates TScriptedManager::States(const QWidget* window) const
{
    const auto it = FRecords.find(window);
    return it == FRecords.end() ? WindowFacts::TStates{} : WindowFacts::StatesOf(it->facts);
}

const QWidget* TScriptedManager::Owner(const QWidget* window) const
{
    const auto it = FRecords.find(window);
    return it == FRecords.end() ? nullptr : it->owner.data();
}

bool TScriptedManager::Mapped(const QWidget* window) const
{
    const auto it = FRecords.find(window);
    return it != FRecords.end() && it->facts.clientMapped;
}

int TScriptedManager::MapsAhead(const QWidget* window) const
{
    const auto it = FRecords.find(window);
    return it == FRecords.end() ? 0 : it->mapsAhead;
}

std::optional<QMargins> TScriptedManager::FrameExtents(const QWidget* window)
{
    TRecord& record = RecordOf(window);
    // The frame window exists while the manager holds the window; it is read
    // only where the manager never tells the frame.
    record.facts.client = window->geometry();
    const bool held = record.facts.wmState == WindowFacts::TWmState::Normal ||
                      record.facts.wmState == WindowFacts::TWmState::Iconic;
    record.facts.frameWindow = held && FProfile.frameTold == TManagerProfile::TFrameTold::Never
                                   ? std::optional<QRect>(Outer(window))
                                   : std::nullopt;
    return WindowFacts::FrameOf(record.facts);
}

void TScriptedManager::TellFrame(QWidget* window)
{
    TRecord& record = RecordOf(window);
    if (FProfile.frameTold != TManagerProfile::TFrameTold::Never)
        record.facts.frameExtents = FrameFor(window);
    if (FExtentsChanged)
        FExtentsChanged(window);
}

std::optional<QMargins> TScriptedManager::RequestFrameExtents(QWidget* window)
{
    TRecord& record = RecordOf(window);
    if (record.facts.frameExtents)
        return record.facts.frameExtents;
    if (FProfile.frameTold == TManagerProfile::TFrameTold::BeforeMap && !record.frameAsked) {
        record.frameAsked = true;
        // Where the manager places the window as it works the frame out, it
        // sizes it as it was when asked. The program hears of that with the
        // answer, which may come after the window was shown, and of its own
        // requests made since after it: the manager took them later, each
        // within the least size the window had by then. (Where it puts the
        // window is left out: its own placing of the mapped window follows.)
        const QSize sizeAsked = window->geometry().size();
        Later(window, [this, window, sizeAsked] {
            QWindow* handle = window->windowHandle();
            if (!handle || !FProfile.placesWhenFrameAsked) {
                TellFrame(window);
                return;
            }
            const QRect now = handle->geometry();
            const QRect placed(now.topLeft(), sizeAsked);
            handle->setGeometry(placed);
            QCoreApplication::processEvents();
            TellFrame(window);
            QCoreApplication::processEvents();
            const QRect latest = handle->geometry() == placed ? now : handle->geometry();
            handle->setGeometry(QRect(latest.topLeft(), latest.size().expandedTo(window->minimumSize())));
        });
    }
    return std::nullopt;
}

void TScriptedManager::MapAhead(QWidget* window)
{
    if (!window->isVisible())
        ++RecordOf(window).mapsAhead;
}

void TScriptedManager::TakeUp(QWidget* window)
{
    TRecord& record = RecordOf(window);
    record.facts.clientMapped = true;
    record.facts.wmState = WindowFacts::TWmState::Normal;
    // Framed a moment after it is mapped: told then, where the manager tells
    // frames at all; otherwise the frame window around the client says it.
    Later(window, [this, window] {
        if (window->isVisible())
            TellFrame(window);
    });
}

void TScriptedManager::LetGo(QWidget* window)
{
    TRecord& record = RecordOf(window);
    record.facts.clientMapped = false;
    record.facts.wmState = WindowFacts::TWmState::Withdrawn;
}

void TScriptedManager::SetQtState(QWidget* window, Qt::WindowStates state)
{
    // As Qt reads it from what the manager set (WM_STATE, _NET_WM_STATE).
    window->setWindowState(state);
}

void TScriptedManager::Minimise(QWidget* window)
{
    std::vector<QWidget*> going{window};
    if (FProfile.iconifiesOwnedWithOwner)
        for (const TRecord& r : FRecords)
            if (r.owner == window && r.window && r.window->isVisible())
                going.push_back(r.window);
    for (QWidget* w : going) {
        TRecord& record = RecordOf(w);
        record.facts.wmState = WindowFacts::TWmState::Iconic;
        record.facts.net.hidden = true;
        SetQtState(w, w->windowState() | Qt::WindowMinimized);
    }
    Advance(0);
}

void TScriptedManager::RollUp(QWidget* window)
{
    using R = TManagerProfile::TRollUp;
    TRecord& record = RecordOf(window);
    switch (FProfile.rollUp) {
    case R::Never:
        return;
    case R::UnmapsClient:
        record.facts.clientMapped = false;
        break;
    case R::Iconic:
        record.facts.wmState = WindowFacts::TWmState::Iconic;
        SetQtState(window, window->windowState() | Qt::WindowMinimized);
        break;
    case R::NetStateOnly:
        break;
    }
    record.facts.net.shaded = true;
    Advance(0);
}

void TScriptedManager::Unshade(QWidget* window)
{
    TRecord& record = RecordOf(window);
    if (!record.facts.net.shaded)
        return;
    Later(window, [this, window] {
        TRecord& r = RecordOf(window);
        r.facts.net.shaded = false;
        if (window->isVisible())
            r.facts.clientMapped = true;
        if (FProfile.rollUp == TManagerProfile::TRollUp::Iconic && r.facts.wmState == WindowFacts::TWmState::Iconic &&
            !r.facts.net.hidden) {
            r.facts.wmState = WindowFacts::TWmState::Normal;
            SetQtState(window, window->windowState() & ~Qt::WindowMinimized);
        }
    });
}

void TScriptedManager::Restore(QWidget* window)
{
    TRecord& record = RecordOf(window);
    record.facts.net.hidden = false;
    if (!record.facts.net.shaded || FProfile.rollUp != TManagerProfile::TRollUp::Iconic)
        record.facts.wmState = WindowFacts::TWmState::Normal;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void TScriptedManager::Maximise(QWidget* window)
{
    TRecord& record = RecordOf(window);
    record.facts.net.maximisedVert = record.facts.net.maximisedHorz = true;
    // Qt's offscreen window takes the work area itself, less a border of its
    // own; the manager's frame is what lies around it.
    SetQtState(window, (window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    QCoreApplication::processEvents();
    TellFrame(window);
    Advance(0);
}

void TScriptedManager::SetFullScreen(QWidget* window)
{
    TRecord& record = RecordOf(window);
    record.facts.net.fullScreen = true;
    SetQtState(window, (window->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    QCoreApplication::processEvents();
    TellFrame(window);
    Advance(0);
}

void TScriptedManager::Drag(QWidget* window, const QRect& outer)
{
    FButtonDown = true;
    window->windowHandle()->setGeometry(outer.marginsRemoved(FrameFor(window)));
    Advance(FProfile.answerMs);
    FButtonDown = false;
}

void TScriptedManager::PagerMoveResize(QWidget* window, const QRect& client)
{
    // Moved, a maximised or full-screen window is so no longer.
    TRecord& record = RecordOf(window);
    if (record.facts.net.maximisedHorz || record.facts.net.fullScreen) {
        record.facts.net.maximisedVert = record.facts.net.maximisedHorz = record.facts.net.fullScreen = false;
        SetQtState(window, window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        QCoreApplication::processEvents();
    }
    window->windowHandle()->setGeometry(client);
    // Its frame is that of a window of its kind again.
    TellFrame(window);
    Advance(0);
}

void TScriptedManager::MoveResize(QWidget* window, const QRect& client)
{
    // The program's own request: honoured as it is asked.
    if (QWindow* handle = window->windowHandle())
        handle->setGeometry(client);
}

void TScriptedManager::SetOwner(QWidget* window, QWidget* owner)
{
    RecordOf(window).owner = owner;
    window->winId();
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void TScriptedManager::ForgetStates(QWidget* window)
{
    if (window->isVisible())
        return;
    TRecord& record = RecordOf(window);
    record.facts.net = WindowFacts::TNetStates{};
}
