#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/ThreeJumper.h"
#include "kit/kernel/Form.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QRgb Rgb(TColor c) { return ToQColor(c).rgb(); }

// Counts repaint requests, so a write that must change nothing can be seen to
// ask for no repaint either.
class CountingJumper : public TThreeJumper {
public:
    using TThreeJumper::TThreeJumper;
    int invalidations = 0;
    void Invalidate() override
    {
        ++invalidations;
        TThreeJumper::Invalidate();
    }
};

class DerivedRadioPanel : public TRadioPanel {
public:
    using TRadioPanel::TRadioPanel;
};

// A jumper placed off the parent's origin, so pixel reads relative to the
// jumper also prove it is painted at its own place.
class ThreeJumperPaint : public ::testing::Test {
protected:
    static constexpr TColor kParentColor = RGBColor(0, 128, 255);

    void SetUp() override
    {
        ASSERT_NE(Rgb(kParentColor), Rgb(clBtnFace));
        parent = std::make_unique<TCustomPanel>(nullptr);
        parent->SetBounds(0, 0, 70, 70);
        parent->SetColor(kParentColor);
        jumper = new CountingJumper(parent.get());
        jumper->SetParent(parent.get());
        jumper->SetBounds(5, 7, 43, 18);
    }

    // Paints the parent and reads pixels relative to the jumper's top-left.
    void Render() { image = parent->PaintToImage(); }
    QRgb At(int x, int y) const { return image.pixel(jumper->Left() + x, jumper->Top() + y); }
    bool AnyPixelOf(TColor c) const
    {
        for (int y = 0; y < jumper->Height(); ++y)
            for (int x = 0; x < jumper->Width(); ++x)
                if (At(x, y) == Rgb(c))
                    return true;
        return false;
    }

    std::unique_ptr<TCustomPanel> parent;
    CountingJumper* jumper = nullptr;
    QImage image;
};

enum Kind { Bg, Base, Outline, Pin, Shunt };

struct Probe {
    TJumperState state;
    int x, y;
    Kind kind;
};

TEST(ThreeJumper, NewJumperHasItsDefaults)
{
    TThreeJumper j(nullptr);
    EXPECT_EQ(j.Width(), 43);
    EXPECT_EQ(j.Height(), 18);
    EXPECT_EQ(j.JumperState(), jsOpen);
    EXPECT_EQ(j.Orientation(), otUp);
    EXPECT_EQ(j.BaseColor(), TColor(8421504));
    EXPECT_EQ(j.PinColor(), TColor(65535));
    EXPECT_EQ(j.JumperColor(), TColor(128));
    EXPECT_EQ(j.BorderStyle(), TThreeJumper::bsSingle);
    EXPECT_TRUE(j.AllowOpen());
}

