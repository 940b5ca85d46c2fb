// The window model alone: what it derives from what was asked and told.
#include "kit/kernel/WindowModel.h"

#include <gtest/gtest.h>

namespace {

using TPlacing = TWindowModel::TPlacing;
using TAt = TWindowModel::TRequest::TAt;

TWindowModel::TNow Now(QRect outer, bool onScreen = true)
{
    TWindowModel::TNow now;
    now.outer = outer;
    now.onScreen = onScreen;
    now.menuHeight = 20;
    return now;
}

TEST(WindowModelAlone, ClientSidesKeepTheirSizeAndOuterSidesGiveWay)
{
    TWindowModel model;
    model.AskClientHeight(300);
    const QSize nonClient(10, 50);
    EXPECT_EQ(model.OuterFromClient(QSize(400, 999), nonClient), QSize(400, 350));
    EXPECT_EQ(model.ClientWidth(400, nonClient.width()), 390);
    EXPECT_EQ(model.ClientHeight(999, nonClient.height()), 300);
    // An outer height set afterwards is an outer size from then on.
    model.AskOuter(QRect(5, 6, 400, 500), QSize(400, 350));
    EXPECT_EQ(model.ClientHeightAsked(), std::nullopt);
    EXPECT_EQ(model.PointAsked(), QPoint(5, 6));
}

TEST(WindowModelAlone, NextRequestPlacesTheClientInsideAKnownFrame)
{
    TWindowModel model;
    model.AskClientWidth(300);
    model.AskClientHeight(200);
    const QRect outer(100, 50, 302, 245);
    const QMargins presumed(1, 20, 1, 5);

    auto request = model.NextRequest(Now(outer), presumed);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->size, QSize(300, 220)); // the client with the menu bar
    EXPECT_EQ(request->place, TAt::OuterCorner);
    EXPECT_EQ(request->at, QPoint(100, 50));

    model.FrameTold(QMargins(4, 30, 4, 4), false);
    request = model.NextRequest(Now(outer), presumed);
    EXPECT_EQ(request->place, TAt::ClientCorner);
    EXPECT_EQ(request->at, QPoint(104, 80));

    TWindowModel::TNow sized = Now(outer);
    sized.managerSized = true;
    EXPECT_FALSE(model.NextRequest(sized, presumed));

    model.AskPlace(TWindowModel::TPlace::ManagersChoice);
    request = model.NextRequest(Now(outer), presumed);
    EXPECT_EQ(request->place, TAt::Keep);
}

TEST(WindowModelAlone, StaleFramesOfAWindowShownAgainAreNoNews)
{
    TWindowModel model;
    const QMargins normal(1, 20, 1, 5), maximised(0, 20, 0, 0);
    model.Shown(true, false);
    ASSERT_TRUE(model.FrameRead(normal, true, false));
    EXPECT_TRUE(model.FrameTold(normal, false)); // the first frame of its kind
    model.Framed();
    EXPECT_EQ(model.Placing(), TPlacing::Placed);

    // Maximised by the manager, then hidden: the frame it had then may still
    // be told until the window is framed anew.
    model.NoteSizing(true, 0, model.Asked(QRect(0, 0, 302, 245), normal));
    ASSERT_TRUE(model.FrameRead(maximised, true, true));
    model.FrameTold(maximised, true);
    const auto asked = model.EndSizing();
    ASSERT_TRUE(asked);
    model.AskAgain(*asked);
    EXPECT_EQ(model.Frame(), normal);
    model.Hidden();
    model.ShownAgain();
    EXPECT_FALSE(model.FrameRead(QMargins(), true, false)); // let go: no frame told yet
    EXPECT_FALSE(model.FrameRead(maximised, true, false));  // the old frame
    EXPECT_EQ(model.Placing(), TPlacing::AwaitingFrameAgain);
    EXPECT_FALSE(model.FrameRead(normal, true, false)); // framed as before: no change
    EXPECT_EQ(model.Placing(), TPlacing::Placed);
    EXPECT_TRUE(model.FrameRead(QMargins(5, 29, 5, 5), true, false));
}

} // namespace
