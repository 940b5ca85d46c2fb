#include "Memo.h"

#include "TextDragRefusal.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QResizeEvent>

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner)
{
    FEdit = new QPlainTextEdit;
    FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    new TTextDragRefusal<QPlainTextEdit>(FEdit);
    SetWidget(FEdit);
    SetBounds(0, 0, 185, 89);
    SetTabOrder(0);
}

QStringList TMemo::Lines() const
{
    const QString text = FEdit->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

namespace {
// A widget given its size while hidden hears of it only as it is shown. A
// text box that has not heard yet lays a new text out as if it had no width
// at all, and again at its own width when shown: told first, it lays the text
// out for the width it is shown at.
void TellSizeNow(QWidget* w)
{
    if (!w->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    w->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent e(w->size(), QSize());
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

void TMemo::SetPlainText(const QString& text)
{
    TellSizeNow(FEdit);
    TellSizeNow(FEdit->viewport());
    FEdit->setPlainText(text);
}

void TMemo::SetLines(const QStringList& lines) { SetPlainText(lines.join(QLatin1Char('\n'))); }
void TMemo::Append(const QString& line) { FEdit->appendPlainText(line); }
void TMemo::Clear() { FEdit->clear(); }
QString TMemo::Text() const { return FEdit->toPlainText(); }

void TMemo::SetText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    SetPlainText(t);
}

void TMemo::SetReadOnly(bool v) { FEdit->setReadOnly(v); }
void TMemo::SetFont(const QFont& font) { FEdit->setFont(font); }
