// The technical-support window: how to reach the maker, and a Close button.
#pragma once

#include "kit/kernel/Form.h"

class TButton;
class TMemo;

class TTechForm : public TForm {
public:
    explicit TTechForm(TComponent* AOwner);

    TMemo* TechMemo = nullptr;
    TButton* CloseButton = nullptr;
};
