// The page names Windows fonts; these map them to free fonts of close metrics.
#pragma once

#include <QString>

class QFont;

// Registers the substitutions; call once at start, before any widget exists.
void InstallFontSubstitutions();
// The installed family that stands in for a family the page names: its first
// substitute that the font database holds, else the name itself.
QString InstalledFamily(const QString& pageFamily);
// The main window's font: "MS Sans Serif" (by its installed substitute) at the
// page's design height, 11 pixels, which measure 13 pixels of text height.
QFont PageFont();
