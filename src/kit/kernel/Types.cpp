/*
 * Converts a TColor to a QColor, taking system colours from the application's current palette.
 */
#include "Types.h"

#include <QGuiApplication>
#include <QPalette>

QColor ToQColor(TColor c)
{
    if ((c & 0xFF000000u) == 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (c & 0xFF) {
        case 0x0F: return pal.color(QPalette::Button);
        case 0x08: return pal.color(QPalette::WindowText);
        default: return pal.color(QPalette::Window);
        }
    }
    // Red is the low byte: clMaroon, 0x000080, gives (128, 0, 0).
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
