// A status bar placed like any other control (no alignment of its own).
#pragma once

#include "WinControl.h"

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
};
