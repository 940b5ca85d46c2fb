// TForm's frame: the frame the window system draws around the window, known
// once it tells it (as an event, for a hidden window too), presumed from the
// window's kind until then, and what a newly told frame changes: sides given
// as client sizes keep them, sides given as outer sizes give way, and a
// window waiting for its first placing is placed again.
#include "Form.h"

#include "FrameKinds.h"
#include "WindowSystem.h"

QMargins TForm::FrameOrPresumed() const
{
    return FModel.Frame() ? *FModel.Frame() : FrameKinds::Presumed(FBorderStyle);
}

void TForm::FrameTold(const QMargins& frame)
{
    // The first frame of a window is that of its kind; later ones may be of
    // a maximised window.
    if (FModel.FrameTold(frame, ManagerSized()))
        FrameKinds::Told(FBorderStyle, frame);
}

QSize TForm::FrameSize() const
{
    const QMargins f = FrameOrPresumed();
    return QSize(f.left() + f.right(), f.top() + f.bottom());
}

bool TForm::RefreshFrame()
{
    std::optional<QMargins> frame = WindowSystem::FrameExtents(FWindow);
    if (!frame && FWindow->isVisible() && !WindowSystem::ManagerRunning())
        frame = QMargins(); // nobody frames our windows
    if (!FModel.FrameRead(frame, FWindow->isVisible(), ManagerSized()))
        return false;
    FrameTold(*frame);
    return true;
}

void TForm::FrameExtentsChanged()
{
    // Told for a hidden window too: the answer to asking before it is shown.
    // A manager letting go of a hidden window may take its frame away: that
    // is no frame of the window's.
    if (FWindow->isVisible())
        WindowGeometryChanged(TGeometryNews::SizeOrFrame);
    else if (!FApplying && !(FModel.Frame() && WindowSystem::FrameExtents(FWindow).value_or(QMargins()).isNull()) &&
             RefreshFrame())
        FrameLearnt();
}

void TForm::LearnFrame()
{
    if (FModel.Frame())
        return;
    // Known at once where the window system reckons frames itself; where a
    // manager draws them, its answer may come later, as a change of frame.
    if (const std::optional<QMargins> frame = WindowSystem::RequestFrameExtents(FWindow)) {
        FrameTold(*frame);
        FrameLearnt(TFrameNews::AsFirstShown);
    }
}

void TForm::FrameLearnt(TFrameNews news)
{
    // Sides given as client sizes keep them and the outer size grows by the
    // frame; sides given as outer sizes keep those and the client gives way.
    const QSize outer = OuterFromClient();
    // Placed again from where the program asked, never from where the manager
    // has put the window meanwhile: otherwise each frame the manager reports
    // moves the window by it once more.
    QPoint at(Left(), Top());
    const bool firstPlacing =
        news == TFrameNews::AsFirstShown || FModel.Placing() == TWindowModel::TPlacing::AwaitingFirstFrame;
    if (firstPlacing && FModel.PlaceAsked() != TWindowModel::TPlace::ManagersChoice)
        at = FModel.PointAsked();
    if (firstPlacing)
        if (TForm* main = CentringMainForm())
            at = CentreOver(main, outer.width(), outer.height());
    SetModelBounds(at.x(), at.y(), outer.width(), outer.height());
    // Whoever placed the window by its outer size does so again, before the
    // window is told.
    if ((firstPlacing || FWindow->isVisible()) && OnFramed)
        OnFramed();
    ApplyMinimumSize();
    PushBoundsToWindow();
    ClientResized(ClientWidth(), ClientHeight());
}
