// A push button. Default answers Enter and Cancel answers Escape in its window.
#pragma once

#include "WinControl.h"

class QPushButton;

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Default() const { return FDefault; }
    void SetDefault(bool v);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool v) { FCancel = v; }

private:
    QPushButton* FButton;
    bool FDefault = false;
    bool FCancel = false;
};
