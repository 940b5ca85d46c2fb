/*
 * The constructor only hands the owner on; the supporter adds the controls.
 */
#include "TechForm.h"

TTechForm::TTechForm(TComponent* AOwner) : TForm(AOwner) {}
