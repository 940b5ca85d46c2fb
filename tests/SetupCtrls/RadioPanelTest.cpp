/*
 * Checks a panel that stores values for its page and paints a plain area. The fixture puts the
 * panel on a form, so that resizing the form shows which anchors are in force. Final anchors are
 * held back until SetDocked makes them the live ones; from then on a write to them takes effect at
 * once. The event members are merely stored, and a counter shows that none of the setters, the
 * docking or the painting exercised here raises them.
 */
#include "SetupCtrls/RadioPanel.h"
#include "kit/kernel/Form.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// QColor::rgb gives full alpha, as QImage::pixel does for an opaque pixel, so the two can be
// compared as whole values.
QRgb Rgb(TColor c) { return ToQColor(c).rgb(); }

TEST(RadioPanel, NewPanelHasItsDefaults)
{
    TRadioPanel p(nullptr);
    EXPECT_EQ(QSize(p.Width(), p.Height()), QSize(194, 100));
    EXPECT_FALSE(p.Visible());
    EXPECT_EQ(p.BevelOuter(), TRadioPanel::bvNone);
    EXPECT_EQ(p.Anchors(), akLeft | akTop);
    EXPECT_EQ(p.FinalAnchors(), akLeft | akTop);
    EXPECT_EQ(p.MemoHeight(), 58);
    EXPECT_TRUE(p.Lines().isEmpty());
    EXPECT_FALSE(p.RadioEnabled());
    EXPECT_FALSE(p.Docked());
    EXPECT_FALSE(p.OnRadioChange);
    EXPECT_FALSE(p.OnActivate);
    EXPECT_FALSE(p.OnDeactivate);
}

// A panel waiting on the main window keeps its designed place and size when
// the window is resized, whatever final anchors the page gave it.
class RadioPanelOnWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetClientSize(400, 300);
        panel = new TRadioPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(30, 40, 194, 100);
    }
    // The two axes grow by different amounts, so a mix-up of width and height would show in the
    // expected rectangle.
    void GrowWindow() { form->SetClientSize(form->ClientWidth() + 50, form->ClientHeight() + 60); }

    std::unique_ptr<TForm> form;
    TRadioPanel* panel = nullptr;
};

TEST_F(RadioPanelOnWindow, FinalAnchorsWaitUntilDocked)
{
    panel->SetFinalAnchors(akAll);
    EXPECT_EQ(panel->FinalAnchors(), akAll);
    EXPECT_EQ(panel->Anchors(), akLeft | akTop);
    GrowWindow();
    EXPECT_EQ(panel->BoundsRect(), QRect(30, 40, 194, 100));
}

TEST_F(RadioPanelOnWindow, DockingAppliesTheFinalAnchorsAndLaterWritesApplyAtOnce)
{
    panel->SetFinalAnchors(akAll);
    panel->SetDocked();
    EXPECT_TRUE(panel->Docked());
    EXPECT_EQ(panel->Anchors(), akAll);
    GrowWindow();
    // With four edges anchored the panel takes up the whole growth: 244 wide and 160 high, its
    // corner still at 30, 40.
    EXPECT_EQ(panel->BoundsRect(), QRect(30, 40, 194 + 50, 100 + 60));

    panel->SetFinalAnchors(akLeft | akBottom);
    EXPECT_EQ(panel->Anchors(), akLeft | akBottom);
    EXPECT_EQ(panel->FinalAnchors(), akLeft | akBottom);
    panel->SetDocked();
    EXPECT_TRUE(panel->Docked());
}

TEST(RadioPanel, LinesAreCopiedFromTheGivenList)
{
    TRadioPanel p(nullptr);
    QStringList mine{"First line", "Second line"};
    p.SetLines(mine);
    // One element is changed and one is added, so a list shared with the caller would show in the
    // text or in the count.
    mine[0] = "changed";
    mine.append("third");
    EXPECT_EQ(p.Lines(), (QStringList{"First line", "Second line"}));
    p.SetLines({});
    EXPECT_TRUE(p.Lines().isEmpty());
}

TEST(RadioPanel, StoredValuesReadBackAndNoHandlerIsRaisedByThePanel)
{
    TRadioPanel p(nullptr);
    int raised = 0;
    p.OnRadioChange = [&](TObject*) { ++raised; };
    p.OnActivate = [&](TObject*) { ++raised; };
    p.OnDeactivate = [&](TObject*) { ++raised; };
    p.SetRadioEnabled(true);
    p.SetMemoHeight(80);
    p.SetLines({"a"});
    p.SetVisible(true);
    p.SetDocked();
    p.PaintToImage();
    EXPECT_TRUE(p.RadioEnabled());
    EXPECT_EQ(p.MemoHeight(), 80);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(QSize(p.Width(), p.Height()), QSize(194, 100));

    // The handlers are kept for whoever takes them over.
    TNotifyEvent handedOver = p.OnActivate;
    // The copy still refers to the test's counter, which goes from 0 to 1.
    handedOver(&p);
    EXPECT_EQ(raised, 1);
}

TEST(RadioPanel, PaintsAFlatAreaInItsColourUnlessABevelIsAsked)
{
    TRadioPanel p(nullptr);
    p.SetBounds(0, 0, 20, 10);
    const TColor colour = RGBColor(200, 100, 50);
    p.SetColor(colour);
    const QImage flat = p.PaintToImage();
    ASSERT_EQ(flat.size(), QSize(20, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(flat.pixel(x, y), Rgb(colour)) << x << "," << y;

    p.SetBevelOuter(TRadioPanel::bvRaised);
    const QImage raised = p.PaintToImage();
    // The bevel is one pixel wide: light on row 0 and column 0, dark on row 9 and column 19. The
    // point 1, 1 already has the panel's colour.
    EXPECT_EQ(raised.pixel(5, 0), Rgb(clWhite));
    EXPECT_EQ(raised.pixel(0, 5), Rgb(clWhite));
    EXPECT_EQ(raised.pixel(5, 9), Rgb(clGray));
    EXPECT_EQ(raised.pixel(19, 5), Rgb(clGray));
    EXPECT_EQ(raised.pixel(5, 5), Rgb(colour));
    EXPECT_EQ(raised.pixel(1, 1), Rgb(colour));
}

} // namespace
