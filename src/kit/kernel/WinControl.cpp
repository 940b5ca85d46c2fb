#include "WinControl.h"

#include "Accessibility.h"
#include "Application.h"
#include "Canvas.h"
#include "ExceptionGuard.h"
#include "Form.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>

namespace {
QHash<const QWidget*, TWinControl*>& Registry()
{
    static QHash<const QWidget*, TWinControl*> registry;
    return registry;
}

// Qt does not report the implicit grab of a press, so we keep our own.
TGraphicControl* windowlessCapture = nullptr;
} // namespace

TGraphicControl* TWinControl::WindowlessCapture() { return windowlessCapture; }
int TWinControl::RegisteredWidgetCount() { return int(Registry().size()); }

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Children first, each deleting its own widget, so Qt never deletes a
    // widget that one of ours still points to.
    while (!FControls.empty())
        delete FControls.back();
    if (FWidget) {
        // Every widget registered for us, the client area of a form too: a
        // virtual ClientWidget() no longer reaches the derived class here, and a
        // stale entry would name this control for a later widget at that address.
        Registry().removeIf([this](const auto& entry) { return entry.value() == this; });
        delete FWidget;
        FWidget = nullptr;
    }
}

TWinControl* TWinControl::FromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (TWinControl* c = Registry().value(w, nullptr))
            return c;
    return nullptr;
}

void TWinControl::SetWidget(QWidget* widget)
{
    FWidget = widget;
    Registry().insert(widget, this);
    if (ClientWidget() != widget)
        Registry().insert(ClientWidget(), this);
    BoundsChanged();
    VisibleChanged();
    EnabledChanged();
}

int TWinControl::IndexOfControl(const TControl* c) const
{
    auto it = std::find(FControls.begin(), FControls.end(), c);
    return it == FControls.end() ? -1 : int(it - FControls.begin());
}

void TWinControl::InsertControl(TControl* c)
{
    FControls.push_back(c);
    if (auto* g = dynamic_cast<TGraphicControl*>(c); g && g->TabStop())
        UpdateFocusPolicy();
    if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->FWidget && ClientWidget()) {
        wc->FWidget->setParent(ClientWidget());
        wc->BoundsChanged();
        wc->VisibleChanged();
    }
}

void TWinControl::RemoveControl(TControl* c)
{
    ForgetControl(c);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), c), FControls.end());
    if (auto* g = dynamic_cast<TGraphicControl*>(c); g && g->TabStop())
        UpdateFocusPolicy();
    if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->FWidget && wc->FWidget->parentWidget() == ClientWidget()) {
        wc->FWidget->hide();
        wc->FWidget->setParent(nullptr);
    }
}

void TWinControl::MoveControlToEnd(TControl* c)
{
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    FControls.push_back(c);
    if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->FWidget)
        wc->FWidget->raise();
    c->Invalidate();
}

void TWinControl::ForgetControl(const TControl* c)
{
    if (FCaptureChild == c)
        FCaptureChild = nullptr;
    if (windowlessCapture == c)
        windowlessCapture = nullptr;
    if (FFocusedChild == c)
        FFocusedChild = nullptr;
}

void TWinControl::SetColor(TColor c)
{
    if (c == FColor)
        return;
    FColor = c;
    Invalidate();
}

TGraphicControl* TWinControl::ControlAtPos(QPoint p, bool allowDisabled) const
{
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        auto* g = dynamic_cast<TGraphicControl*>(*it);
        if (g && g->Visible() && (allowDisabled || g->Enabled()) && g->BoundsRect().contains(p))
            return g;
    }
    return nullptr;
}

QRegion TWinControl::OpaqueChildrenIn(const QRegion& area, std::size_t first) const
{
    // Only the children over the area: a lit circle's repaint meets one
    // rectangle, not the union of every circle on the board.
    QRegion covered;
    for (std::size_t i = first; i < FControls.size(); ++i) {
        auto* g = dynamic_cast<const TGraphicControl*>(FControls[i]);
        if (g && g->Visible() && area.intersects(g->BoundsRect()) && g->PaintsOpaque())
            covered |= g->BoundsRect();
    }
    return covered;
}

QRegion TWinControl::UncoveredPart(const TGraphicControl* child) const
{
    const auto it = std::find(FControls.begin(), FControls.end(), child);
    if (it == FControls.end())
        return child->BoundsRect();
    const QRegion bounds(child->BoundsRect());
    return bounds - OpaqueChildrenIn(bounds, std::size_t(it - FControls.begin()) + 1);
}

void TWinControl::Invalidate()
{
    FFrameAhead = QImage();
    if (ClientWidget())
        ClientWidget()->update();
}

void TWinControl::UpdateClient(const QRegion& region)
{
    FFrameAhead = QImage();
    if (ClientWidget())
        ClientWidget()->update(region);
}

QPoint TWinControl::ClientToScreen(QPoint p) const
{
    return ClientWidget() ? ClientWidget()->mapToGlobal(p) : p;
}

void TWinControl::SetTabOrder(int order)
{
    FTabOrder = order;
    if (Parent())
        Parent()->UpdateTabChain();
}

