// The states of a top-level window as Qt itself has them, for a window system
// that tells the program nothing more (Windows through Qt, the offscreen and
// other plugins): minimised, maximised, full screen; never rolled up.
#pragma once

#include "WindowFacts.h"

class QWidget;

namespace QtStates {
WindowFacts::TStates Of(const QWidget* window);
} // namespace QtStates
