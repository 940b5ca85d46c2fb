// Settings: the setup guide for the KX-3300 board.
#include "MainForm.h"
#include "kit/kernel/Application.h"
#include "kit/kernel/CommandLine.h"
#include "Fonts.h"
#include "kit/platform/FontConfiguration.h"
#include "kit/platform/SessionBus.h"
#include "kit/platform/SessionPlatform.h"
#include "UserText.h"

#include <QApplication>
#include <QIcon>

namespace {
const TProgramInfo Program{
    QStringLiteral("Settings"),
    QStringLiteral(SETTINGS_VERSION),
    QStringLiteral("The setup guide for the KX-3300 data-acquisition board: a photograph of the board "
                   "with its jumpers, connectors and features explained."),
};

QStringList Arguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int Tell(const QString& text, TUserText kind, int status)
{
    TellUser(Program.Name, text, kind);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    // Read before Qt starts: --help and --version need no display.
    const TCommandLine command = ReadCommandLine(Arguments(argc, argv), Program);
    switch (command.Action) {
    case TCommandLine::ShowHelp:
    case TCommandLine::ShowVersion:
        return Tell(command.Text, TUserText::Answer, 0);
    case TCommandLine::Refuse:
        return Tell(command.Text, TUserText::Complaint, 2);
    case TCommandLine::Run:
        break;
    }
    ChooseSessionPlatform(command.Platform); // before Qt picks a platform
    const EnvironmentLookup env = [](const char* name) { return qgetenv(name); };
    if (const QString missing = MissingDisplay(Program.Name, command.Platform, command.Display, env); !missing.isEmpty())
        return Tell(missing, TUserText::Complaint, 1);

    // Read on another thread while Qt starts; waited for before the first font.
    TFontConfigurationLoad fontConfiguration;
    TPlatformStartGuard guard(Program.Name, command.Platform, command.Display);
    QApplication qtApp(argc, argv);
    guard.Started();
    PreventSessionBusAutolaunch(); // before any widget asks Qt for the bus
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kx3300.Settings"));
    fontConfiguration.Wait();
    InstallFontSubstitutions();
    QApplication::setFont(PageFont());

    TApplication application;
    new TMainForm(&application); // owned, and so destroyed, by the application
    // The icon is one of the page's pictures, there once the page is loaded;
    // the main window is not shown yet.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.ico")));
    return application.Run();
}