void TWinControl::UpdateTabChain()
{
    std::vector<TWinControl*> chain;
    for (TControl* c : FControls)
        if (auto* wc = dynamic_cast<TWinControl*>(c); wc && wc->FWidget && wc->FTabOrder >= 0)
            chain.push_back(wc);
    std::stable_sort(chain.begin(), chain.end(), [](auto* a, auto* b) { return a->FTabOrder < b->FTabOrder; });
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1]->FWidget, chain[i]->FWidget);
}

void TWinControl::SetFocus()
{
    if (FWidget)
        FWidget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    return FWidget && FWidget->hasFocus();
}

void TWinControl::BoundsChanged()
{
    if (FWidget && FWidget->parentWidget())
        FWidget->setGeometry(Left(), Top(), Width(), Height());
    else if (FWidget && !FWidget->isWindow())
        FWidget->resize(Width(), Height());
    ClientResized(ClientWidth(), ClientHeight());
}

void TWinControl::VisibleChanged()
{
    // A windowed control without a parent stays hidden: shown, Qt would make it
    // a window of its own.
    if (FWidget && FWidget->parentWidget())
        FWidget->setVisible(Visible());
}

void TWinControl::EnabledChanged()
{
    if (FWidget)
        FWidget->setEnabled(Enabled());
}

void TWinControl::ClientResized(int w, int h)
{
    if (w == FClientW && h == FClientH)
        return;
    FClientW = w;
    FClientH = h;
    for (TControl* c : std::vector<TControl*>(FControls))
        c->ApplyAnchors(w, h);
    Realign();
    for (TControl* c : std::vector<TControl*>(FControls))
        c->ParentResized();
}

void TWinControl::Realign()
{
    int y = 0;
    for (TControl* c : FControls) {
        if (c->Align() == alTop && c->Visible()) {
            c->SetBounds(0, y, ClientWidth(), c->Height());
            y += c->Height();
        }
    }
}

void TWinControl::PaintBackground(TCanvas& canvas, const QRect& area)
{
    canvas.Painter().fillRect(area, ToQColor(FColor));
}

void TWinControl::RenderInto(QPainter& painter, const QRegion& region, QImage* surface)
{
    // Beneath a child that paints its whole rectangle opaquely there is nothing
    // to paint: a lit circle repaints as a copy of its look, not as the
    // photograph stretched again. A paint that reads the pixels beneath its
    // children paints everything, so that what they read is fresh.
    const QRegion own = surface ? region : region - OpaqueChildrenIn(region, 0);
    if (!own.isEmpty()) {
        painter.setClipRegion(own);
        TCanvas canvas(painter, surface);
        if (!FOpaque)
            PaintBackground(canvas, own.boundingRect());
        Paint(canvas);
    }
    painter.setClipRegion(region);
    for (TControl* c : std::vector<TControl*>(FControls)) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible() || !region.intersects(g->BoundsRect()))
            continue;
        painter.save();
        painter.setClipRect(g->BoundsRect(), Qt::IntersectClip);
        painter.translate(g->Left(), g->Top());
        TCanvas canvas(painter, surface, g->BoundsRect().topLeft());
        g->Paint(canvas);
        painter.restore();
    }
    DrawFocusMark(painter, region);
}

QRegion TWinControl::PixelReadersIn(const QRegion& region) const
{
    QRegion readers;
    for (const TControl* c : FControls) {
        auto* g = dynamic_cast<const TGraphicControl*>(c);
        if (g && g->Visible() && g->NeedsPixelsBeneath() && region.intersects(g->BoundsRect()))
            readers |= g->BoundsRect();
    }
    return readers;
}

void TWinControl::PaintHost(QPaintEvent* event)
{
    QWidget* host = ClientWidget();
    const QImage ahead = std::exchange(FFrameAhead, QImage());
    if (!ahead.isNull() && ahead.devicePixelRatio() == host->devicePixelRatioF() &&
        ahead.deviceIndependentSize() == QSizeF(host->size())) {
        CopyToHost(ahead, event->region());
        return;
    }
    const QRegion readers = PixelReadersIn(event->region());
    if (readers.isEmpty()) {
        // Qt's backing store already keeps the screen from flickering: without
        // a child that reads what lies beneath it, paint straight onto it and
        // hold no image of our own.
        QPainter painter(host);
        RenderInto(painter, event->region(), nullptr);
        return;
    }
    // On a high-density screen the image holds device pixels, so that a child
    // reading it sees the photograph as sharp as the screen shows it.
    const qreal ratio = host->devicePixelRatioF();
    // The image lives for this paint alone: readers take their copies now, and
    // a control keeps no second picture of itself beside the backing store.
    QImage backBuffer(QSize(qRound(host->width() * ratio), qRound(host->height() * ratio)), QImage::Format_RGB32);
    backBuffer.setDevicePixelRatio(ratio);
    {
        // A reading child sees its whole rectangle freshly painted, even where
        // the screen asked for less.
        QPainter painter(&backBuffer);
        RenderInto(painter, event->region() | readers, &backBuffer);
    }
    CopyToHost(backBuffer, event->region());
}

