// A read-only rich-text box: shows a Rich Text Format document with a vertical
// scroll bar over a background colour of its own.
#pragma once

#include "WinControl.h"

#include <QByteArray>

class QTextEdit;

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* AOwner);

    // Replaces the content with the given Rich Text Format bytes.
    void LoadRichText(const QByteArray& rtf);
    QString PlainText() const;
    QTextEdit* Editor() const { return FEdit; }

    // Hides TWinControl::SetColor: the colour has to reach the editor's viewport,
    // which paints its own background.
    void SetColor(TColor c);
    void SetReadOnly(bool v);

private:
    QTextEdit* FEdit;
};
