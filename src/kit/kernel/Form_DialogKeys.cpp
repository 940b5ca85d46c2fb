// Enter and Escape in a form: they press its default and its cancel button,
// as in a dialog.
#include "Form.h"

#include "Button.h"

namespace {
TButton* FindButton(TWinControl* parent, bool wantDefault)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c)) {
            if (b->Visible() && b->Enabled() && (wantDefault ? b->Default() : b->Cancel()))
                return b;
        } else if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            if (TButton* found = FindButton(wc, wantDefault))
                return found;
        }
    }
    return nullptr;
}
} // namespace

bool TForm::HandleDialogKey(int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape)
        return false;
    TButton* b = FindButton(this, enter);
    if (!b)
        return false;
    b->Click();
    return true;
}
