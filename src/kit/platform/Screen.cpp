/*
 * Answers from a fixed value where one is set, otherwise from Qt afresh at each call. The three
 * fixed values are independent, process-wide state. Only WorkArea looks at two of them, the area
 * before the size.
 */
#include "Screen.h"

#include "Application.h"
#include "Form.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
std::optional<QPoint> fixedCursor;
std::optional<QSize> fixedSize;
std::optional<QRect> fixedWorkArea;

QSize RealSize()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen a nominal size is given, so callers never see an empty one.
    return s ? s->geometry().size() : QSize(1024, 768);
}
} // namespace

namespace Screen {
QPoint GetCursorPos() { return fixedCursor ? *fixedCursor : QCursor::pos(); }
int Width() { return fixedSize ? fixedSize->width() : RealSize().width(); }
int Height() { return fixedSize ? fixedSize->height() : RealSize().height(); }
void SetCursorPos(std::optional<QPoint> pos) { fixedCursor = pos; }
bool CursorFixed() { return fixedCursor.has_value(); }
void SetSize(std::optional<QSize> size) { fixedSize = size; }
void SetWorkArea(std::optional<QRect> area) { fixedWorkArea = area; }

QRect WorkArea()
{
    if (fixedWorkArea)
        return *fixedWorkArea;
    if (fixedSize)
        return QRect(QPoint(0, 0), *fixedSize);
    const QScreen* s = nullptr;
    // Either pointer may be null; s then stays null and the primary screen is used.
    if (const TForm* main = Application ? Application->MainForm() : nullptr)
        s = main->Handle()->screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}
} // namespace Screen
