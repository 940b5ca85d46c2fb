// How the program's own words reach the user before any window exists: the
// answers to --help and --version, and the complaint about a command line it
// refuses or a display it cannot open. On Linux they go to standard output
// and standard error. The Windows program is of the graphical subsystem and
// has no console of its own: it writes where it was redirected to, else to the
// console it was started from, else shows the text in a message box.
#pragma once

#include <QString>

enum class TUserText {
    Answer,    // --help, --version: standard output, an information box
    Complaint, // a refused command line, no display: standard error, an error box
};

// caption names the message box where there is one.
void TellUser(const QString& caption, const QString& text, TUserText kind);
