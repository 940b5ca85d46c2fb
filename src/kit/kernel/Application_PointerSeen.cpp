// TApplication and the pointer as the last mouse move told it. The idle step
// runs as the loop runs dry after a move: the move has just said which of our
// windows the pointer is in and where, so the control under it is found in
// Qt's own widgets, without asking the window system where the pointer is and
// which window lies there (on X11 three round trips to the server, made before
// a hovered circle's popup could be mapped). Anything else that happens to
// the pointer or to a window since, and every idle moment after the first,
// asks the window system as before.
#include "Application.h"

#include "Screen.h"

#include <QApplication>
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
    // What the last move told, once: nothing if something happened since.
    std::optional<TSeen> Take()
    {
        std::optional<TSeen> seen = std::exchange(FSeen, std::nullopt);
        if (seen && (!seen->window || !seen->window->isVisible()))
            return std::nullopt;
        return seen;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            Moved(receiver, static_cast<QMouseEvent*>(event));
            break;
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            FSeen.reset();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Moved(QObject* receiver, const QMouseEvent* move)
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
    const auto seen = FPointerSeen->Take();
    if (seen && !Screen::CursorFixed())
        return ControlIn(seen->window, seen->inWindow);
    return FindControlAt(Screen::GetCursorPos());
}
