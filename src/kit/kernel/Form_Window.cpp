// The Qt window of a form: it hands what the window system tells it to the
// form, each call guarded so that no exception leaves an event handler.
#include "Form.h"

#include "ExceptionGuard.h"

#include <QCloseEvent>
#include <QKeyEvent>

TFormWindow::TFormWindow(TForm* form) : FForm(form) {}

bool TFormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        const bool active = event->type() == QEvent::WindowActivate;
        Guarded([&] { FForm->WindowActivated(active); });
    }
    return QMainWindow::event(event);
}

void TFormWindow::closeEvent(QCloseEvent* event)
{
    // We decide ourselves whether the window hides or the program ends.
    event->ignore();
    Guarded([&] { FForm->WindowCloseRequested(); });
}

void TFormWindow::keyPressEvent(QKeyEvent* event)
{
    bool handled = false;
    Guarded([&] { handled = FForm->HandleDialogKey(event->key()); });
    if (!handled)
        QMainWindow::keyPressEvent(event);
}

void TFormWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guarded([&] {
        FForm->WindowResized();
        FForm->WindowGeometryChanged(TForm::TGeometryNews::SizeOrFrame);
    });
}

void TFormWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    Guarded([&] { FForm->WindowGeometryChanged(TForm::TGeometryNews::PlaceOnly); });
}

void TFormWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Guarded([&] { FForm->WindowStateChanged(); });
}
