// Small helpers shared by the platform-layer tests: a fixture that owns the
// application object, windowless controls that record what happens to them, and
// a colour probe for pixel checks.
#pragma once

#include "kit/kernel/Application.h"
#include "kit/graphics/Canvas.h"
#include "kit/kernel/Control.h"
#include "kit/kernel/ExceptionGuard.h"
#include "kit/kernel/Form.h"
#include "kit/platform/Screen.h"
#include "kit/kernel/WinControl.h"

#include <QCoreApplication>
#include <QImage>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for strings and string lists.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Owns a fresh TApplication per test, captures exception reports and gives the
// pointer position back to the real one afterwards.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<TApplication>();
        previousReport = SetExceptionReport([this](const QString& m) { reports << m; });
    }
    void TearDown() override
    {
        app.reset();
        Screen::SetCursorPos(std::nullopt);
        SetExceptionReport(previousReport);
        QCoreApplication::processEvents();
    }

    // Shows a form and waits until its window is really on screen.
    static void ShowAndWait(TForm* form)
    {
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Handle()));
        QCoreApplication::processEvents();
    }

public:
    std::unique_ptr<TApplication> app;
    QStringList reports;
    ExceptionReport previousReport;
};

// A windowless control that fills itself with one colour and logs the messages
// and clicks it receives into a shared journal, prefixed with its name.
class ProbeControl : public TGraphicControl {
public:
    ProbeControl(TComponent* owner, TWinControl* parent, const QString& name, QRect bounds,
                 TColor colour, QStringList* journal = nullptr)
        : TGraphicControl(owner), Colour(colour), Journal(journal)
    {
        SetName(name);
        SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        SetParent(parent);
    }

    void Paint(TCanvas& canvas) override
    {
        if (OnPaint)
            OnPaint(canvas);
        canvas.Brush.Color = Colour;
        canvas.FillRect(0, 0, Width(), Height());
    }

    bool NeedsPixelsBeneath() const override { return ReadsBeneath; }
    // It fills its whole rectangle, so it may say so.
    bool PaintsOpaque() const override { return Opaque; }

    void WndProc(TMessage& m) override
    {
        if (Journal && (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE))
            *Journal << QStringLiteral("%1 %2 %3 %4")
                            .arg(m.Msg == CM_MOUSEENTER ? "enter" : "leave", Name())
                            .arg(m.WParam)
                            .arg(m.LParam);
        if (HandleMessages)
            return;
        TGraphicControl::WndProc(m);
    }

    void Click() override
    {
        if (Journal)
            *Journal << QStringLiteral("click %1").arg(Name());
        TGraphicControl::Click();
    }

    TColor Colour;
    QStringList* Journal;
    bool HandleMessages = true;
    std::function<void(TCanvas&)> OnPaint;
    bool ReadsBeneath = false; // asks the parent for the pixels beneath it
    bool Opaque = false;       // lets the parent leave its rectangle unpainted
};

// A windowed control that logs mouse enter/leave and activation into a journal and
// then lets its base class handle the message as usual.
template <class Base>
class Logging : public Base {
public:
    Logging(TComponent* owner, const QString& name, QStringList* journal) : Base(owner), Journal(journal)
    {
        this->SetName(name);
    }
    void WndProc(TMessage& m) override
    {
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE || m.Msg == WM_ACTIVATE) {
            const char* what = m.Msg == CM_MOUSEENTER ? "enter" : m.Msg == CM_MOUSELEAVE ? "leave" : "activate";
            *Journal << QStringLiteral("%1 %2 %3 %4").arg(what, this->Name()).arg(m.WParam).arg(m.LParam);
        }
        Base::WndProc(m);
    }
    QStringList* Journal;
};

inline QRgb Rgb(TColor c) { return ToQColor(c).rgb(); }
