// A started board page: the application object, the program's look, and the
// main window with its page loaded and shown on the offscreen platform.
#pragma once

#include "app/MainForm.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/HelpForm.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/PopupForm.h"
#include "kit/kernel/Application.h"
#include "kit/kernel/ExceptionGuard.h"
#include "app/Fonts.h"
#include "kit/platform/Screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFontSubstitutions();
        QApplication::setFont(PageFont());
        oldReport = SetExceptionReport([this](const QString& m) { reports << m; });
        app = std::make_unique<TApplication>();
        form = new TMainForm(app.get());
    }

    void TearDown() override
    {
        app.reset();
        SetExceptionReport(oldReport);
        Screen::SetCursorPos(std::nullopt);
        Screen::SetSize(std::nullopt);
    }

    void ShowMainForm()
    {
        form->Show();
        QVERIFY_OR_FAIL(QTest::qWaitForWindowExposed(form->Handle()));
    }

    // The help window opens by itself a moment after start (sooner or later
    // on a busy machine); closed once it is open, it takes no key of a test.
    void CloseHelpWindowOnceOpen()
    {
        const auto open = [this] { return form->SetSup->HelpForm() && form->SetSup->HelpForm()->Visible(); };
        QElapsedTimer t;
        t.start();
        while (!open() && t.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QVERIFY_OR_FAIL(open());
        form->SetSup->HelpForm()->Close();
        QTest::qWait(50);
    }

    // Opens a circle's popup pinned, as its menu item does.
    TPopupForm* OpenPinned(TBoardHighlight* circle)
    {
        circle->MenuItemClick(circle);
        QApplication::processEvents();
        return circle->Popup();
    }

    static void QVERIFY_OR_FAIL(bool ok) { ASSERT_TRUE(ok); }

    std::unique_ptr<TApplication> app;
    TMainForm* form = nullptr;
    QStringList reports;
    ExceptionReport oldReport;
};
