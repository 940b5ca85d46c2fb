// A top-level window as the program models it, apart from the window itself.
//   asked     per side a client size or an outer size (the side set last
//             decides), and a place: at a point, the manager's choice, or
//             centred over the main window.
//   reported  the frame (unknown, then known; presumed meanwhile from the
//             window's kind), whether the window is on the screen (hidden,
//             shown, away with the minimised main window), how far its placing
//             has come, and what was asked before the manager sized it.
//   derived   the outer size from the sides asked and the frame, the client
//             size from the outer size, and what to ask of the window system
//             next (NextRequest: a client size and a place, or nothing while
//             the manager sizes the window).
//   placing   never shown -> awaiting its first frame -> placed; hidden and
//             shown again -> awaiting its frame again -> placed.
// TForm feeds it what the page sets and what the window system reports
// through the seam (WindowSystem.h), and carries out what it derives; it
// knows nothing of Qt's windows, nor of any window manager.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class TWindowModel {
public:
    enum class TPresence { Hidden, Shown, AwayWithMainForm };
    enum class TPlacing {
        NeverShown,         // not on the screen yet: a place left to the manager is not asked
        AwaitingFirstFrame, // shown the first time and not framed yet: placed again once framed
        AwaitingFrameAgain, // shown again and not framed again yet: no frame meanwhile is no change
        Placed,             // where it stands (or stood, hidden) is its place
    };
    enum class TPlace { AtPoint, ManagersChoice, CentredOverMain };
    // What is asked of the window system: its window (the client area with
    // the menu bar) at this size, and its place.
    struct TRequest {
        enum class TAt { Keep, OuterCorner, ClientCorner };
        QSize size;
        TAt place = TAt::Keep;
        QPoint at;
    };
    // What the program asked for, kept aside while the manager sizes the window.
    struct TAskedBounds {
        QRect inside; // the outer rectangle less the frame
        std::optional<int> clientWidth, clientHeight;
    };
    // The window as the form has it now, for what is derived from it.
    struct TNow {
        QRect outer;
        bool onScreen = false;
        bool managerSized = false;
        int menuHeight = 0;
        bool placesByOuterCorner = false;
    };

    // -- asked
    void AskClientWidth(int w) { FClientWidth = w; }
    void AskClientHeight(int h) { FClientHeight = h; }
    // The outer rectangle the page set: a side whose size changed is an
    // outer size from now on.
    void AskOuter(const QRect& outer, const QSize& before);
    std::optional<int> ClientWidthAsked() const { return FClientWidth; }
    std::optional<int> ClientHeightAsked() const { return FClientHeight; }
    // What the window really has now is what was asked: a drag is the
    // user's asking, and a manager's placement the manager's.
    void TakeClientSize(const QSize& inner, int menuHeight);
    void AskPlace(TPlace place) { FPlace = place; }
    TPlace PlaceAsked() const { return FPlace; }
    void AskPoint(const QPoint& at) { FPoint = at; }
    QPoint PointAsked() const { return FPoint; }

    // -- reported
    std::optional<QMargins> Frame() const { return FFrame; }
    QMargins FrameOr(const QMargins& presumed) const { return FFrame.value_or(presumed); }
    // A frame read from the window system (nothing when none is told):
    // whether it is a new one, now held. An empty frame of a window still to
    // be framed again, or the frame it had while maximised, is not.
    bool FrameRead(const std::optional<QMargins>& frame, bool onScreen, bool managerSized);
    // Holds the frame told; true for the first frame of a window that is not
    // maximised: the frame of its kind.
    bool FrameTold(const QMargins& frame, bool managerSized);
    // Another kind of window gets another frame.
    void ForgetFrame() { FFrame.reset(); }

    TPresence Presence() const { return FPresence; }
    void SetPresence(TPresence presence) { FPresence = presence; }
    TPlacing Placing() const { return FPlacing; }
    void Shown(bool first, bool maximised);
    void ShownAgain() { FPlacing = TPlacing::AwaitingFrameAgain; }
    // Where it stood is its place, framed or not.
    void Hidden();
    // Framed, a window awaiting its first frame is placed.
    void Framed();

    // The manager sizes the window (maximised, full screen) or not: what was
    // asked before is kept aside the first time it is heard of.
    void NoteSizing(bool managerSized, qint64 now, const TAskedBounds& askedNow);
    // A report resized or framed the window anew: what was asked before it.
    void Resized(const TAskedBounds& before, qint64 now) { FBeforeLastReport = TReport{before, now}; }
    // The manager's sizing ends as the window is hidden: what was asked
    // before it, if it was heard of.
    std::optional<TAskedBounds> EndSizing();
    // That is asked again, framed as the window was before.
    void AskAgain(const TAskedBounds& asked);

    // -- derived
    TAskedBounds Asked(const QRect& outer, const QMargins& frame) const;
    QSize OuterFromClient(const QSize& outer, const QSize& nonClient) const;
    int ClientWidth(int outerWidth, int nonClientWidth) const { return FClientWidth.value_or(outerWidth - nonClientWidth); }
    int ClientHeight(int outerHeight, int nonClientHeight) const
    {
        return FClientHeight.value_or(outerHeight - nonClientHeight);
    }
    // Nothing while the manager sizes the window.
    std::optional<TRequest> NextRequest(const TNow& now, const QMargins& frame) const;

private:
    struct TReport {
        TAskedBounds before;
        qint64 at = 0;
    };

    std::optional<int> FClientWidth, FClientHeight;
    TPlace FPlace = TPlace::AtPoint;
    // The outer corner last asked for: a window placed again once framed goes
    // there, not where the manager has put it meanwhile.
    QPoint FPoint;

    std::optional<QMargins> FFrame;
    // The frame the window was first given: that of a window neither
    // maximised nor full screen.
    std::optional<QMargins> FNormalFrame;
    // The frame the manager gave the window while it sized it, when that
    // ended as the window was hidden: the manager may still tell it until it
    // frames the window shown again.
    std::optional<QMargins> FSizedFrame;
    TPresence FPresence = TPresence::Hidden;
    TPlacing FPlacing = TPlacing::NeverShown;
    std::optional<TAskedBounds> FBeforeManagerSized;
    std::optional<TReport> FBeforeLastReport;
};
