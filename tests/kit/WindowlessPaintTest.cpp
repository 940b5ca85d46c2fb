// Windowless children are painted by their windowed parent, after its own Paint,
// in child order, into one image that a later child can read back.
#include "KitTestSupport.h"

#include <optional>

namespace {

// A panel whose own drawing encodes each pixel's position (red = x, green = y),
// so a child that reads the pixels beneath it can tell where they came from.
class CoordinatePanel : public TCustomPanel {
public:
    explicit CoordinatePanel(TComponent* owner) : TCustomPanel(owner) { SetBounds(0, 0, 120, 100); }
    void Paint(TCanvas& canvas) override
    {
        if (Journal)
            *Journal << QStringLiteral("paint panel");
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x)
                canvas.Painter().fillRect(x, y, 1, 1, QColor(x, y, 0));
    }
    QStringList* Journal = nullptr;
};

QRgb At(int x, int y) { return qRgb(x, y, 0); }

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        Count += e->type() == QEvent::Paint;
        return false;
    }
};

class WindowlessPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.Journal = &journal;
        a = new ProbeControl(&panel, &panel, "A", QRect(10, 10, 40, 40), RGBColor(0, 200, 0), &journal);
        b = new ProbeControl(&panel, &panel, "B", QRect(30, 30, 40, 40), RGBColor(0, 0, 200), &journal);
        for (ProbeControl* c : {a, b})
            c->OnPaint = [this, c](TCanvas&) { journal << "paint " + c->Name(); };
    }

    CoordinatePanel panel{nullptr};
    QStringList journal;
    ProbeControl* a = nullptr;
    ProbeControl* b = nullptr;
};

TEST_F(WindowlessPaintTest, ChildrenPaintAfterTheParentInChildOrder)
{
    auto* hidden = new ProbeControl(&panel, &panel, "Hidden", QRect(0, 0, 120, 100), clYellow, &journal);
    hidden->OnPaint = [this](TCanvas&) { journal << "paint Hidden"; };
    hidden->SetVisible(false);

    const QImage image = panel.PaintToImage();

    EXPECT_EQ(journal, QStringList({"paint panel", "paint A", "paint B"}));
    EXPECT_EQ(image.pixel(5, 5), At(5, 5));                   // the panel's own drawing
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 200, 0));          // A alone
    EXPECT_EQ(image.pixel(40, 40), qRgb(0, 0, 200));          // A and B overlap: B is later
    EXPECT_EQ(image.pixel(69, 69), qRgb(0, 0, 200));          // B's last pixel
    EXPECT_EQ(image.pixel(70, 70), At(70, 70));               // just outside B
    EXPECT_EQ(image.pixel(100, 90), At(100, 90));             // the hidden child left nothing
}

TEST_F(WindowlessPaintTest, ChildReadsPixelsOfParentAndEarlierChildrenOnly)
{
    std::optional<QImage> beneathA, beneathB;
    a->OnPaint = [&](TCanvas& c) { beneathA = c.PixelsBeneath(QRect(0, 0, a->Width(), a->Height())); };
    b->OnPaint = [&](TCanvas& c) { beneathB = c.PixelsBeneath(QRect(0, 0, b->Width(), b->Height())); };

    // The second paint must not let A see what B drew over it the first time.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        beneathA.reset();
        beneathB.reset();
        panel.PaintToImage();
        ASSERT_TRUE(beneathA && beneathB);
        ASSERT_EQ(beneathB->size(), QSize(40, 40));
        EXPECT_EQ(beneathA->pixel(0, 0), At(10, 10));
        EXPECT_EQ(beneathA->pixel(39, 39), At(49, 49));   // under B, but B comes later
        EXPECT_EQ(beneathB->pixel(0, 0), qRgb(0, 200, 0)); // A's pixel at (30, 30)
        EXPECT_EQ(beneathB->pixel(19, 19), qRgb(0, 200, 0));
        EXPECT_EQ(beneathB->pixel(20, 5), At(50, 35));     // right of A: the panel
        EXPECT_EQ(beneathB->pixel(39, 39), At(69, 69));
    }
}

