/*
 * Wraps a QStatusBar with a size grip, initially 100 by 19.
 */
#include "StatusBar.h"

#include <QStatusBar>

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner)
{
    auto* bar = new QStatusBar;
    bar->setSizeGripEnabled(true);
    SetWidget(bar);
    SetBounds(0, 0, 100, 19);
}
