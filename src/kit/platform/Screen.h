// The one seam for where the mouse pointer is and how large the screen is.
// The program asks here; tests set the answers.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace Screen {
QPoint GetCursorPos();
int Width();
int Height();
// The work area (the screen less panels and docks) of the screen the main
// form is on, in global coordinates: where popups open and stay.
QRect WorkArea();

// For tests: fix the answers (std::nullopt gives the real ones back).
void SetCursorPos(std::optional<QPoint> pos);
bool CursorFixed();
void SetSize(std::optional<QSize> size);
// Without a fixed work area, a fixed size stands for a screen at 0, 0 without panels.
void SetWorkArea(std::optional<QRect> area);
} // namespace Screen
