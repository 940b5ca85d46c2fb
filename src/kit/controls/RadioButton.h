// A radio button. Checking it, by the user or from code, unchecks the other
// radio buttons of its parent and raises OnClick; a click on the checked button
// raises nothing.
#pragma once

#include "WinControl.h"

class QRadioButton;

class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Checked() const;
    void SetChecked(bool checked);

private:
    QRadioButton* FButton;
    bool FSetting = false;
};
