#include "FrameKinds.h"

#include "WindowSystem.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <optional>

namespace FrameKinds {
namespace {
struct TFramesSeen {
    QHash<int, QMargins> byBorder;
    std::optional<QMargins> any;
    // Hidden windows made only to learn the frame of a kind, by that kind.
    QHash<QWidget*, int> probes;
    // The kinds asked for once: a kind is never asked twice, answered or not.
    QSet<int> asked;
};

TFramesSeen& Seen()
{
    static TFramesSeen seen;
    return seen;
}
} // namespace

Qt::WindowFlags WindowFlagsOf(TFormBorderStyle border, TFormStyle style)
{
    Qt::WindowFlags flags = Qt::Window;
    if (border == bsSizeToolWin) {
        // A narrow caption with a close button alone: the managers read the
        // tool type and the Motif hints (no minimise, no maximise) from these.
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    } else if (border == bsDialog) {
        flags = Qt::Dialog;
    }
    if (style == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

void Told(TFormBorderStyle border, const QMargins& frame)
{
    Seen().byBorder.insert(border, frame);
    Seen().any = frame;
}

QMargins Presumed(TFormBorderStyle border)
{
    const TFramesSeen& seen = Seen();
    if (const auto it = seen.byBorder.constFind(border); it != seen.byBorder.constEnd())
        return *it;
    return seen.any.value_or(QMargins());
}

void LearnEveryKind()
{
    for (TFormBorderStyle border : {bsSizeToolWin, bsDialog}) {
        if (Seen().byBorder.contains(border) || Seen().asked.contains(border))
            continue;
        Seen().asked.insert(border);
        auto* probe = new QWidget(nullptr, WindowFlagsOf(border, fsNormal));
        Seen().probes.insert(probe, border);
        const std::optional<QMargins> known = WindowSystem::RequestFrameExtents(probe);
        if (known)
            Seen().byBorder.insert(border, *known);
        // Known at once, or no manager to answer: nothing to wait for.
        if (known || !WindowSystem::IsX11() || !WindowSystem::ManagerRunning()) {
            Seen().probes.remove(probe);
            delete probe;
        }
    }
}

void ProbeTold(QWidget* window)
{
    TFramesSeen& seen = Seen();
    if (!seen.probes.contains(window))
        return;
    if (auto frame = WindowSystem::FrameExtents(window)) {
        if (!seen.byBorder.contains(seen.probes.value(window)))
            seen.byBorder.insert(seen.probes.value(window), *frame);
        seen.probes.remove(window);
        window->deleteLater();
    }
}
} // namespace FrameKinds
