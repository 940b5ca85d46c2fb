// The profile the window tests play offscreen for this manager
// (tests/window/ManagerProfiles.h) still says what the real manager does:
// when it tells a frame, how it tells a roll-up, whether an owned window goes
// with its minimised owner. Each habit is printed as a "[measured]" line.
#include "DesktopSupport.h"
#include "KitTestSupport.h"

#include "../../window/ManagerProfiles.h"
#include "kit/platform/WindowSystem.h"

#include <QWidget>
#include <QWindow>

#include <memory>

using namespace Desktop;

namespace {

const char* Named(TManagerProfile::TFrameTold told)
{
    switch (told) {
    case TManagerProfile::TFrameTold::BeforeMap: return "before the window is mapped";
    case TManagerProfile::TFrameTold::AfterMap: return "once it is mapped";
    case TManagerProfile::TFrameTold::Never: return "never";
    }
    return "?";
}

const char* Named(TManagerProfile::TRollUp rollUp)
{
    switch (rollUp) {
    case TManagerProfile::TRollUp::UnmapsClient: return "by unmapping the client";
    case TManagerProfile::TRollUp::Iconic: return "by IconicState";
    case TManagerProfile::TRollUp::NetStateOnly: return "in _NET_WM_STATE alone";
    case TManagerProfile::TRollUp::Never: return "not at all";
    }
    return "?";
}

class ManagerProfile : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        for (const TManagerProfile& p : ManagerProfiles())
            if (p.name == ManagerName())
                profile = p;
    }

    // A plain Qt window of the kind the popups are, at a place of its own.
    std::unique_ptr<QWidget> Window(Qt::WindowType kind, QWidget* owner = nullptr)
    {
        auto w = std::make_unique<QWidget>(nullptr, kind);
        w->setGeometry(240, 160, 300, 200);
        w->winId();
        if (owner)
            w->windowHandle()->setTransientParent(owner->windowHandle());
        return w;
    }

    // On the screen and held by the manager, and a moment for it to finish
    // framing: no frame is waited for, as some managers never tell one.
    static bool Settled(const QWidget* w)
    {
        const bool up = WaitUntil([&] { return Viewable(w) && WmState(w) == 1; }, 3000);
        QTest::qWait(300);
        return up;
    }

    std::optional<TManagerProfile> profile;
};

TEST_F(ManagerProfile, FrameIsToldWhenTheProfileSays)
{
    if (!profile)
        GTEST_SKIP() << "no profile for " << ManagerName().toStdString();
    auto tool = Window(Qt::Tool);
    WindowSystem::RequestFrameExtents(tool.get());
    const bool before = WaitUntil([&] { return FrameExtents(tool.get()).has_value(); }, 1000);
    tool->show();
    ASSERT_TRUE(Settled(tool.get()));
    const bool told = WaitUntil([&] { return FrameExtents(tool.get()).has_value(); }, 1000);
    const auto seen = before ? TManagerProfile::TFrameTold::BeforeMap
                      : told ? TManagerProfile::TFrameTold::AfterMap
                             : TManagerProfile::TFrameTold::Never;
    const QMargins frame = FrameExtents(tool.get()).value_or(QMargins());
    Measured(QStringLiteral("frame told %1: l%2 t%3 r%4 b%5")
                 .arg(Named(seen))
                 .arg(frame.left())
                 .arg(frame.top())
                 .arg(frame.right())
                 .arg(frame.bottom()));
    EXPECT_STREQ(Named(seen), Named(profile->frameTold));
    if (told) {
        EXPECT_EQ(frame, profile->toolFrame);
    }
}

TEST_F(ManagerProfile, PlacingOnAFrameRequestIsAsTheProfileSays)
{
    if (!profile)
        GTEST_SKIP() << "no profile for " << ManagerName().toStdString();
    // Made at the screen's corner, as every form is until it is placed (a
    // frame around it there would lie partly off the screen), and asked again
    // once it has a least size, as a popup is as it is built.
    auto tool = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    tool->setGeometry(0, 0, 300, 200);
    tool->winId();
    const QRect made = ClientGeometry(tool.get());
    WindowSystem::RequestFrameExtents(tool.get());
    tool->setMinimumSize(320, 240);
    WindowSystem::RequestFrameExtents(tool.get());
    WaitUntil([&] { return FrameExtents(tool.get()).has_value(); }, 1000);
    QTest::qWait(200); // whatever the manager does along with its answer
    const QRect now = ClientGeometry(tool.get());
    const bool placed = now != made;
    Measured(QStringLiteral("asked for the frame of a hidden window, the manager %1 (made at %2, now at %3)")
                 .arg(placed ? "places it" : "leaves it where it is", Str(made), Str(now)));
    EXPECT_EQ(placed, profile->placesWhenFrameAsked);
}

TEST_F(ManagerProfile, RollUpIsToldAsTheProfileSays)
{
    if (!profile)
        GTEST_SKIP() << "no profile for " << ManagerName().toStdString();
    auto tool = Window(Qt::Tool);
    tool->show();
    ASSERT_TRUE(Settled(tool.get()));
    SetNetState(tool.get(), true, "_NET_WM_STATE_SHADED");
    auto seen = TManagerProfile::TRollUp::Never;
    if (WaitUntil([&] { return HasNetState(tool.get(), "_NET_WM_STATE_SHADED"); }, 2000)) {
        QTest::qWait(200); // the rest of the roll-up, where it comes after the state
        seen = WmState(tool.get()) == 3  ? TManagerProfile::TRollUp::Iconic
               : !Viewable(tool.get()) ? TManagerProfile::TRollUp::UnmapsClient
                                       : TManagerProfile::TRollUp::NetStateOnly;
    }
    Measured(QStringLiteral("roll-up told %1").arg(Named(seen)));
    EXPECT_STREQ(Named(seen), Named(profile->rollUp));
}

TEST_F(ManagerProfile, OwnedWindowGoesWithItsOwnerAsTheProfileSays)
{
    if (!profile)
        GTEST_SKIP() << "no profile for " << ManagerName().toStdString();
    auto main = Window(Qt::Window);
    main->show();
    ASSERT_TRUE(Settled(main.get()));
    auto tool = Window(Qt::Tool, main.get());
    tool->move(400, 300);
    tool->show();
    ASSERT_TRUE(Settled(tool.get()));
    Iconify(main.get());
    ASSERT_TRUE(WaitUntil([&] { return WmState(main.get()) == 3; }, 2000));
    const bool along = WaitUntil([&] { return WmState(tool.get()) == 3 || !Viewable(tool.get()); }, 1000);
    Measured(QStringLiteral("an owned window %1 its minimised owner").arg(along ? "goes with" : "stays without"));
    EXPECT_EQ(along, profile->iconifiesOwnedWithOwner);
}

} // namespace
