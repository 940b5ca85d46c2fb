// A page laid out at 96 pixels per inch with 13 pixels of text height is scaled
// at another setting only when the text height there differs from 13.
#include "kit/KitTestSupport.h"

#include "app/PageScaling.h"

namespace {

TEST(PageScalingTest, NothingChangesAtTheDesignSetting)
{
    int asked = 0;
    const PageScale s = ComputePageScale(DesignedPage, 96, [&](int) {
        ++asked;
        return 15; // even a different text height does not matter here
    });
    EXPECT_EQ(s.fontHeight, 11);
    EXPECT_EQ(s.Apply(158), 158);
    EXPECT_EQ(asked, 0);
}

TEST(PageScalingTest, FontFollowsTheSettingAndPositionsTheTextHeight)
{
    struct Case {
        int ppi;
        int textHeight;  // what the scaled font measures
        int fontHeight;  // expected
        int scaled130;   // expected Apply(130)
    } cases[] = {
        {120, 13, 13, 130}, // text height unchanged: positions stay
        {120, 16, 13, 160},
        {144, 19, 16, 190},
        {72, 10, 8, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.ppi << " ppi, text " << k.textHeight);
        int askedFor = -1;
        const PageScale s = ComputePageScale(DesignedPage, k.ppi, [&](int h) {
            askedFor = h;
            return k.textHeight;
        });
        EXPECT_EQ(s.fontHeight, k.fontHeight);
        EXPECT_EQ(askedFor, k.fontHeight);
        EXPECT_EQ(s.Apply(130), k.scaled130);
        EXPECT_EQ(s.Apply(0), 0);
    }
}

TEST(PageScalingTest, ScaleControlsScalesTheWholeTree)
{
    TCustomPanel root(nullptr);
    root.SetBounds(0, 0, 650, 520);
    auto* panel = new TCustomPanel(&root);
    panel->SetBounds(13, 26, 260, 130);
    panel->SetParent(&root);
    auto* inner = new ProbeControl(&root, panel, "Inner", QRect(39, 13, 65, 26), clGray);
    // Anchored to the right: the panel's own resize must not move it on top of
    // the scaling.
    auto* right = new ProbeControl(&root, panel, "Right", QRect(195, 52, 39, 13), clGray);
    right->SetAnchors(akTop | akRight);
    auto* stretch = new ProbeControl(&root, panel, "Stretch", QRect(13, 91, 221, 13), clGray);
    stretch->SetAnchors(akLeft | akTop | akRight | akBottom);
    auto* direct = new ProbeControl(&root, &root, "Direct", QRect(325, 0, 13, 13), clGray);

    const PageScale s = ComputePageScale(DesignedPage, 120, [](int) { return 16; });
    ScaleControls(&root, s);

    EXPECT_EQ(root.BoundsRect(), QRect(0, 0, 650, 520)); // the root keeps its size
    EXPECT_EQ(panel->BoundsRect(), QRect(16, 32, 320, 160));
    EXPECT_EQ(inner->BoundsRect(), QRect(48, 16, 80, 32));
    EXPECT_EQ(right->BoundsRect(), QRect(240, 64, 48, 16));
    EXPECT_EQ(stretch->BoundsRect(), QRect(16, 112, 272, 16));
    EXPECT_EQ(direct->BoundsRect(), QRect(400, 0, 16, 16));
    EXPECT_EQ(panel->Handle()->geometry(), QRect(16, 32, 320, 160));

    // Anchors work from the scaled places afterwards.
    panel->SetBounds(16, 32, 340, 160);
    EXPECT_EQ(right->BoundsRect(), QRect(260, 64, 48, 16));
}

TEST(PageScalingTest, ScaleControlsAtTheDesignSettingChangesNothing)
{
    TCustomPanel root(nullptr);
    root.SetBounds(0, 0, 100, 100);
    auto* c = new ProbeControl(&root, &root, "C", QRect(7, 9, 11, 13), clGray);
    ScaleControls(&root, ComputePageScale(DesignedPage, 96, [](int) { return 13; }));
    EXPECT_EQ(c->BoundsRect(), QRect(7, 9, 11, 13));
}

} // namespace
