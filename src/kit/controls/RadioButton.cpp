#include "RadioButton.h"

#include "ExceptionGuard.h"

#include <QRadioButton>

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    FButton = new QRadioButton;
    // Becoming checked is the click: by mouse, by keyboard, or from code.
    QObject::connect(FButton, &QRadioButton::toggled, FButton, [this](bool on) {
        if (on && !FSetting)
            Guarded([this] { Click(); });
    });
    SetWidget(FButton);
    SetBounds(0, 0, 113, 17);
}

QString TRadioButton::Caption() const { return FButton->text(); }
void TRadioButton::SetCaption(const QString& caption) { FButton->setText(caption); }
bool TRadioButton::Checked() const { return FButton->isChecked(); }

void TRadioButton::SetChecked(bool checked)
{
    if (checked == FButton->isChecked())
        return;
    if (!checked) {
        // Unchecking raises nothing; Qt refuses to uncheck an exclusive button.
        FSetting = true;
        FButton->setAutoExclusive(false);
        FButton->setChecked(false);
        FButton->setAutoExclusive(true);
        FSetting = false;
        return;
    }
    FSetting = true;
    FButton->setChecked(true);
    FSetting = false;
    Click();
}
