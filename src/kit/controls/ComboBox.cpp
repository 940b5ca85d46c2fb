/*
 * Keeps a selected index of its own, FItemIndex, beside the one inside QComboBox. Code changes it
 * with the combo's signals blocked, so OnChange stays silent. The user's choice and typing come in
 * through two Qt signals, which update the index first and raise OnChange after, so a handler
 * reads the new state.
 */
#include "ComboBox.h"

#include "ExceptionGuard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FCombo = new QComboBox;
    FCombo->setEditable(true);
    // Otherwise Enter would add the typed text to the list as a new entry.
    FCombo->setInsertPolicy(QComboBox::NoInsert);
    FCombo->setCompleter(nullptr);
    QObject::connect(FCombo, &QComboBox::activated, FCombo, [this](int i) { Guarded([&] { UserChose(i); }); });
    QObject::connect(FCombo->lineEdit(), &QLineEdit::textEdited, FCombo,
                     [this](const QString& t) { Guarded([&] { UserTyped(t); }); });
    SetWidget(FCombo);
    SetBounds(0, 0, 145, 21);
    SetTabOrder(0);
}

void TComboBox::SetItems(const QStringList& items)
{
    const QSignalBlocker block(FCombo);
    FCombo->clear();
    FCombo->addItems(items);
    // Qt selects the first entry when an empty combo is filled, so that selection is taken back.
    FCombo->setCurrentIndex(-1);
    FCombo->setEditText(QString());
    FItemIndex = -1;
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < FCombo->count(); ++i)
        items << FCombo->itemText(i);
    return items;
}

void TComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= FCombo->count() || index == FItemIndex)
        return;
    const QSignalBlocker block(FCombo);
    FItemIndex = index;
    FCombo->setCurrentIndex(index);
    if (index < 0)
        FCombo->setEditText(QString());
}

QString TComboBox::Text() const { return FCombo->currentText(); }

void TComboBox::SetDropDownCount(int n) { FCombo->setMaxVisibleItems(n); }

void TComboBox::UserChose(int index)
{
    FItemIndex = index;
    if (OnChange)
        OnChange(this);
}

void TComboBox::UserTyped(const QString& text)
{
    FItemIndex = FCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (FItemIndex >= 0) {
        const QSignalBlocker block(FCombo);
        // Selecting the entry rewrites the text and moves the cursor to its end. Typing the "b"
        // that turns "ac" into the entry "abc" must leave the cursor at 2, not 3.
        const int cursor = FCombo->lineEdit()->cursorPosition();
        FCombo->setCurrentIndex(FItemIndex);
        FCombo->lineEdit()->setCursorPosition(cursor);
    }
    if (OnChange)
        OnChange(this);
}
