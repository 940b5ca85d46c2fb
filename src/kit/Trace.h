// Markers for the benchmark. With SETTINGS_TRACE set in the environment, each
// marker is written once to standard error with the wall-clock time in
// nanoseconds; when SETTINGS_TRACE names the marker, the program then quits and
// the call returns true, so the caller can skip work that would follow it.
// Without the variable a marker costs one branch.
#pragma once

#include <QString>

bool TraceMark(const QString& name);