// The default 43 x 18 upright jumper: pins centred at x 10, 21, 33 on y 9 with
// radius 3 (boxes (7,6)-(13,12), (18,6)-(24,12), (30,6)-(36,12)); base (1,1)-(42,17)
// with rounded corners; the left shunt (0,0)-(27,18), the right one (15,0)-(43,18).
TEST_F(ThreeJumperPaint, DefaultJumperMatchesTheWorkedExample)
{
    const Probe probes[] = {
        // Open: base outline, rounded corner, background beside the base.
        {jsOpen, 0, 9, Bg}, {jsOpen, 42, 9, Bg}, {jsOpen, 1, 1, Bg}, {jsOpen, 20, 0, Bg},
        {jsOpen, 20, 1, Outline}, {jsOpen, 20, 16, Outline}, {jsOpen, 1, 9, Outline}, {jsOpen, 41, 9, Outline},
        {jsOpen, 15, 3, Base}, {jsOpen, 6, 9, Base}, {jsOpen, 13, 9, Base}, {jsOpen, 10, 5, Base}, {jsOpen, 10, 12, Base},
        {jsOpen, 10, 9, Pin}, {jsOpen, 21, 9, Pin}, {jsOpen, 33, 9, Pin},
        {jsOpen, 7, 9, Pin}, {jsOpen, 12, 9, Pin}, {jsOpen, 10, 6, Pin}, {jsOpen, 10, 11, Pin},
        {jsOpen, 18, 9, Pin}, {jsOpen, 23, 9, Pin}, {jsOpen, 30, 9, Pin}, {jsOpen, 35, 9, Pin},
        {jsOpen, 17, 9, Base}, {jsOpen, 24, 9, Base}, {jsOpen, 29, 9, Base}, {jsOpen, 36, 9, Base},
        // Left shunt: outline on its four edges, jumper colour inside, pins on top.
        {jsLeft, 0, 9, Outline}, {jsLeft, 26, 9, Outline}, {jsLeft, 15, 0, Outline}, {jsLeft, 15, 17, Outline},
        {jsLeft, 0, 0, Outline}, {jsLeft, 26, 17, Outline},
        {jsLeft, 1, 1, Shunt}, {jsLeft, 15, 3, Shunt}, {jsLeft, 25, 16, Shunt}, {jsLeft, 16, 9, Shunt},
        {jsLeft, 27, 3, Base}, {jsLeft, 42, 9, Bg}, {jsLeft, 27, 0, Bg},
        {jsLeft, 10, 9, Pin}, {jsLeft, 21, 9, Pin}, {jsLeft, 33, 9, Pin},
        // Right shunt.
        {jsRight, 15, 9, Outline}, {jsRight, 42, 9, Outline}, {jsRight, 30, 0, Outline}, {jsRight, 30, 17, Outline},
        {jsRight, 16, 1, Shunt}, {jsRight, 41, 16, Shunt}, {jsRight, 28, 9, Shunt},
        {jsRight, 14, 3, Base}, {jsRight, 0, 9, Bg}, {jsRight, 14, 0, Bg},
        {jsRight, 10, 9, Pin}, {jsRight, 21, 9, Pin}, {jsRight, 33, 9, Pin},
    };
    const QRgb expected[] = {Rgb(clBtnFace), Rgb(clGray), Rgb(clBlack), Rgb(clYellow), Rgb(clMaroon)};
    for (TJumperState state : {jsOpen, jsLeft, jsRight}) {
        jumper->SetJumperState(state);
        Render();
        for (const Probe& p : probes) {
            if (p.state == state) {
                EXPECT_EQ(At(p.x, p.y), expected[p.kind]) << "state " << int(state) << " at " << p.x << "," << p.y;
            }
        }
    }
    // Nothing is drawn outside the jumper's rectangle.
    EXPECT_EQ(image.pixel(jumper->Left() - 1, jumper->Top() + 9), Rgb(kParentColor));
    EXPECT_EQ(image.pixel(jumper->Left() + 43, jumper->Top() + 9), Rgb(kParentColor));
}

TEST_F(ThreeJumperPaint, OpenJumperShowsNoShunt)
{
    Render();
    EXPECT_FALSE(AnyPixelOf(clMaroon));
}

TEST_F(ThreeJumperPaint, ColoursComeFromTheirProperties)
{
    jumper->SetBaseColor(RGBColor(10, 20, 30));
    jumper->SetPinColor(RGBColor(200, 0, 200));
    jumper->SetJumperColor(RGBColor(0, 90, 0));
    jumper->SetJumperState(jsLeft);
    Render();
    EXPECT_EQ(At(10, 9), Rgb(RGBColor(200, 0, 200)));
    EXPECT_EQ(At(15, 3), Rgb(RGBColor(0, 90, 0)));
    EXPECT_EQ(At(27, 3), Rgb(RGBColor(10, 20, 30)));
}

// The pin radius and centre line follow the drawing height. Height 12: R(10 / 4)
// = 2, the tie going to the even neighbour, so the left pin's box is (8,4)-(12,8)
// rather than radius 3. Height 17: radius 3 on centre line 8, box (7,5)-(13,11).
TEST_F(ThreeJumperPaint, PinSizeAndPlaceFollowTheDrawingHeight)
{
    struct Case {
        int height;
        std::vector<QPoint> pin, base;
    };
    const Case cases[] = {
        {12, {{10, 6}, {8, 6}, {11, 6}, {10, 4}, {10, 7}, {33, 6}}, {{7, 6}, {12, 6}, {10, 3}, {10, 8}, {30, 6}}},
        {17, {{10, 8}, {7, 8}, {12, 8}, {10, 5}, {10, 10}}, {{6, 8}, {13, 8}, {10, 4}, {10, 11}}},
    };
    for (const Case& c : cases) {
        jumper->SetBounds(5, 7, 43, c.height);
        Render();
        for (QPoint p : c.pin)
            EXPECT_EQ(At(p.x(), p.y()), Rgb(clYellow)) << "height " << c.height << " at " << p.x() << "," << p.y();
        for (QPoint p : c.base)
            EXPECT_EQ(At(p.x(), p.y()), Rgb(clGray)) << "height " << c.height << " at " << p.x() << "," << p.y();
    }
}

