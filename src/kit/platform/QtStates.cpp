/*
 * Translates Qt's window state flags into TStates; the flags can be combined, so each is tested
 * alone and rolledUp stays false.
 */
#include "QtStates.h"

#include <QWidget>

namespace QtStates {

WindowFacts::TStates Of(const QWidget* window)
{
    const Qt::WindowStates qt = window->windowState();
    WindowFacts::TStates states;
    states.minimised = qt.testFlag(Qt::WindowMinimized);
    states.maximised = qt.testFlag(Qt::WindowMaximized);
    states.fullScreen = qt.testFlag(Qt::WindowFullScreen);
    return states;
}

} // namespace QtStates
