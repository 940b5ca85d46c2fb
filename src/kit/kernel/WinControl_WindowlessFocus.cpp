// TWinControl: the keyboard among windowless children. The host widget takes
// Qt's focus when it has a windowless tab stop; which child has the keyboard
// within it is ours to keep, to mark and to tell screen readers.
#include "Accessibility.h"
#include "WinControl.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace {
// The focus mark stands two pixels outside the control, clear of its own
// drawing.
constexpr int kMarkGap = 2;
QRect MarkRect(const TControl* c) { return c->BoundsRect().adjusted(-kMarkGap, -kMarkGap, kMarkGap, kMarkGap); }
} // namespace

std::vector<TGraphicControl*> TWinControl::WindowlessTabStops() const
{
    std::vector<TGraphicControl*> stops;
    for (TControl* c : FControls)
        if (auto* g = dynamic_cast<TGraphicControl*>(c); g && g->TabStop() && g->Visible() && g->Enabled())
            stops.push_back(g);
    std::sort(stops.begin(), stops.end(), [](auto* a, auto* b) { return a->CreationOrder() < b->CreationOrder(); });
    return stops;
}

void TWinControl::UpdateFocusPolicy()
{
    QWidget* host = ClientWidget();
    if (!host || !dynamic_cast<THostWidget*>(host))
        return;
    const bool any = std::any_of(FControls.begin(), FControls.end(), [](TControl* c) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        return g && g->TabStop();
    });
    host->setFocusPolicy(any ? Qt::StrongFocus : Qt::NoFocus);
}

bool TWinControl::ShowsFocusMark() const
{
    return FFocusedChild && FKeyboardCues && ClientWidget() && ClientWidget()->hasFocus();
}

void TWinControl::InvalidateFocusMark()
{
    if (FFocusedChild && ClientWidget())
        UpdateClient(MarkRect(FFocusedChild));
}

void TWinControl::SetFocusedChild(TGraphicControl* child)
{
    if (child == FFocusedChild)
        return;
    InvalidateFocusMark();
    FFocusedChild = child;
    InvalidateFocusMark();
    if (child && ClientWidget() && ClientWidget()->hasFocus())
        NotifyWindowlessAccessible(child, QAccessible::Focus);
}

bool TWinControl::HostFocusStep(bool forward)
{
    const auto stops = WindowlessTabStops();
    if (stops.empty())
        return false;
    FKeyboardCues = true;
    const auto it = std::find(stops.begin(), stops.end(), FFocusedChild);
    if (it == stops.end()) {
        SetFocusedChild(forward ? stops.front() : stops.back());
        return true;
    }
    const auto index = std::ptrdiff_t(it - stops.begin()) + (forward ? 1 : -1);
    if (index < 0 || index >= std::ptrdiff_t(stops.size())) {
        InvalidateFocusMark();
        return false; // past the end: the keyboard leaves us
    }
    SetFocusedChild(stops[std::size_t(index)]);
    return true;
}

void TWinControl::HostFocusWrap(bool forward)
{
    const auto stops = WindowlessTabStops();
    if (stops.empty())
        return;
    FKeyboardCues = true;
    SetFocusedChild(forward ? stops.front() : stops.back());
}

bool TWinControl::HostKeyPress(int key)
{
    // A key that a child widget left unused passes through here on its way
    // to the window; it belongs to that widget, not to a drawn control.
    if (!ClientWidget() || !ClientWidget()->hasFocus())
        return false;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    if (forward || back) {
        // The arrows go round among our children and never leave them.
        if (WindowlessTabStops().empty())
            return false;
        if (!HostFocusStep(forward))
            HostFocusWrap(forward);
        return true;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        if (WindowlessTabStops().empty())
            return false;
        HostFocusWrap(key == Qt::Key_Home);
        return true;
    }
    if (!FFocusedChild)
        return false;
    FKeyboardCues = true;
    InvalidateFocusMark();
    return FFocusedChild->KeyPress(key);
}

void TWinControl::HostFocusIn(Qt::FocusReason reason)
{
    const auto stops = WindowlessTabStops();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
        FKeyboardCues = true;
        if (!stops.empty())
            SetFocusedChild(reason == Qt::TabFocusReason ? stops.front() : stops.back());
    } else if (reason == Qt::MouseFocusReason) {
        FKeyboardCues = false;
    }
    InvalidateFocusMark();
    if (FFocusedChild)
        NotifyWindowlessAccessible(FFocusedChild, QAccessible::Focus);
}

void TWinControl::HostFocusOut()
{
    InvalidateFocusMark();
    // A windowed control of the same window took the keyboard: the drawn
    // control's focus ends there, and only Tab, an arrow or a click brings it
    // back. Focus lost to another window (a popup, a menu, a deactivation)
    // comes back with the window, as a widget's does.
    QWidget* host = ClientWidget();
    QWidget* now = QApplication::focusWidget();
    if (host && now && now != host && now->window() == host->window())
        SetFocusedChild(nullptr);
}

// A dotted frame, black and white by turns, that shows on any photograph; drawn
// pixel by pixel so that it stays one pixel wide at any screen density.
void TWinControl::DrawFocusMark(QPainter& painter, const QRegion& region)
{
    if (!ShowsFocusMark() || !FFocusedChild->Visible())
        return;
    const QRect r = MarkRect(FFocusedChild);
    if (!region.intersects(r))
        return;
    painter.save();
    painter.setClipRegion(region);
    const auto dot = [&](int x, int y, int i) { painter.fillRect(QRect(x, y, 1, 1), i % 2 ? Qt::white : Qt::black); };
    int i = 0;
    for (int x = r.left(); x < r.right(); ++x)
        dot(x, r.top(), i++);
    for (int y = r.top(); y < r.bottom(); ++y)
        dot(r.right(), y, i++);
    for (int x = r.right(); x > r.left(); --x)
        dot(x, r.bottom(), i++);
    for (int y = r.bottom(); y > r.top(); --y)
        dot(r.left(), y, i++);
    painter.restore();
}
