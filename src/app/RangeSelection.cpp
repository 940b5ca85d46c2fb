// The range list, the range and polarity jumpers, and the power jumper with its
// radio buttons follow one another. The range jumper gives the span (right
// 2.5 V, left 5 V, open 10 V), the polarity jumper the sign (right unipolar).
#include "MainForm.h"

#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/ComboBox.h"
#include "kit/controls/RadioButton.h"

namespace {
struct RangeJumpers {
    TJumperState range;
    TJumperState polarity;
};

// Index by index: "0 to 2.5V", "0 to 5V", "0 to 10V", "-2.5 to 2.5V", "-5 to 5V", "-10 to 10 V".
constexpr RangeJumpers kRanges[6] = {
    {jsRight, jsRight}, {jsLeft, jsRight}, {jsOpen, jsRight}, {jsRight, jsLeft}, {jsLeft, jsLeft}, {jsOpen, jsLeft},
};

int RangeIndexFor(TJumperState range, TJumperState polarity)
{
    const int span = range == jsRight ? 0 : range == jsLeft ? 1 : 2;
    const bool bipolar = polarity != jsRight; // an open polarity jumper counts as bipolar
    return span + (bipolar ? 3 : 0);
}
} // namespace

void TMainForm::ComboBox1Change(TObject*)
{
    const int index = ComboBox1->ItemIndex();
    if (index < 0 || index > 5)
        return; // typed text that names no range
    RangeJumper->SetJumperState(kRanges[index].range);
    PolarityJumper->SetJumperState(kRanges[index].polarity);
}

void TMainForm::RangeJumperClick(TObject*)
{
    ComboBox1->SetItemIndex(RangeIndexFor(RangeJumper->JumperState(), PolarityJumper->JumperState()));
}

void TMainForm::PolarityJumperClick(TObject*)
{
    // Open is no polarity setting: it is corrected before the next paint.
    if (PolarityJumper->JumperState() == jsOpen)
        PolarityJumper->SetJumperState(jsLeft);
    ComboBox1->SetItemIndex(RangeIndexFor(RangeJumper->JumperState(), PolarityJumper->JumperState()));
}

void TMainForm::BusPowerJumperClick(TObject*)
{
    if (BusPowerJumper->JumperState() == jsRight)
        BusPowerRadio->SetChecked(true);
    else
        ExtPowerRadio->SetChecked(true);
}

void TMainForm::BusPowerRadioClick(TObject*)
{
    BusPowerJumper->SetJumperState(BusPowerRadio->Checked() ? jsRight : jsLeft);
}