// Where the shunt lies on screen once the drawing is turned. Each pin is listed
// in screen order (left to right, or top to bottom) with a probe point between
// the pin and the header's edge, inside the shunt when the shunt covers that pin.
struct TurnCase {
    TOrientationType orientation;
    TJumperState state;
    int width, height;
    QPoint pins[3];
    QPoint probes[3];
    bool covered[3];
};

TEST_F(ThreeJumperPaint, TurnedJumpersShowTheShuntWhereTheOrientationPutsIt)
{
    const TurnCase cases[] = {
        // Half turn: the left-hand shunt now covers the two right-hand pins.
        {otDown, jsLeft, 43, 18, {{9, 8}, {21, 8}, {32, 8}}, {{9, 14}, {21, 14}, {32, 14}}, {false, true, true}},
        {otDown, jsRight, 43, 18, {{9, 8}, {21, 8}, {32, 8}}, {{9, 14}, {21, 14}, {32, 14}}, {true, true, false}},
        // Quarter turn clockwise: the drawing's left end at the top.
        {otRight, jsRight, 18, 43, {{8, 10}, {8, 21}, {8, 33}}, {{14, 10}, {14, 21}, {14, 33}}, {false, true, true}},
        {otRight, jsLeft, 18, 43, {{8, 10}, {8, 21}, {8, 33}}, {{14, 10}, {14, 21}, {14, 33}}, {true, true, false}},
        // Quarter turn anticlockwise: the drawing's left end at the bottom.
        {otLeft, jsRight, 18, 43, {{9, 9}, {9, 21}, {9, 32}}, {{3, 9}, {3, 21}, {3, 32}}, {true, true, false}},
        {otLeft, jsLeft, 18, 43, {{9, 9}, {9, 21}, {9, 32}}, {{3, 9}, {3, 21}, {3, 32}}, {false, true, true}},
    };
    for (const TurnCase& c : cases) {
        CountingJumper* j = new CountingJumper(parent.get());
        j->SetParent(parent.get());
        j->SetBounds(5, 7, c.width, c.height);
        j->SetOrientation(c.orientation);
        j->SetJumperState(c.state);
        jumper->SetVisible(false);
        jumper = j;
        Render();
        ASSERT_EQ(QSize(j->Width(), j->Height()), QSize(c.width, c.height));
        for (int i = 0; i < 3; ++i) {
            const auto msg = ::testing::Message() << "orientation " << int(c.orientation) << " state " << int(c.state) << " pin " << i;
            EXPECT_EQ(At(c.pins[i].x(), c.pins[i].y()), Rgb(clYellow)) << msg;
            EXPECT_EQ(At(c.probes[i].x(), c.probes[i].y()), Rgb(c.covered[i] ? clMaroon : clGray)) << msg;
        }
    }
}

struct BackgroundCase {
    const char* parentKind;
    bool panelColour;
};

TEST(ThreeJumperBackground, OnlyAnInformationPanelLendsItsColour)
{
    const TColor colour = RGBColor(0, 128, 255);
    ASSERT_NE(Rgb(colour), Rgb(clBtnFace));
    std::unique_ptr<TWinControl> parents[] = {
        std::make_unique<TRadioPanel>(nullptr),
        std::make_unique<TCustomPanel>(nullptr),
        std::make_unique<DerivedRadioPanel>(nullptr),
    };
    const bool lends[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        TWinControl* p = parents[i].get();
        p->SetBounds(0, 0, 60, 30);
        p->SetColor(colour);
        auto* j = new TThreeJumper(p);
        j->SetParent(p);
        j->SetBounds(2, 3, 43, 18);
        const QImage img = p->PaintToImage();
        EXPECT_EQ(img.pixel(2 + 0, 3 + 9), Rgb(lends[i] ? colour : clBtnFace)) << "parent " << i;
        EXPECT_EQ(img.pixel(2 + 42, 3 + 0), Rgb(lends[i] ? colour : clBtnFace)) << "parent " << i;
    }
}

