#pragma once

#include <QRect>
// The Qt platform the test programs run on, chosen before the QApplication
// exists: TestPlatform_Posix.cpp on Linux, TestPlatform_Win.cpp on Windows.
void UseTestPlatform();

class QWidget;
// The outer rectangle of a top-level window on the screen, frame included, as
// the window system has it. On Linux Qt's own (the offscreen platform's
// frame); on Windows the window's rectangle from Windows, which counts the
// side and bottom borders that Qt leaves out of its frame on Windows 10 and
// later because Windows draws them invisible (wine draws them).
QRect OuterOnScreen(const QWidget* window);
// The client area of a top-level window in device pixels, as the window
// system has it. On Linux Qt's own rectangle at the window's ratio; on Windows
// Windows' own, which Qt's may pass by a pixel where a scale puts an edge
// between pixels (Qt rounds a window's place and its size each on its own).
QRect ClientOnScreenInDevicePixels(const QWidget* window);
