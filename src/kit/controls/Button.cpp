/*
 * Wraps a QPushButton as a control, with clicks reaching Click through the exception guard.
 */
#include "Button.h"

#include "ExceptionGuard.h"

#include <QPushButton>

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    FButton = new QPushButton;
    // In a dialog Qt would otherwise let a focused button take Enter without SetDefault.
    FButton->setAutoDefault(false);
    QObject::connect(FButton, &QPushButton::clicked, FButton, [this] { Guarded([this] { Click(); }); });
    SetWidget(FButton);
    SetBounds(0, 0, 75, 25);
    SetTabOrder(0);
}

QString TButton::Caption() const { return FButton->text(); }
void TButton::SetCaption(const QString& caption) { FButton->setText(caption); }

void TButton::SetDefault(bool v)
{
    FDefault = v;
    FButton->setDefault(v);
}
