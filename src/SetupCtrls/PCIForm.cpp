/*
 * Hands the owner to the base form; both control pointers start null.
 */
#include "PCIForm.h"

TPCIForm::TPCIForm(TComponent* AOwner) : TForm(AOwner) {}
