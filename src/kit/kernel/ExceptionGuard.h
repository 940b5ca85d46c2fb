// Every call from Qt into the program's handlers goes through Guarded: an exception
// is reported in a message box and the event loop carries on. Exceptions never
// unwind through Qt's frames.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

using ExceptionReport = std::function<void(const QString& message)>;

// Replaces the report (tests capture it instead of showing a box); returns the old one.
ExceptionReport SetExceptionReport(ExceptionReport report);
void ReportException(const QString& message);

template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        ReportException(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportException(QStringLiteral("Unknown error"));
    }
}

// The error raised when the system has no more of a resource (for example timers).
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
