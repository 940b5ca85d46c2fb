// The program's command line. It is read before the application object
// exists, so --help and --version answer without a display, and an unknown
// option is refused before any window could open. Qt's own options
// (-platform, -display, -style, ...) are known here too, so they pass on to
// the application object untouched.
#pragma once

#include <QString>
#include <QStringList>

struct TProgramInfo {
    QString Name;        // as the user types it: "Settings"
    QString Version;     // "1.0.0"
    QString Description; // one sentence for --help
};

struct TCommandLine {
    enum TAction { Run, ShowHelp, ShowVersion, Refuse };
    TAction Action = Run;
    // What to print: the help, the version line, or the one-line complaint.
    QString Text;
    // -platform NAME as given, empty when absent: the user's choice of Qt platform plugin.
    QString Platform;
    // -display NAME as given, empty when absent: the X display to open.
    QString Display;
};

// arguments as main received them, program name first.
TCommandLine ReadCommandLine(const QStringList& arguments, const TProgramInfo& program);
