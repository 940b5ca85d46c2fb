// An editable drop-down list. ItemIndex from code shows the entry and raises
// nothing; the user's choice or typing raises OnChange. Typed text that equals an
// entry selects it; any other text leaves no entry selected.
#pragma once

#include "WinControl.h"

#include <QStringList>

class QComboBox;

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* AOwner);
    void SetItems(const QStringList& items);
    QStringList Items() const;
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    QString Text() const;
    void SetDropDownCount(int n);
    TNotifyEvent OnChange;

private:
    void UserChose(int index);
    void UserTyped(const QString& text);

    QComboBox* FCombo;
    int FItemIndex = -1;
};
