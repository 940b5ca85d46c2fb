#include "StatusBar.h"

#include <QStatusBar>

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner)
{
    auto* bar = new QStatusBar;
    bar->setSizeGripEnabled(true);
    SetWidget(bar);
    SetBounds(0, 0, 100, 19);
    // Made without a parent, the bar was a window for a moment and took its
    // layout's minimum height (22); placed in a window it is as high as it is set.
    bar->setMinimumSize(0, 0);
    bar->resize(Width(), Height());
}
