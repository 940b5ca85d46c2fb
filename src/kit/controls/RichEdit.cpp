/*
 * Shows Rich Text Format content in a QTextEdit that starts out read-only. Loading fills the
 * editor's own document and then returns the cursor to the top; a colour goes to both the base
 * control and the editor's palette.
 */
#include "RichEdit.h"

#include "TextDragRefusal.h"

#include "RichTextReader.h"

#include <QPalette>
#include <QTextCursor>
#include <QTextEdit>

TRichEdit::TRichEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    FEdit = new QTextEdit;
    FEdit->setReadOnly(true);
    FEdit->setAcceptRichText(false);
    FEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    new TTextDragRefusal<QTextEdit>(FEdit);
    SetWidget(FEdit);
    SetBounds(0, 0, 185, 89);
    SetTabOrder(0);
    SetColor(clWhite);
}

void TRichEdit::LoadRichText(const QByteArray& rtf)
{
    ::LoadRichText(*FEdit->document(), rtf);
    // The editor's cursor rode along with the inserted text; a reader starts
    // at the top.
    QTextCursor top = FEdit->textCursor();
    // This moves only a copy of the cursor; the editor follows when the copy is set back.
    top.movePosition(QTextCursor::Start);
    FEdit->setTextCursor(top);
}

QString TRichEdit::PlainText() const { return FEdit->toPlainText(); }

void TRichEdit::SetColor(TColor c)
{
    TWinControl::SetColor(c);
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Base, ToQColor(c));
    FEdit->setPalette(pal);
}

void TRichEdit::SetReadOnly(bool v) { FEdit->setReadOnly(v); }
