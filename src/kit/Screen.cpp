/*
 * Answers pointer and screen-size questions from two process-wide overrides when they are set, and
 * otherwise asks Qt afresh on each call.
 */
#include "Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {
std::optional<QPoint> fixedCursor;
std::optional<QSize> fixedSize;

QSize RealSize()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen the size falls back to 1024 by 768.
    return s ? s->geometry().size() : QSize(1024, 768);
}
} // namespace

namespace Screen {
QPoint GetCursorPos() { return fixedCursor ? *fixedCursor : QCursor::pos(); }
int Width() { return fixedSize ? fixedSize->width() : RealSize().width(); }
int Height() { return fixedSize ? fixedSize->height() : RealSize().height(); }
void SetCursorPos(std::optional<QPoint> pos) { fixedCursor = pos; }
void SetSize(std::optional<QSize> size) { fixedSize = size; }
} // namespace Screen
