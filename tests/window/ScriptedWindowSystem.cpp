// The window system's seam and its clock, answered by the scripted manager:
// linked into the window tests in place of the program's own side, which the
// linker then leaves out of the platform layer's library.
#include "ScriptedManager.h"

#include "kit/platform/ManagerClock.h"
#include "kit/platform/WindowSystem.h"

#include <QGuiApplication>

namespace {
TScriptedManager& Manager() { return TScriptedManager::Get(); }
} // namespace

namespace WindowSystem {

// Played as an X11 manager that frames and minimises windows itself.
bool IsX11() { return true; }
bool ManagerRunning() { return true; }
std::optional<QMargins> FrameExtents(const QWidget* window) { return Manager().FrameExtents(window); }
std::optional<QMargins> RequestFrameExtents(QWidget* window) { return Manager().RequestFrameExtents(window); }
bool PlacesByOuterCorner() { return false; }
// Every profile's manager puts the client where it is asked.
bool PlacesClientAsAsked() { return true; }
// Qt's offscreen window is where the manager put it: Qt's word is the server's.
std::optional<QRect> ClientRect(const QWidget*) { return std::nullopt; }
void MoveResizeClient(QWidget* window, const QRect& client) { Manager().MoveResize(window, client); }
void OnFrameExtentsChanged(std::function<void(QWidget*)> handler) { Manager().OnFrameExtentsChanged(std::move(handler)); }
bool TellsFrameChanges() { return true; }
bool MustWaitForUnmap(QWidget*, std::function<void()>) { return false; }
void MapAhead(QWidget* window) { Manager().MapAhead(window); }
void EnsureMapped(QWidget* window) { Manager().TakeUp(window); }
void EnsureLetGo(QWidget* window) { Manager().LetGo(window); }
void Unshade(QWidget* window) { Manager().Unshade(window); }
void SetOwner(QWidget* window, QWidget* owner) { Manager().SetOwner(window, owner); }
void ForgetManagerStates(QWidget* window) { Manager().ForgetStates(window); }
bool PointerButtonDown() { return Manager().ButtonDown(); }
void Restore(QWidget* window) { Manager().Restore(window); }
std::vector<QWidget*> TopmostFirst(std::vector<QWidget*> windows) { return windows; }
WindowFacts::TStates StatesOf(const QWidget* window) { return Manager().States(window); }

} // namespace WindowSystem

namespace ManagerClock {

qint64 Now() { return Manager().Now(); }
void After(int ms, QObject* context, std::function<void()> call) { Manager().After(ms, context, std::move(call)); }

} // namespace ManagerClock
