// The name a screen reader gives a drawn jumper: the caption of the label at
// the end its shunt covers, "Open" without a shunt, the end itself without labels.
#include "SetupCtrls/ThreeJumper.h"
#include "kit/controls/Label.h"
#include "kit/kernel/WinControl.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the accessible name, role and description of a jumper whose labels and state change
// between assertions. Each test gets a fresh panel that owns the jumper and both labels, so the
// raw pointers stay valid until the panel goes, unless a test deletes one itself.
class JumperNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<TCustomPanel>(nullptr);
        jumper = new TThreeJumper(owner.get());
        jumper->SetParent(owner.get());
        left = new TLabel(owner.get());
        // The ampersand marks an accelerator key and must not reach the spoken name: "&5V" is
        // expected as "5V".
        left->SetCaption(QStringLiteral("&5V"));
        right = new TLabel(owner.get());
        right->SetCaption(QStringLiteral("2.5V"));
    }
    std::unique_ptr<TCustomPanel> owner;
    TThreeJumper* jumper = nullptr;
    TLabel* left = nullptr;
    TLabel* right = nullptr;
};

TEST_F(JumperNames, NameFollowsTheStateByTheLabelsAtItsEnds)
{
    struct Case {
        TJumperState state;
        bool labelled;
        const char* name;
    } cases[] = {
        {jsOpen, false, "Open"}, {jsLeft, false, "Left"}, {jsRight, false, "Right"},
        {jsOpen, true, "Open"},  {jsLeft, true, "5V"},    {jsRight, true, "2.5V"},
    };
    for (const Case& c : cases) {
        // One jumper serves all six cases, so both ends are set each time, null clearing a label.
        jumper->SetEndLabels(c.labelled ? left : nullptr, c.labelled ? right : nullptr);
        jumper->SetJumperState(c.state);
        EXPECT_EQ(jumper->AccessibleName().toStdString(), c.name) << int(c.state) << (c.labelled ? " labelled" : "");
    }
    EXPECT_EQ(jumper->AccessibleRole(), QAccessible::Button);
    EXPECT_TRUE(jumper->TabStop());
}

TEST_F(JumperNames, DescriptionListsThePositionsAndAGoneLabelIsForgotten)
{
    jumper->SetEndLabels(left, right);
    EXPECT_EQ(jumper->AccessibleDescription().toStdString(), "Jumper: 5V, 2.5V or open");
    jumper->SetAllowOpen(false);
    EXPECT_EQ(jumper->AccessibleDescription().toStdString(), "Jumper: 5V or 2.5V");
    jumper->SetJumperState(jsRight);
    // The state is already jsRight and no setter follows, so the deletion alone must turn "2.5V"
    // into "Right".
    delete right;
    EXPECT_EQ(jumper->AccessibleName().toStdString(), "Right");
}

} // namespace
