// Start-up marks, for measuring the program from outside. They go out through
// Qt's logging in the category "settings.trace", which is off unless turned on:
//   QT_LOGGING_RULES="settings.trace.debug=true"
// Each mark ("first-paint", "shown:<window caption>") is written once. The
// program itself never acts on a mark; a benchmark that wants to stop at one
// installs its own message handler (bench/StopAtMark.cpp).
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcTrace)

void TraceMark(const QString& name);