TEST_F(WindowlessPaintTest, BringToFrontPaintsLastAndHitsFirst)
{
    const QPoint overlap(40, 40);
    ASSERT_EQ(panel.ControlAtPos(overlap, false), b);

    a->BringToFront();

    EXPECT_EQ(panel.IndexOfControl(a), 1);
    EXPECT_EQ(panel.IndexOfControl(b), 0);
    journal.clear();
    const QImage image = panel.PaintToImage();
    EXPECT_EQ(journal, QStringList({"paint panel", "paint B", "paint A"}));
    EXPECT_EQ(image.pixel(overlap), qRgb(0, 200, 0));
    EXPECT_EQ(panel.ControlAtPos(overlap, false), a);
}

TEST_F(WindowlessPaintTest, HitTestGoesFrontToBackSkippingHiddenAndDisabledUnlessAllowed)
{
    // C lies over A and B and is disabled; D lies over everything and is hidden.
    auto* c = new ProbeControl(&panel, &panel, "C", QRect(35, 35, 10, 10), clGray);
    c->SetEnabled(false);
    auto* d = new ProbeControl(&panel, &panel, "D", QRect(0, 0, 120, 100), clYellow);
    d->SetVisible(false);

    struct Case {
        QPoint point;
        bool allowDisabled;
        TGraphicControl* expected;
    } cases[] = {
        {{12, 12}, false, a},        {{12, 12}, true, a},
        {{40, 40}, false, b},        {{40, 40}, true, c},
        {{35, 35}, true, c},         {{44, 44}, true, c},
        {{45, 45}, true, b},         {{69, 69}, false, b},
        {{70, 70}, true, nullptr},   {{9, 9}, true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.point.x() << "," << k.point.y() << " allow " << k.allowDisabled);
        EXPECT_EQ(panel.ControlAtPos(k.point, k.allowDisabled), k.expected);
    }
}

class HostedPaintTest : public ApplicationTest {
protected:
    // A 200 x 160 form holding one panel that fills it, for children to go on.
    template <class Panel = CoordinatePanel>
    static Panel* PanelOn(TForm& form)
    {
        form.SetBounds(100, 100, 200, 160);
        auto* panel = new Panel(&form);
        panel->SetParent(&form);
        return panel;
    }
};

TEST_F(HostedPaintTest, WidgetShowsTheSameCompositionAsTheOffscreenPaint)
{
    TForm form(nullptr);
    auto* panel = PanelOn(form);
    new ProbeControl(&form, panel, "A", QRect(10, 10, 40, 40), RGBColor(0, 200, 0));
    new ProbeControl(&form, panel, "B", QRect(30, 30, 40, 40), RGBColor(0, 0, 200));
    ShowAndWait(&form);

    const QImage onScreen = panel->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage offScreen = panel->PaintToImage();
    ASSERT_EQ(onScreen.size(), offScreen.size());
    EXPECT_TRUE(onScreen == offScreen);
    EXPECT_EQ(onScreen.pixel(40, 40), qRgb(0, 0, 200));
}

// On screen the panel paints through an off-screen image only while a child
// reads what lies beneath it; otherwise straight onto the widget, alike.
TEST_F(HostedPaintTest, ReadingChildSeesItsWholeRectangleThenPaintingGoesDirect)
{
    TForm form(nullptr);
    auto* panel = PanelOn(form);
    auto* reader = new ProbeControl(&form, panel, "Reader", QRect(30, 20, 40, 30), RGBColor(0, 0, 200));
    std::optional<QImage> beneath;
    reader->OnPaint = [&](TCanvas& c) { beneath = c.PixelsBeneath(QRect(0, 0, 40, 30)); };
    ShowAndWait(&form);

    // A repaint of only a corner of the reader still hands it its whole
    // rectangle, freshly painted.
    reader->ReadsBeneath = true;
    beneath.reset();
    panel->Handle()->repaint(QRect(60, 40, 5, 5));
    ASSERT_TRUE(beneath);
    EXPECT_EQ(beneath->pixel(0, 0), At(30, 20));
    EXPECT_EQ(beneath->pixel(5, 25), At(35, 45));
    EXPECT_EQ(beneath->pixel(39, 29), At(69, 49));

    // Done reading: painted directly, the screen shows the same composition.
    reader->ReadsBeneath = false;
    panel->Handle()->repaint();
    const QImage onScreen = panel->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(onScreen == panel->PaintToImage());
    EXPECT_EQ(onScreen.pixel(40, 30), qRgb(0, 0, 200));
    EXPECT_EQ(onScreen.pixel(80, 70), At(80, 70));
}

