// Settings: the setup guide for the KX-3300 board.
#include "MainForm.h"
#include "kit/Application.h"
#include "kit/Fonts.h"
#include "kit/SessionPlatform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    ChooseSessionPlatform(argc, argv); // before Qt picks a platform
    QApplication qtApp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kx3300.Settings"));
    Q_INIT_RESOURCE(assets);
    InstallFontSubstitutions();
    QApplication::setFont(PageFont());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));

    TApplication application;
    new TMainForm(&application); // owned, and so destroyed, by the application
    return application.Run();
}
