/*
 * Shows screen readers the controls that have no widget of their own. A host widget's interface
 * lists Qt's own children first and then the windowless ones, whose interfaces are made on first
 * request and registered with Qt. A shared table maps each such control to its registered id, so
 * repeated requests give the same interface. The factory has to be installed before a host is
 * first queried, and a control has to be forgotten before it is gone, because the table and the
 * interface hold bare pointers.
 */
#include "Accessibility.h"

#include "WinControl.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// Holds ids rather than interface pointers, because Qt owns a registered interface and deletes it
// by id.
QHash<const TGraphicControl*, QAccessible::Id>& Interfaces()
{
    static QHash<const TGraphicControl*, QAccessible::Id> ids;
    return ids;
}

// The windowless children a screen reader sees, in the order they were made
// (the z-order moves; a reader's list should not).
std::vector<TGraphicControl*> ShownWindowless(const TWinControl* parent)
{
    // Hidden controls and those without a role take no index, so positions shift when visibility
    // changes; the list is built anew for each request.
    std::vector<TGraphicControl*> shown;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* g = dynamic_cast<TGraphicControl*>(parent->Controls(i));
            g && g->Visible() && g->AccessibleRole() != QAccessible::NoRole)
            shown.push_back(g);
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->CreationOrder() < b->CreationOrder(); });
    return shown;
}

// A windowless control: no object and no children of its own; its parent is
// the host widget of its windowed parent. Pressing it activates it.
class TWindowlessAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TWindowlessAccessible(TGraphicControl* control) : FControl(control) {}
    // From here on the interface reports itself invalid and no longer touches the control; the
    // methods that use FControl test it for null first.
    void Forget() { FControl = nullptr; }

    bool isValid() const override { return FControl && Host(); }
    // Without an object Qt cannot look this interface up by QObject, hence the table of ids.
    // THostAccessible::indexOfChild also relies on the null to tell windowless children from
    // widgets.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QWidget* host = Host();
        return host && host->window() ? host->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        QWidget* host = Host();
        return host ? QAccessible::queryAccessibleInterface(host) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!FControl)
            return {};
        if (t == QAccessible::Name)
            return FControl->AccessibleName();
        if (t == QAccessible::Description)
            return FControl->AccessibleDescription();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!FControl)
            return {};
        // In screen coordinates: a 75 by 25 control whose corner maps to (300, 200) gives a
        // rectangle at (300, 200) of that size.
        return QRect(FControl->ClientToScreen(QPoint(0, 0)), QSize(FControl->Width(), FControl->Height()));
    }
    QAccessible::Role role() const override { return FControl ? FControl->AccessibleRole() : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!FControl) {
            s.invalid = true;
            return s;
        }
        QWidget* host = Host();
        // A control may be marked visible while its host is hidden, so both count.
        s.invisible = !FControl->Visible() || !host || !host->isVisible();
        s.disabled = !FControl->Enabled();
        s.focusable = FControl->TabStop();
        s.focused = FControl->Focused();
        FControl->AddAccessibleState(s);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast has to come before the conversion to void*: the action base lies at another
        // address than the first base, and Qt casts the result straight back to it.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (FControl && FControl->TabStop() && FControl->Enabled())
            return {pressAction()};
        return {};
    }
    void doAction(const QString& name) override
    {
        // Checked again here, since the control may have been disabled or forgotten after the
        // reader listed its actions.
        if (name == pressAction() && FControl && FControl->Enabled())
            FControl->Activate();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == pressAction() ? QStringList{QStringLiteral("Return"), QStringLiteral("Space")} : QStringList{};
    }

private:
    // Null until the control has a parent and that parent has a client widget.
    QWidget* Host() const { return FControl && FControl->Parent() ? FControl->Parent()->ClientWidget() : nullptr; }

    TGraphicControl* FControl;
};

// A host widget (the plain widget behind panels and form client areas): Qt's
// own view of the widget, followed by the windowless children.
class THostAccessible : public QAccessibleWidget {
public:
    explicit THostAccessible(QWidget* host) : QAccessibleWidget(host, QAccessible::Client) {}

