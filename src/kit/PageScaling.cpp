/*
 * Rescales a tree of controls from the top down, each parent before its own children; the root's
 * bounds are left as they are.
 */
#include "PageScaling.h"

#include "WinControl.h"

void ScaleControls(TWinControl* root, const PageScale& scale)
{
    if (scale.numerator == scale.denominator)
        return;
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        c->SetBounds(scale.Apply(c->Left()), scale.Apply(c->Top()), scale.Apply(c->Width()), scale.Apply(c->Height()));
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            ScaleControls(wc, scale);
    }
}
