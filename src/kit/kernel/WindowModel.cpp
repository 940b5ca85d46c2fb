#include "WindowModel.h"

#include "ManagerWaits.h"

#include <algorithm>
#include <utility>

void TWindowModel::AskOuter(const QRect& outer, const QSize& before)
{
    if (outer.width() != before.width())
        FClientWidth.reset();
    if (outer.height() != before.height())
        FClientHeight.reset();
    FPoint = outer.topLeft();
}

void TWindowModel::TakeClientSize(const QSize& inner, int menuHeight)
{
    if (FClientWidth)
        FClientWidth = inner.width();
    if (FClientHeight)
        FClientHeight = inner.height() - menuHeight;
}

bool TWindowModel::FrameRead(const std::optional<QMargins>& frame, bool onScreen, bool managerSized)
{
    // A window shown again may be told no frame until it is framed anew (the
    // manager took the frame away as it let the hidden window go): no change.
    if (frame && frame->isNull() && FPlacing == TPlacing::AwaitingFrameAgain && FFrame && !FFrame->isNull())
        return false;
    // Nor the frame it had while maximised, which may still be told of a
    // window hidden then until it is framed anew, unless it is maximised again.
    if (managerSized)
        FSizedFrame.reset();
    if (frame && FSizedFrame) {
        if (*frame == *FSizedFrame)
            return false;
        if (onScreen && !frame->isNull())
            FSizedFrame.reset();
    }
    if (frame && !frame->isNull() && FPlacing == TPlacing::AwaitingFrameAgain)
        FPlacing = TPlacing::Placed;
    return frame && !(FFrame && *frame == *FFrame);
}

bool TWindowModel::FrameTold(const QMargins& frame, bool managerSized)
{
    const bool first = !FFrame;
    FFrame = frame;
    if (!first || frame.isNull() || managerSized)
        return false;
    FNormalFrame = frame;
    return true;
}

void TWindowModel::Shown(bool first, bool maximised)
{
    if (first)
        FPlacing = maximised ? TPlacing::Placed : TPlacing::AwaitingFirstFrame;
}

void TWindowModel::Hidden()
{
    if (FPlacing == TPlacing::AwaitingFirstFrame)
        FPlacing = TPlacing::Placed;
}

void TWindowModel::Framed()
{
    if (FPlacing == TPlacing::AwaitingFirstFrame)
        FPlacing = TPlacing::Placed;
}

void TWindowModel::NoteSizing(bool managerSized, qint64 now, const TAskedBounds& askedNow)
{
    if (!managerSized)
        FBeforeManagerSized.reset();
    else if (!FBeforeManagerSized)
        // A resize reported a moment before the manager said it sizes the
        // window was the manager's, not the user's.
        FBeforeManagerSized = FBeforeLastReport && now - FBeforeLastReport->at < ManagerWaits::ResizeBeforeStateMs
                                  ? FBeforeLastReport->before
                                  : askedNow;
}

std::optional<TWindowModel::TAskedBounds> TWindowModel::EndSizing()
{
    return std::exchange(FBeforeManagerSized, std::nullopt);
}

void TWindowModel::AskAgain(const TAskedBounds& asked)
{
    FClientWidth = asked.clientWidth;
    FClientHeight = asked.clientHeight;
    // Framed as it was before the manager sized it: a maximised window's
    // frame is often another (no borders).
    if (FNormalFrame) {
        if (FFrame && !FFrame->isNull() && FFrame != FNormalFrame)
            FSizedFrame = FFrame;
        FFrame = *FNormalFrame;
    }
}

TWindowModel::TAskedBounds TWindowModel::Asked(const QRect& outer, const QMargins& frame) const
{
    return TAskedBounds{outer.marginsRemoved(frame), FClientWidth, FClientHeight};
}

QSize TWindowModel::OuterFromClient(const QSize& outer, const QSize& nonClient) const
{
    return QSize(FClientWidth ? *FClientWidth + nonClient.width() : outer.width(),
                 FClientHeight ? *FClientHeight + nonClient.height() : outer.height());
}

std::optional<TWindowModel::TRequest> TWindowModel::NextRequest(const TNow& now, const QMargins& frame) const
{
    if (now.managerSized)
        return std::nullopt;
    TRequest request;
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    request.size = QSize(std::max(1, FClientWidth.value_or(now.outer.width() - frameWidth)),
                         std::max(1, FClientHeight ? *FClientHeight + now.menuHeight : now.outer.height() - frameHeight));
    // A place left to the window manager is not set before it has chosen
    // one, and while the window is on the screen it stays the manager's:
    // what is known of it may still be from before the manager placed it.
    if (FPlace == TPlace::ManagersChoice && (FPlacing == TPlacing::NeverShown || now.onScreen))
        return request;
    if (FFrame && !now.placesByOuterCorner) {
        // The client area goes inside the frame the manager draws, so that the
        // frame's corner is at the outer corner. (Where the window system knows
        // the frames itself it places a window by the frame's corner.)
        request.place = TRequest::TAt::ClientCorner;
        request.at = QPoint(now.outer.left() + FFrame->left(), now.outer.top() + FFrame->top());
    } else {
        // Not known yet: the manager puts the frame's corner where we ask.
        request.place = TRequest::TAt::OuterCorner;
        request.at = now.outer.topLeft();
    }
    return request;
}
