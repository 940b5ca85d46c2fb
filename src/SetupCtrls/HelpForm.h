// The help window: instructions in rich text and a Start button that hides the
// window and begins the guided walk on the board image panel.
#pragma once

#include "kit/kernel/Form.h"

class TButton;
class TLabel;
class TRichEdit;

class THelpForm : public TForm {
public:
    explicit THelpForm(TComponent* AOwner);

    TRichEdit* HelpRich = nullptr;
    TLabel* HelpLabel = nullptr;
    TButton* StartButton = nullptr;

    void StartButtonClick(TObject* Sender);
};