TEST_F(ThreeJumperPaint, BorderStyleNoneDropsOnlyTheBaseOutline)
{
    jumper->SetBorderStyle(TThreeJumper::bsNone);
    Render();
    EXPECT_EQ(At(20, 1), Rgb(clGray));
    EXPECT_EQ(At(20, 16), Rgb(clGray));
    EXPECT_EQ(At(1, 9), Rgb(clGray));
    EXPECT_FALSE(AnyPixelOf(clBlack));
    jumper->SetJumperState(jsLeft);
    Render();
    EXPECT_EQ(At(0, 9), Rgb(clBlack));
    EXPECT_EQ(At(26, 9), Rgb(clBlack));
    EXPECT_EQ(At(15, 0), Rgb(clBlack));
    EXPECT_EQ(At(30, 1), Rgb(clGray));
}

// The exchange of Width and Height happens at a paint, and only on a jumper
// that was painted before.
struct SizeCase {
    const char* name;
    int width, height;
    bool paintedBefore;
    std::vector<TOrientationType> turns;
    int finalWidth, finalHeight;
};

TEST_F(ThreeJumperPaint, OrientationChangesExchangeTheSizeOnlyOnAPaintedJumper)
{
    const SizeCase cases[] = {
        {"stored vertical keeps its size", 18, 43, false, {otRight}, 18, 43},
        {"painted, turned to otLeft", 43, 18, true, {otLeft}, 18, 43},
        {"painted, half turn", 43, 18, true, {otDown}, 43, 18},
        {"painted, turned within the vertical pair", 43, 18, true, {otLeft, otRight}, 18, 43},
        {"painted, turned away and straight back", 43, 18, true, {otLeft, otUp}, 43, 18},
    };
    for (const SizeCase& c : cases) {
        auto* j = new CountingJumper(parent.get());
        j->SetParent(parent.get());
        j->SetBounds(5, 7, c.width, c.height);
        jumper->SetVisible(false);
        jumper = j;
        if (c.paintedBefore)
            Render();
        for (TOrientationType o : c.turns)
            j->SetOrientation(o);
        EXPECT_EQ(QSize(j->Width(), j->Height()), QSize(c.width, c.height)) << c.name << ": not before the paint";
        Render();
        EXPECT_EQ(QSize(j->Width(), j->Height()), QSize(c.finalWidth, c.finalHeight)) << c.name;
        Render();
        EXPECT_EQ(QSize(j->Width(), j->Height()), QSize(c.finalWidth, c.finalHeight)) << c.name << ": second paint";
    }
}

TEST_F(ThreeJumperPaint, TurnedPaintedJumperDrawsUprightPinsAfterTheExchange)
{
    jumper->SetJumperState(jsRight);
    Render();
    jumper->SetOrientation(otLeft);
    Render();
    ASSERT_EQ(QSize(jumper->Width(), jumper->Height()), QSize(18, 43));
    Render();
    EXPECT_EQ(At(9, 9), Rgb(clYellow));
    EXPECT_EQ(At(9, 21), Rgb(clYellow));
    EXPECT_EQ(At(9, 32), Rgb(clYellow));
    EXPECT_EQ(At(3, 9), Rgb(clMaroon));
    EXPECT_EQ(At(3, 32), Rgb(clGray));
}

// Every setter: an equal value asks for no repaint, a new one is stored and does.
TEST(ThreeJumperSetters, EqualValuesChangeNothingNewValuesRepaint)
{
    struct Case {
        const char* name;
        std::function<void(TThreeJumper&)> writeSame, writeNew;
        std::function<bool(const TThreeJumper&)> isNew;
    };
    const Case cases[] = {
        {"JumperState", [](auto& j) { j.SetJumperState(jsOpen); }, [](auto& j) { j.SetJumperState(jsRight); },
         [](auto& j) { return j.JumperState() == jsRight; }},
        {"BaseColor", [](auto& j) { j.SetBaseColor(clGray); }, [](auto& j) { j.SetBaseColor(clWhite); },
         [](auto& j) { return j.BaseColor() == clWhite; }},
        {"PinColor", [](auto& j) { j.SetPinColor(clYellow); }, [](auto& j) { j.SetPinColor(clWhite); },
         [](auto& j) { return j.PinColor() == clWhite; }},
        {"JumperColor", [](auto& j) { j.SetJumperColor(clMaroon); }, [](auto& j) { j.SetJumperColor(clWhite); },
         [](auto& j) { return j.JumperColor() == clWhite; }},
        {"Orientation", [](auto& j) { j.SetOrientation(otUp); }, [](auto& j) { j.SetOrientation(otDown); },
         [](auto& j) { return j.Orientation() == otDown; }},
        {"BorderStyle", [](auto& j) { j.SetBorderStyle(TThreeJumper::bsSingle); },
         [](auto& j) { j.SetBorderStyle(TThreeJumper::bsNone); },
         [](auto& j) { return j.BorderStyle() == TThreeJumper::bsNone; }},
        {"AllowOpen", [](auto& j) { j.SetAllowOpen(true); }, [](auto& j) { j.SetAllowOpen(false); },
         [](auto& j) { return !j.AllowOpen(); }},
    };
    for (const Case& c : cases) {
        CountingJumper j(nullptr);
        j.invalidations = 0;
        c.writeSame(j);
        EXPECT_EQ(j.invalidations, 0) << c.name;
        c.writeNew(j);
        EXPECT_TRUE(c.isNew(j)) << c.name;
        EXPECT_GT(j.invalidations, 0) << c.name;
    }
}

