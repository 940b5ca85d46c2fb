// Settings: the setup guide for the KX-3300 board.
#include "MainForm.h"
#include "kit/Application.h"
#include "kit/Fonts.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    Q_INIT_RESOURCE(assets);
    InstallFontSubstitutions();
    QApplication::setFont(PageFont());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));

    TApplication application;
    new TMainForm(&application); // owned, and so destroyed, by the application
    return application.Run();
}