void TWinControl::CopyToHost(const QImage& image, const QRegion& region)
{
    const qreal ratio = image.devicePixelRatio();
    QPainter out(ClientWidget());
    for (const QRect& r : region) {
        if (ratio == 1.0) {
            out.drawImage(r.topLeft(), image, r);
            continue;
        }
        const QRectF source(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
        out.drawImage(QRectF(r), image, source);
    }
}

void TWinControl::PaintFirstFrameAhead()
{
    FFrameAhead = QImage();
    if (PixelReadersIn(QRegion(0, 0, ClientWidth(), ClientHeight())).isEmpty())
        return;
    // The whole client area, exactly as a first paint on screen draws it.
    FFrameAhead = PaintToImage(ClientWidget()->devicePixelRatioF());
}

QImage TWinControl::PaintToImage(qreal ratio)
{
    QImage image(QSize(qRound(ClientWidth() * ratio), qRound(ClientHeight() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    RenderInto(painter, QRegion(0, 0, ClientWidth(), ClientHeight()), &image);
    painter.end();
    return image;
}

void TWinControl::HostMousePress(QPoint p)
{
    if (TGraphicControl* g = ControlAtPos(p, false)) {
        // A click on a tab stop gives it the keyboard, without the focus mark.
        FKeyboardCues = false;
        if (g->TabStop())
            SetFocusedChild(g);
        FCaptureChild = g;
        windowlessCapture = g;
        g->MouseDown(p - g->BoundsRect().topLeft());
        return;
    }
    MouseDown(p);
}

void TWinControl::HostMouseRelease(QPoint p)
{
    if (TGraphicControl* g = FCaptureChild) {
        FCaptureChild = nullptr;
        windowlessCapture = nullptr;
        const QPoint local = p - g->BoundsRect().topLeft();
        const bool inside = g->BoundsRect().contains(p);
        g->MouseUp(local);
        // Click only on press and release over the same enabled control.
        if (inside && IndexOfControl(g) >= 0 && g->Enabled())
            g->Click();
        return;
    }
    MouseUp(p);
    if (QRect(0, 0, ClientWidth(), ClientHeight()).contains(p))
        Click();
}

THostWidget::THostWidget(TWinControl* control, QWidget* parent) : QWidget(parent), FControl(control)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    InstallWindowlessAccessibility();
}

void THostWidget::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    Guarded([&] { handled = FControl->HostKeyPress(event->key()); });
    if (!handled)
        QWidget::keyPressEvent(event); // on to the window: Enter and Escape buttons
}

// Qt repaints a whole widget when its window is activated or deactivated, if
// its palette's active and inactive colours differ (Windows' palette: the
// inactive highlight is grey). A control draws nothing in the colours of its
// window's state: only the focus mark follows the keyboard, and focusInEvent
// and focusOutEvent repaint just that. The widgets inside still hear of it.
bool THostWidget::event(QEvent* event)
{
    if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
        return QWidget::event(event);
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisible() && !widget->isWindow())
            QCoreApplication::sendEvent(widget, event);
    return true;
}

// Qt's own focus handlers repaint the whole widget; of ours only the focus
// mark depends on the focus, and the control repaints just that. A full
// repaint here would redraw the photograph at every popup shown or closed.
void THostWidget::focusInEvent(QFocusEvent* event)
{
    Guarded([&] { FControl->HostFocusIn(event->reason()); });
}

void THostWidget::focusOutEvent(QFocusEvent*)
{
    Guarded([&] { FControl->HostFocusOut(); });
}

bool THostWidget::focusNextPrevChild(bool next)
{
    // A child widget's Tab passes through here too: only while we hold the
    // focus ourselves does it move among our windowless children.
    const bool ours = hasFocus();
    bool moved = false;
    if (ours)
        Guarded([&] { moved = FControl->HostFocusStep(next); });
    if (moved)
        return true;
    const bool result = QWidget::focusNextPrevChild(next);
    // Nothing else in the window takes the keyboard: round again.
    if (ours && hasFocus())
        Guarded([&] { FControl->HostFocusWrap(next); });
    return result;
}

void THostWidget::paintEvent(QPaintEvent* event)
{
    Guarded([&] { FControl->PaintHost(event); });
    // The main form's first paint opens the way for the idle step.
    if (Application && Application->MainForm() && FControl == Application->MainForm())
        Application->MainFormPainted();
}

void THostWidget::showEvent(QShowEvent*)
{
    Guarded([&] { FControl->PaintFirstFrameAhead(); });
}

void THostWidget::hideEvent(QHideEvent*)
{
    // Hidden before its first paint: the frame would be stale when shown.
    Guarded([&] { FControl->UpdateClient(QRegion()); });
}

void THostWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Guarded([&] { FControl->HostMousePress(event->position().toPoint()); });
}

void THostWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Guarded([&] { FControl->HostMouseRelease(event->position().toPoint()); });
}

void THostWidget::resizeEvent(QResizeEvent*)
{
    Guarded([&] { FControl->ClientResized(FControl->ClientWidth(), FControl->ClientHeight()); });
}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TWinControl(AOwner)
{
    SetWidget(new THostWidget(this));
}
