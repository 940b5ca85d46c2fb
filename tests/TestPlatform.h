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
// Waits until what the window manager does late with a top-level window just
// minimised or shown has gone through the window system, before a test goes
// on. On Linux nothing to wait for: the offscreen platform has no window
// manager, and Qt's state is the whole truth once the events are handled.
// Under wine the X window manager acts after Windows has: it iconifies a
// window Windows has minimised (and wine minimises again a window restored
// before that arrives), and it gives the focus to a window newly mapped even
// when Windows showed it without activating it (and wine activates it then,
// after whatever the test activated meanwhile). Nothing on the Windows side
// tells when it has arrived, so this waits a while.
void SettleWindowManager();
