// Anchors keep a control's distances to the anchored edges of its parent's client
// area when that area resizes; an edge with no anchor on either side keeps the
// centre's relative place. alTop spans the width.
#include "KitTestSupport.h"

namespace {

struct AnchorCase {
    const char* name;
    TAnchors anchors;
    QRect expected; // after the parent grows from 200 x 100 to 300 x 160
};

class AnchorsTest : public ::testing::TestWithParam<AnchorCase> {};

// The child starts at (20, 30), 50 x 20: right gap 130, bottom gap 50, centre (45, 40).
TEST_P(AnchorsTest, ParentResizeMovesOrGrowsTheChild)
{
    const AnchorCase& k = GetParam();
    TCustomPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* child = new ProbeControl(&parent, &parent, "Child", QRect(20, 30, 50, 20), clGray);
    child->SetAnchors(k.anchors);

    parent.SetBounds(0, 0, 300, 160);
    EXPECT_EQ(child->BoundsRect(), k.expected);

    // Back to the first size: everything where it began, nothing drifted.
    parent.SetBounds(0, 0, 200, 100);
    EXPECT_EQ(child->BoundsRect(), QRect(20, 30, 50, 20));
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchorsTest,
    ::testing::Values(
        AnchorCase{"LeftTop", akLeft | akTop, QRect(20, 30, 50, 20)},
        AnchorCase{"LeftRightGrows", akLeft | akTop | akRight, QRect(20, 30, 150, 20)},
        AnchorCase{"RightOnlyMoves", akTop | akRight, QRect(120, 30, 50, 20)},
        AnchorCase{"AllGrowsBothWays", akAll, QRect(20, 30, 150, 80)},
        AnchorCase{"TopBottomGrowsDown", akLeft | akTop | akBottom, QRect(20, 30, 50, 80)},
        AnchorCase{"RightBottomMoves", akRight | akBottom, QRect(120, 90, 50, 20)},
        // Bottom only: the bottom gap stays and the horizontal centre keeps its
        // relative place, 45 * 300 / 200 - 50 / 2 = 67 - 25.
        AnchorCase{"BottomOnlyKeepsHorizontalCentre", akBottom, QRect(42, 90, 50, 20)},
        // No vertical anchor: 40 * 160 / 100 - 20 / 2 = 64 - 10.
        AnchorCase{"LeftOnlyKeepsVerticalCentre", akLeft, QRect(20, 54, 50, 20)},
        AnchorCase{"NoneKeepsBothCentres", 0, QRect(42, 54, 50, 20)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnchorsCentreRule, UsesIntegerDivisionOfTheCentre)
{
    // Centre 33 (width 7 at 30), 33 * 250 / 100 = 82.5 -> 82, minus 7 / 2 = 3.
    TCustomPanel parent(nullptr);
    parent.SetBounds(0, 0, 100, 50);
    auto* child = new ProbeControl(&parent, &parent, "Child", QRect(30, 10, 7, 5), clGray);
    child->SetAnchors(akBottom);
    parent.SetBounds(0, 0, 250, 50);
    EXPECT_EQ(child->Left(), 79);
    EXPECT_EQ(child->Width(), 7);
}

TEST(AnchorsAlign, AlTopSpansTheWidthAndFollowsResizes)
{
    TCustomPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* bar = new ProbeControl(&parent, &parent, "Bar", QRect(15, 0, 40, 18), clGray);
    bar->SetAlign(alTop);
    EXPECT_EQ(bar->BoundsRect(), QRect(0, 0, 200, 18));

    parent.SetBounds(0, 0, 260, 120);
    EXPECT_EQ(bar->BoundsRect(), QRect(0, 0, 260, 18));

    // Aligned before it has a parent: placed when it gets one.
    auto* late = new TCustomPanel(&parent);
    late->SetBounds(5, 40, 30, 25);
    late->SetAlign(alTop);
    late->SetParent(&parent);
    EXPECT_EQ(late->Left(), 0);
    EXPECT_EQ(late->Width(), 260);
    EXPECT_EQ(late->Height(), 25);
}

class AnchorsInFormTest : public ApplicationTest {};

TEST_F(AnchorsInFormTest, ResizingTheWindowMovesAnchoredChildren)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    ShowAndWait(&form);
    const int cw = form.ClientWidth(), ch = form.ClientHeight();
    auto* corner = new ProbeControl(&form, &form, "Corner", QRect(cw - 60, ch - 30, 50, 20), clGray);
    corner->SetAnchors(akRight | akBottom);
    auto* stretch = new TCustomPanel(&form);
    stretch->SetBounds(10, 10, cw - 20, 40);
    stretch->SetAnchors(akLeft | akTop | akRight);
    stretch->SetParent(&form);

    // The user (or the window system) resizes the window.
    form.Handle()->resize(form.Handle()->width() + 80, form.Handle()->height() + 50);
    QCoreApplication::processEvents();

    ASSERT_EQ(form.ClientWidth(), cw + 80);
    ASSERT_EQ(form.ClientHeight(), ch + 50);
    EXPECT_EQ(corner->BoundsRect(), QRect(cw + 80 - 60, ch + 50 - 30, 50, 20));
    EXPECT_EQ(stretch->BoundsRect(), QRect(10, 10, cw + 80 - 20, 40));
    EXPECT_EQ(stretch->Handle()->geometry(), stretch->BoundsRect());
}

} // namespace
