// The page's text boxes keep their text where it is: a press inside the
// selection starts a new selection there, as the system's plain edit boxes
// do, instead of picking the selected text up to drag it away. A drag runs an
// event loop of its own, in which the popup holding the box could close
// under it, and a second drag could start inside the first.
#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

template <class Edit>
class TTextDragRefusal : public QObject {
public:
    explicit TTextDragRefusal(Edit* edit) : QObject(edit), FEdit(edit) { edit->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton && !(press->modifiers() & Qt::ShiftModifier) &&
                FEdit->textCursor().hasSelection())
                FEdit->setTextCursor(FEdit->cursorForPosition(press->position().toPoint()));
        }
        return false;
    }

private:
    Edit* FEdit;
};
