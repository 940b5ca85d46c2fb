// The one seam for where the mouse pointer is and how large the screen is.
// The program asks here; tests set the answers.
#pragma once

#include <QPoint>
#include <QSize>
#include <optional>

namespace Screen {
QPoint GetCursorPos();
int Width();
int Height();

// For tests: fix the answers (std::nullopt gives the real ones back).
void SetCursorPos(std::optional<QPoint> pos);
void SetSize(std::optional<QSize> size);
} // namespace Screen
