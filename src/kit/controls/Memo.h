// A multi-line text box; read only where the program only shows text.
#pragma once

#include "WinControl.h"

#include <QStringList>

class QPlainTextEdit;

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void Append(const QString& line);
    void Clear();
    QString Text() const;
    void SetText(const QString& text);
    void SetReadOnly(bool v);
    void SetFont(const QFont& font);

private:
    void SetPlainText(const QString& text);
    QPlainTextEdit* FEdit;
};
