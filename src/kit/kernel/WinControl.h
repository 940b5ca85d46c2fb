// Windowed controls: a QWidget with children. A TWinControl paints itself and then
// its windowless children in child order. While a child asks for the pixels drawn
// beneath it (NeedsPixelsBeneath), the paint goes through one off-screen image the
// child can read; otherwise straight onto the widget, whose backing store already
// keeps the screen from flickering.
#pragma once

#include "Control.h"

#include <QImage>
#include <QWidget>
#include <cstddef>
#include <vector>

class QPaintEvent;

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The widget placed in the parent, and the widget that holds the children
    // (the same one except for forms, whose children sit in the client area).
    QWidget* Handle() const { return FWidget; }
    virtual QWidget* ClientWidget() const { return FWidget; }
    static TWinControl* FromWidget(const QWidget* widget);
    // For tests: how many widgets the lookup behind FromWidget knows.
    static int RegisteredWidgetCount();

    int ControlCount() const { return int(FControls.size()); }
    TControl* Controls(int i) const { return FControls[std::size_t(i)]; }
    int IndexOfControl(const TControl* c) const;
    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    void MoveControlToEnd(TControl* c);

    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }

    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    // An opaque control covers its whole area, so its background is not filled first.
    void SetOpaque(bool opaque) { FOpaque = opaque; }
    bool Opaque() const { return FOpaque; }

    // The foremost visible windowless child at a point of the client area.
    TGraphicControl* ControlAtPos(QPoint p, bool allowDisabled) const;
    // The part of a windowless child's rectangle that no opaque child in front
    // of it hides: all of it that a change of the child can show.
    QRegion UncoveredPart(const TGraphicControl* child) const;

    void Invalidate() override;
    // Asks the host to paint that part of the client area again. Every change
    // of what the client area shows comes through here.
    void UpdateClient(const QRegion& region);
    QPoint ClientToScreen(QPoint p) const override;
    // Position in the keyboard's tab chain among the parent's windowed children.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order);
    void SetFocus();
    bool Focused() const;

    // Own drawing, before the windowless children are painted over it.
    virtual void Paint(TCanvas&) {}

    // Called by the host widget; public so that tests can paint off screen.
    void PaintHost(QPaintEvent* event);
    // The client area as painted; with a ratio above 1, at that many device
    // pixels per pixel, as a high-density screen shows it.
    QImage PaintToImage(qreal ratio = 1.0);
    // Called as the host is shown, before its window is first painted. When
    // children read the pixels beneath them and have not yet (the board's
    // circles, which make their looks and their menu items at their first
    // paint), the first frame is painted now, off screen, and the host's first
    // paint puts it on screen. Whatever those children change elsewhere in the
    // window, such as the menu bar, so lands before the window's first frame
    // instead of asking for a second one.
    void PaintFirstFrameAhead();
    void HostMousePress(QPoint p);
    void HostMouseRelease(QPoint p);
    void ClientResized(int w, int h);
    // Keyboard focus among the windowless tab stops (WinControl_WindowlessFocus.cpp): the
    // host widget holds Qt's focus, and this child has it within. Tab, Shift+Tab
    // and the arrow keys move it in the order the children were made; past the
    // last one Tab goes on to the next widget, and comes back round when there
    // is none. Other keys go to the focused child.
    TGraphicControl* FocusedChild() const { return FFocusedChild; }
    void SetFocusedChild(TGraphicControl* child);
    std::vector<TGraphicControl*> WindowlessTabStops() const;
    // The focused child shows its focus mark while the host has the focus and
    // the keyboard, not the mouse, was last used in it.
    bool ShowsFocusMark() const;
    bool HostKeyPress(int key);
    bool HostFocusStep(bool forward);
    void HostFocusWrap(bool forward);
    void HostFocusIn(Qt::FocusReason reason);
    void HostFocusOut();
    void UpdateFocusPolicy();

    // The windowless child holding the mouse since a press on it, if any.
    TGraphicControl* MouseCaptureChild() const { return FCaptureChild; }
    // The windowless child anywhere in the program that holds the mouse, if any.
    static TGraphicControl* WindowlessCapture();
    void ForgetControl(const TControl* c);

protected:
    // Subclasses that wrap a ready-made Qt widget hand it over here.
    void SetWidget(QWidget* widget);
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    virtual void Realign();
    void UpdateTabChain();
    virtual void PaintBackground(TCanvas& canvas, const QRect& area);

private:
    void RenderInto(QPainter& painter, const QRegion& region, QImage* surface);
    // Puts that part of a picture of the client area on the host.
    void CopyToHost(const QImage& image, const QRegion& region);
    // The rectangles of the visible children within region that will read
    // the pixels beneath them in this paint.
    QRegion PixelReadersIn(const QRegion& region) const;
    // What the visible opaque windowless children hide of an area, from the
    // child at index first to the front.
    QRegion OpaqueChildrenIn(const QRegion& area, std::size_t first) const;

    QWidget* FWidget = nullptr;
    std::vector<TControl*> FControls;
    // The frame painted ahead, held from the host's showing until its first
    // paint, or until anything shown in it changes.
    QImage FFrameAhead;
    TColor FColor = clBtnFace;
    bool FOpaque = false;
    void DrawFocusMark(QPainter& painter, const QRegion& region);
    void InvalidateFocusMark();

    TGraphicControl* FFocusedChild = nullptr;
    bool FKeyboardCues = false;
    TGraphicControl* FCaptureChild = nullptr;
    int FTabOrder = -1;
    int FClientW = -1, FClientH = -1;
};

// The plain widget behind panels and form client areas: it forwards painting,
// the mouse and resizes to its TWinControl.
class THostWidget : public QWidget {
public:
    THostWidget(TWinControl* control, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TWinControl* FControl;
};

class TCustomPanel : public TWinControl {
public:
    explicit TCustomPanel(TComponent* AOwner);
};
