// TApplication and the pointer as Qt's last move or enter told it. Either
// says which of our windows the pointer is in and where, so the idle steps
// after it find the control under the pointer in Qt's own widgets, without
// asking the window system where the pointer is and which window lies there
// (on X11 three round trips to the server each time the loop runs dry: before
// a hovered circle's popup was mapped, and again on every event that came
// while the manager took it up).
//
// What they told stands until something changes it: the pointer leaving the
// window (the server says so whenever a window is shown, hidden or moved over
// a pointer at rest, ours or not), a button, the wheel, a drag, or the window
// itself moved or resized under the pointer. Controls shown, hidden or moved
// inside the window need nothing: the control at that place is looked up
// afresh at every step. After any of those, and while nothing has told a
// place, the window system is asked as before.
#include "Application.h"

#include "Screen.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

#include <optional>

class TApplication::TPointerSeen : public QObject {
public:
    explicit TPointerSeen(QObject* owner) : QObject(owner) { qApp->installEventFilter(this); }

    struct TSeen {
        QPointer<QWidget> window;
        QPoint inWindow;
    };
    // Where the last move put the pointer, while nothing has moved it off
    // that window or moved the window under it since.
    std::optional<TSeen> Seen()
    {
        if (FSeen && (!FSeen->window || !FSeen->window->isVisible()))
            FSeen.reset();
        return FSeen;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            Moved(receiver, static_cast<QMouseEvent*>(event));
            break;
        case QEvent::Enter:
            // An enter tells the place as a move does: the pointer brought
            // into a window by a jump (a warp, a window shown under it) moves
            // no further, and Qt sends no move for the place it entered at.
            if (const auto* enter = dynamic_cast<const QEnterEvent*>(event))
                Moved(receiver, enter);
            else
                FSeen.reset();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            FSeen.reset();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (FSeen && receiver == FSeen->window)
                FSeen.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Moved(QObject* receiver, const QSinglePointEvent* move)
    {
        FSeen.reset();
        if (!receiver->isWidgetType())
            return;
        // Only a move delivered where the pointer is: none while a button is
        // held or a widget has the pointer grabbed, nor while a popup of Qt's
        // (a menu, a list) takes every move.
        if (move->buttons() != Qt::NoButton || QWidget::mouseGrabber() || QApplication::activePopupWidget())
            return;
        auto* widget = static_cast<QWidget*>(receiver);
        QWidget* window = widget->window();
        FSeen = TSeen{window, widget->mapTo(window, move->position().toPoint())};
    }

    std::optional<TSeen> FSeen;
};

TApplication::TPointerSeen* TApplication::WatchPointer(QObject* owner) { return new TPointerSeen(owner); }

TControl* TApplication::ControlUnderPointer()
{
    // A place the tests fixed stands, whatever Qt's events say.
    const auto seen = FPointerSeen->Seen();
    if (seen && !Screen::CursorFixed())
        return ControlIn(seen->window, seen->inWindow);
    return FindControlAt(Screen::GetCursorPos());
}
