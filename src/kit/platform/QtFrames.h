// The frames Qt itself knows of, for a window system that tells the program
// nothing of its own: Qt's platform plugin reckons them (the offscreen plugin
// for the unit tests, any plugin without a side here).
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace QtFrames {
// The frame of a window on the screen, as Qt has its outer and inner
// rectangles; nothing for a hidden window.
std::optional<QMargins> OfShown(const QWidget* window);

// The frame a window of these flags gets, as Qt reckons it for a native
// window made aside for the asking: the window itself is made only when it
// is shown. Nothing when Qt reckons none.
std::optional<QMargins> OfKind(const QWidget* window);
} // namespace QtFrames
