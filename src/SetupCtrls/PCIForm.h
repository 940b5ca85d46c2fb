// The installed-cards window: one line per card the driver reports, and a
// Close button.
#pragma once

#include "kit/kernel/Form.h"

class TButton;
class TMemo;

class TPCIForm : public TForm {
public:
    explicit TPCIForm(TComponent* AOwner);

    TMemo* PCIMemo = nullptr;
    TButton* CloseButton = nullptr;
};
