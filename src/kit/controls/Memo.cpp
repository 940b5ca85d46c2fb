#include "Memo.h"

#include "TextDragRefusal.h"

#include <QPlainTextEdit>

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

void TMemo::SetLines(const QStringList& lines) { FEdit->setPlainText(lines.join(QLatin1Char('\n'))); }
void TMemo::Append(const QString& line) { FEdit->appendPlainText(line); }
void TMemo::Clear() { FEdit->clear(); }
QString TMemo::Text() const { return FEdit->toPlainText(); }

void TMemo::SetText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    FEdit->setPlainText(t);
}

void TMemo::SetReadOnly(bool v) { FEdit->setReadOnly(v); }
void TMemo::SetFont(const QFont& font) { FEdit->setFont(font); }
