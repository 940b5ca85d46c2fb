#include "PageScaling.h"

#include "kit/kernel/WinControl.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <utility>
#include <vector>

namespace {
// Every control below `root` with its bounds, parents before their children.
void CollectBounds(TWinControl* root, std::vector<std::pair<TControl*, QRect>>& out)
{
    for (int i = 0; i < root->ControlCount(); ++i) {
        TControl* c = root->Controls(i);
        out.emplace_back(c, c->BoundsRect());
        if (auto* wc = dynamic_cast<TWinControl*>(c))
            CollectBounds(wc, out);
    }
}
} // namespace

void ScaleControls(TWinControl* root, const PageScale& scale)
{
    if (scale.numerator == scale.denominator)
        return;
    // All bounds are read first: resizing a parent moves its anchored children,
    // and they must scale from where the page put them.
    std::vector<std::pair<TControl*, QRect>> all;
    CollectBounds(root, all);
    for (const auto& [c, r] : all)
        c->SetBounds(scale.Apply(r.x()), scale.Apply(r.y()), scale.Apply(r.width()), scale.Apply(r.height()));
}

PageScale PageScaleForScreen(const PageDesign& design, const QFont& font)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int ppi = screen ? int(std::lround(screen->logicalDotsPerInch())) : design.pixelsPerInch;
    return ComputePageScale(design, ppi, [&font](int height) {
        QFont f = font;
        f.setPixelSize(height);
        return QFontMetrics(f).height();
    });
}