    int childCount() const override { return QAccessibleWidget::childCount() + int(Windowless().size()); }
    QAccessibleInterface* child(int index) const override
    {
        // With 2 widget children and 3 windowless ones, indices 0 and 1 go to Qt, 2 to 4 to the
        // windowless list, and 5 gives null.
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto windowless = Windowless();
        const std::size_t i = std::size_t(index - widgets);
        return i < windowless.size() ? WindowlessAccessible(windowless[i]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object())
            return QAccessibleWidget::indexOfChild(child);
        const auto windowless = Windowless();
        // Comparing pointers works because WindowlessAccessible() returns the registered interface
        // again. The second windowless child after 2 widgets gets index 3, the inverse of child().
        for (std::size_t i = 0; i < windowless.size(); ++i)
            if (WindowlessAccessible(windowless[i]) == child)
                return QAccessibleWidget::childCount() + int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (const TWinControl* control = Control()) {
            const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
            // Qt's own lookup knows child widgets only, so a windowless control is tried first, in
            // the host's coordinates.
            TGraphicControl* g = control->ControlAtPos(local, true);
            if (g && g->AccessibleRole() != QAccessible::NoRole)
                return WindowlessAccessible(g);
        }
        return QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface* focusChild() const override
    {
        const TWinControl* control = Control();
        // The host widget holds the real keyboard focus for its windowless child. Without the
        // hasFocus() test, the child would be reported while the focus is elsewhere.
        if (control && control->FocusedChild() && widget()->hasFocus())
            if (QAccessibleInterface* focused = WindowlessAccessible(control->FocusedChild()))
                return focused;
        return QAccessibleWidget::focusChild();
    }

private:
    const TWinControl* Control() const { return TWinControl::FromWidget(widget()); }
    std::vector<TGraphicControl*> Windowless() const
    {
        const TWinControl* control = Control();
        // Restricted to the client widget, the one Host() names as parent, so that parent and
        // child links agree.
        return control && control->ClientWidget() == widget() ? ShownWindowless(control) : std::vector<TGraphicControl*>{};
    }
};

QAccessibleInterface* HostFactory(const QString&, QObject* object)
{
    if (auto* host = dynamic_cast<THostWidget*>(object))
        return new THostAccessible(host);
    // Null lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

void InstallWindowlessAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(HostFactory);
}

QAccessibleInterface* WindowlessAccessible(TGraphicControl* control)
{
    if (!control || control->AccessibleRole() == QAccessible::NoRole)
        return nullptr;
    auto& ids = Interfaces();
    if (auto it = ids.constFind(control); it != ids.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* iface = new TWindowlessAccessible(control);
    // Registering hands the interface to Qt; the id is what later finds and deletes it.
    ids.insert(control, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

void NotifyWindowlessAccessible(TGraphicControl* control, QAccessible::Event event)
{
    // Qt passes events on only while a screen reader listens: without one,
    // nothing is made or sent.
    if (!QAccessible::isActive())
        return;
    // Not yet placed (a label given its caption before its parent): nothing a
    // reader could find.
    if (!control->Parent() || !control->Parent()->ClientWidget())
        return;
    if (QAccessibleInterface* iface = WindowlessAccessible(control)) {
        QAccessibleEvent e(iface, event);
        QAccessible::updateAccessibility(&e);
    }
}

void ForgetWindowlessAccessible(TGraphicControl* control)
{
    auto& ids = Interfaces();
    auto it = ids.find(control);
    if (it == ids.end())
        return;
    // Copied before the erase, which invalidates the iterator.
    const QAccessible::Id id = *it;
    ids.erase(it);
    if (auto* iface = static_cast<TWindowlessAccessible*>(QAccessible::accessibleInterface(id))) {
        // The event goes out while the interface is still registered and linked to its control;
        // the link is cut next, and only then is the interface deleted.
        QAccessibleEvent gone(iface, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        iface->Forget();
    }
    QAccessible::deleteAccessibleInterface(id);
}