// A child that reads the pixels beneath it first paints while the window is
// being shown, before the window's first paint: what that paint changes
// elsewhere is in the first frame. The frame so painted is the one shown, not
// painted twice; and a change after it is shown, not the frame painted before.
TEST_F(HostedPaintTest, ReaderFirstPaintsAsTheWindowIsShown)
{
    for (const bool changeBeforeFirstFrame : {false, true}) {
        SCOPED_TRACE(changeBeforeFirstFrame ? "changed before the first frame" : "unchanged");
        TForm form(nullptr);
        auto* panel = PanelOn(form);
        QStringList journal;
        panel->Journal = &journal;
        auto* reader = new ProbeControl(&form, panel, "Reader", QRect(30, 20, 40, 30), RGBColor(0, 0, 200));
        reader->ReadsBeneath = true;
        std::optional<QImage> beneath;
        reader->OnPaint = [&](TCanvas& c) {
            journal << "paint Reader";
            if (!beneath)
                beneath = c.PixelsBeneath(QRect(0, 0, 40, 30));
        };
        PaintCounter hostPaints(panel->Handle());

        form.Show();
        EXPECT_EQ(hostPaints.Count, 0);
        EXPECT_EQ(journal, QStringList({"paint panel", "paint Reader"}));
        ASSERT_TRUE(beneath);
        EXPECT_EQ(beneath->pixel(0, 0), At(30, 20));
        EXPECT_EQ(beneath->pixel(39, 29), At(69, 49));
        if (changeBeforeFirstFrame) {
            reader->Colour = RGBColor(200, 0, 0);
            reader->Invalidate();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Handle()));
        QTest::qWait(20);

        EXPECT_GE(hostPaints.Count, 1);
        // Painted again only when something changed.
        EXPECT_EQ(journal.count("paint panel"), changeBeforeFirstFrame ? 2 : 1);
        panel->Journal = nullptr;
        const QImage onScreen = panel->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(onScreen.pixel(40, 30), changeBeforeFirstFrame ? qRgb(200, 0, 0) : qRgb(0, 0, 200));
        EXPECT_EQ(onScreen.pixel(80, 70), At(80, 70));
    }
}

// A panel that notes the area each of its own paints may reach.
class ClipNotingPanel : public CoordinatePanel {
public:
    using CoordinatePanel::CoordinatePanel;
    void Paint(TCanvas& canvas) override
    {
        Clips.push_back(canvas.Painter().clipRegion());
        CoordinatePanel::Paint(canvas);
    }
    std::vector<QRegion> Clips;
};

