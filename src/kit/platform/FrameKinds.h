// The frames the window system draws around each kind of top-level window
// (a main-style window, a tool window, a dialog). Until the window system has
// framed a window of its own, the window is taken to get the frame its kind
// got before, or failing that the last frame of any kind: so that a window
// sized by its outer size gets the same client area whether the manager
// tells the frame before the window is mapped or only after. A guess sizes
// and places a window for a moment at most; the real frame, once told,
// decides. Where a kind has not been framed yet, a hidden window of that kind
// asks the manager (once the main window is on the screen), and the answer
// comes as an event.
#pragma once

#include "Form.h"

#include <QMargins>

class QWidget;

namespace FrameKinds {
// The window flags each kind of form asks for.
Qt::WindowFlags WindowFlagsOf(TFormBorderStyle border, TFormStyle style);

// A window of that kind was framed for the first time.
void Told(TFormBorderStyle border, const QMargins& frame);

// The frame a window of that kind not yet framed is taken to get.
QMargins Presumed(TFormBorderStyle border);

// Asks the window system the frames of the kinds not yet seen nor asked;
// nothing once every kind is known or asked.
void LearnEveryKind();

// The window system told the frame of a window not ours to model: if it is
// one that asked for a kind, the kind's frame is learnt and the window goes.
void ProbeTold(QWidget* window);
} // namespace FrameKinds
