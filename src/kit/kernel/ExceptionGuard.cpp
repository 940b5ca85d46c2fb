/*
 * Passes each reported message to one handler shared by the whole program, a message box until
 * SetExceptionReport swaps in another.
 */
#include "ExceptionGuard.h"

#include <QApplication>
#include <QMessageBox>

namespace {
void ShowInMessageBox(const QString& message)
{
    QMessageBox::critical(nullptr, QApplication::applicationName(), message);
}

ExceptionReport& CurrentReport()
{
    static ExceptionReport report = ShowInMessageBox;
    return report;
}
} // namespace

ExceptionReport SetExceptionReport(ExceptionReport report)
{
    ExceptionReport old = std::move(CurrentReport());
    // An empty report brings the message box back: calling it would throw, and ReportException
    // would swallow that and lose the message.
    CurrentReport() = report ? std::move(report) : ExceptionReport(ShowInMessageBox);
    return old;
}

void ReportException(const QString& message)
{
    // A report that throws must not take the program down with it.
    try {
        CurrentReport()(message);
    } catch (...) {
    }
}
