// The page names Windows fonts; these map them to free fonts of close metrics.
#pragma once

class QFont;

// Registers the substitutions; call once at start, before any widget exists.
void InstallFontSubstitutions();
// The main window's font: "MS Sans Serif" 11 pixels, 13 pixels of text height.
QFont PageFont();
