/*
 * Works out frame margins from Qt's geometry of a visible window, or from a short-lived native
 * window with the same flags.
 */
#include "QtFrames.h"

#include <QWidget>
#include <QWindow>

namespace QtFrames {

std::optional<QMargins> OfShown(const QWidget* window)
{
    if (!window || !window->isVisible())
        return std::nullopt;
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    // Right and bottom are inclusive in both rectangles, so the offsets cancel: outer right 107
    // and inner 103 give 4.
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

std::optional<QMargins> OfKind(const QWidget* window)
{
    if (!window)
        return std::nullopt;
    QWindow standIn;
    standIn.setFlags(window->windowFlags());
    standIn.create();
    // All-zero margins count as no answer.
    if (standIn.frameMargins().isNull())
        return std::nullopt;
    return standIn.frameMargins();
}

} // namespace QtFrames