// Beneath a child that covers its rectangle opaquely the parent paints
// nothing; beneath one that does not, and whenever a child reads the pixels
// beneath it, the parent paints all it is asked to.
TEST_F(HostedPaintTest, ParentLeavesUnpaintedWhatAnOpaqueChildCovers)
{
    TForm form(nullptr);
    auto* panel = PanelOn<ClipNotingPanel>(form);
    auto* opaque = new ProbeControl(&form, panel, "Opaque", QRect(10, 10, 40, 40), RGBColor(0, 200, 0));
    auto* see = new ProbeControl(&form, panel, "See", QRect(60, 10, 40, 40), RGBColor(0, 0, 200));
    opaque->Opaque = true;
    ShowAndWait(&form);
    QWidget* host = panel->Handle();

    struct Case {
        const char* what;
        QRect repaint;
        bool reads;
        QRegion expected; // what the panel's own paint may reach; empty: no paint
    } cases[] = {
        {"all of the opaque child", QRect(10, 10, 40, 40), false, QRegion()},
        {"inside the opaque child", QRect(20, 20, 5, 5), false, QRegion()},
        {"half over it", QRect(0, 0, 30, 30), false, QRegion(0, 0, 30, 30) - QRegion(10, 10, 20, 20)},
        {"the other child", QRect(60, 10, 40, 40), false, QRegion(60, 10, 40, 40)},
        {"both children", QRect(10, 10, 90, 40), false, QRegion(50, 10, 50, 40)},
        {"both, while one reads", QRect(10, 10, 90, 40), true, QRegion(10, 10, 90, 40)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        see->ReadsBeneath = k.reads;
        panel->Clips.clear();
        host->repaint(k.repaint);
        if (k.expected.isEmpty()) {
            EXPECT_TRUE(panel->Clips.empty());
        } else {
            ASSERT_EQ(panel->Clips.size(), 1u);
            EXPECT_EQ(panel->Clips.front(), k.expected);
        }
        see->ReadsBeneath = false;
    }

    // The screen still shows the whole composition.
    host->repaint();
    const QImage onScreen = host->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(onScreen == panel->PaintToImage());
    EXPECT_EQ(onScreen.pixel(30, 30), qRgb(0, 200, 0));
    EXPECT_EQ(onScreen.pixel(5, 5), At(5, 5));
}

// A child's change repaints only what the opaque children in front of it leave
// to be seen: one wholly in front is not painted again, and the hidden part is
// no more asked of the window system.
TEST_F(HostedPaintTest, ChangeBehindAnOpaqueChildRepaintsOnlyWhatShows)
{
    TForm form(nullptr);
    auto* panel = PanelOn<ClipNotingPanel>(form);
    QStringList journal;
    auto* back = new ProbeControl(&form, panel, "Back", QRect(10, 10, 40, 40), RGBColor(0, 200, 0));
    auto* front = new ProbeControl(&form, panel, "Front", QRect(30, 30, 40, 40), RGBColor(0, 0, 200));
    auto* aside = new ProbeControl(&form, panel, "Aside", QRect(80, 10, 30, 30), RGBColor(200, 0, 0));
    for (ProbeControl* c : {back, front, aside})
        c->OnPaint = [&journal, c](TCanvas&) { journal << c->Name(); };
    ShowAndWait(&form);

    struct Case {
        const char* what;
        bool frontOpaque;
        bool frontVisible;
        QStringList painted;
        QRegion panelClip;
    } cases[] = {
        {"opaque in front", true, true, {"Back"}, QRegion(10, 10, 40, 40) - QRegion(30, 30, 40, 40)},
        {"see-through in front", false, true, {"Back", "Front"}, QRegion(10, 10, 40, 40)},
        {"hidden in front", true, false, {"Back"}, QRegion(10, 10, 40, 40)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        front->Opaque = k.frontOpaque;
        front->SetVisible(k.frontVisible);
        QCoreApplication::processEvents();
        journal.clear();
        panel->Clips.clear();
        back->Invalidate();
        QCoreApplication::processEvents();
        EXPECT_EQ(journal, k.painted);
        ASSERT_EQ(panel->Clips.size(), 1u);
        EXPECT_EQ(panel->Clips.front(), k.panelClip);
    }
    front->SetVisible(true);

    // Wholly behind an opaque child: nothing to repaint at all.
    aside->Opaque = true;
    auto* under = new ProbeControl(&form, panel, "Under", QRect(85, 15, 10, 10), RGBColor(9, 9, 9));
    under->BringToFront();
    aside->BringToFront();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->UncoveredPart(under).isEmpty());
    EXPECT_EQ(panel->UncoveredPart(aside), QRegion(80, 10, 30, 30));
}

TEST_F(HostedPaintTest, PressAndReleaseOverAnEnabledChildClicksIt)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 160);
    QStringList journal;
    auto* enabled = new ProbeControl(&form, &form, "A", QRect(10, 10, 40, 40), clGray, &journal);
    auto* disabled = new ProbeControl(&form, &form, "B", QRect(60, 10, 40, 40), clGray, &journal);
    disabled->SetEnabled(false);
    int clicks = 0;
    enabled->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, enabled);
        ++clicks;
    };
    ShowAndWait(&form);
    QWidget* host = form.ClientWidget();

    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(journal, QStringList({"click A"}));

    // Pressed on A, released elsewhere: no click.
    QTest::mousePress(host, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(form.MouseCaptureChild(), enabled);
    QTest::mouseRelease(host, Qt::LeftButton, {}, QPoint(150, 120));
    EXPECT_EQ(form.MouseCaptureChild(), nullptr);
    EXPECT_EQ(clicks, 1);

    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(70, 20));
    EXPECT_EQ(journal, QStringList({"click A"}));
}

} // namespace
