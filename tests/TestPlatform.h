#pragma once
// The Qt platform the test programs run on, chosen before the QApplication
// exists: TestPlatform_Posix.cpp on Linux, TestPlatform_Win.cpp on Windows.
void UseTestPlatform();
