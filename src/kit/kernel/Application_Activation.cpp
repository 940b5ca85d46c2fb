// While a popup of Qt's is open (a menu, a list's drop-down), Qt makes no
// window active: an activation the window system sends meanwhile is let go by,
// and when the popup closes Qt still counts the window of before as the active
// one, while the keys go to the window the system activated. On Windows under
// an X manager that activation comes late and often lands there; on any
// desktop the manager can give the keyboard to a window the program shows
// while a menu is open (the help window, shown by its timer). Each idle step,
// with no popup open, Qt is told which of the program's windows the system
// activated; the forms then hear their activation as usual.
#include "Application.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

void TApplication::CatchUpActivation()
{
    if (QApplication::activePopupWidget())
        return;
    QWindow* focus = QGuiApplication::focusWindow();
    const QWidget* active = QApplication::activeWindow();
    if (!focus || (active && active->windowHandle() == focus))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto system = std::find_if(windows.begin(), windows.end(),
                                     [focus](const QWidget* w) { return w->windowHandle() == focus; });
    if (system == windows.end() || !(*system)->isVisible())
        return;
    QApplication::setActiveWindow(*system);
}