TEST_F(ThreeJumperPaint, WritingOpenWhileOpenIsNotAllowedChangesNothing)
{
    jumper->SetAllowOpen(false);
    jumper->SetJumperState(jsRight);
    Render();
    const QImage before = image;
    jumper->invalidations = 0;
    jumper->SetJumperState(jsOpen);
    EXPECT_EQ(jumper->JumperState(), jsRight);
    EXPECT_EQ(jumper->invalidations, 0);
    Render();
    EXPECT_EQ(image, before);
}

// Clicks go the real way: a mouse press and release on the parent's widget in a
// shown window.
class ThreeJumperClick : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetClientSize(200, 120);
        panel = new TRadioPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 150, 80);
        panel->SetVisible(true);
        jumper = new TThreeJumper(form.get());
        jumper->SetParent(panel);
        jumper->SetBounds(20, 30, 43, 18);
        jumper->OnClick = [this](TObject* sender) {
            senders.push_back(sender);
            seen.push_back(jumper->JumperState());
        };
        form->Show();
    }

    void ClickJumper() { QTest::mouseClick(panel->ClientWidget(), Qt::LeftButton, {}, QPoint(20 + 21, 30 + 9)); }

    std::unique_ptr<TForm> form;
    TRadioPanel* panel = nullptr;
    TThreeJumper* jumper = nullptr;
    std::vector<TObject*> senders;
    std::vector<TJumperState> seen;
};

TEST_F(ThreeJumperClick, FiveClicksCycleThroughOpenLeftRight)
{
    for (int i = 0; i < 5; ++i)
        ClickJumper();
    EXPECT_EQ(seen, (std::vector<TJumperState>{jsLeft, jsRight, jsOpen, jsLeft, jsRight}));
    EXPECT_EQ(senders, std::vector<TObject*>(5, jumper));
    EXPECT_EQ(jumper->JumperState(), jsRight);
}

TEST_F(ThreeJumperClick, WithoutOpenClicksAlternateAndTheOpenJumperMovesLeftSilently)
{
    jumper->SetAllowOpen(false);
    EXPECT_EQ(jumper->JumperState(), jsLeft);
    EXPECT_TRUE(seen.empty());
    for (int i = 0; i < 4; ++i)
        ClickJumper();
    EXPECT_EQ(seen, (std::vector<TJumperState>{jsRight, jsLeft, jsRight, jsLeft}));
    jumper->SetAllowOpen(true);
    EXPECT_EQ(jumper->JumperState(), jsLeft);
}

TEST_F(ThreeJumperClick, WritingTheStateFromCodeRaisesNoEvent)
{
    jumper->SetJumperState(jsRight);
    jumper->SetJumperState(jsLeft);
    jumper->SetJumperState(jsOpen);
    jumper->SetAllowOpen(false);
    EXPECT_EQ(jumper->JumperState(), jsLeft);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ThreeJumperClick, DisabledJumperLooksTheSameAndIgnoresClicks)
{
    jumper->SetJumperState(jsLeft);
    const QImage enabled = panel->PaintToImage();
    jumper->SetEnabled(false);
    EXPECT_EQ(panel->PaintToImage(), enabled);
    ClickJumper();
    EXPECT_EQ(jumper->JumperState(), jsLeft);
    EXPECT_TRUE(seen.empty());
}

} // namespace
