#include "CommandLine.h"

#include <QCommandLineParser>

namespace {

// The options QGuiApplication, QApplication and the xcb plugin take from the
// command line. Each is accepted with one dash or two, as Qt accepts them.
struct TQtOption {
    const char* name;
    const char* valueName; // null for a switch
    const char* help;      // null: accepted, but left out of --help
};
constexpr TQtOption QtOptions[] = {
    {"platform", "name", "Qt platform plugin to use (xcb, wayland, offscreen, ...)"},
    {"display", "display", "X display to open, instead of $DISPLAY"},
    {"style", "style", "Qt widget style"},
    {"stylesheet", "file", nullptr},
    {"platformpluginpath", "path", nullptr},
    {"platformtheme", "name", nullptr},
    {"plugin", "plugin", nullptr},
    {"qwindowgeometry", "geometry", nullptr},
    {"geometry", "geometry", nullptr},
    {"qwindowtitle", "title", nullptr},
    {"title", "title", nullptr},
    {"qwindowicon", "icon", nullptr},
    {"icon", "icon", nullptr},
    {"session", "id", nullptr},
    {"name", "name", nullptr},
    {"visual", "visual", nullptr},
    {"reverse", nullptr, nullptr},
    {"widgetcount", nullptr, nullptr},
    {"nograb", nullptr, nullptr},
    {"dograb", nullptr, nullptr},
    {"sync", nullptr, nullptr},
};

// Qt names an unknown option without its dashes; the user typed them.
QString AsTyped(const QStringList& arguments, const QString& name)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString typed = arguments[i].section(QLatin1Char('='), 0, 0);
        if (typed == QLatin1Char('-') + name || typed == QLatin1String("--") + name)
            return typed;
    }
    return name;
}

} // namespace

TCommandLine ReadCommandLine(const QStringList& arguments, const TProgramInfo& program)
{
    QCommandLineParser parser;
    // "-platform" is one word, as Qt spells its options, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(program.Description);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's name and version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const TQtOption& q : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(q.name), q.help ? QString::fromLatin1(q.help) : QString(),
                                  q.valueName ? QString::fromLatin1(q.valueName) : QString());
        if (!q.help)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    TCommandLine result;
    const auto refuse = [&](const QString& why) {
        result.Action = TCommandLine::Refuse;
        result.Text = QStringLiteral("%1: %2 (%1 --help lists the options)").arg(program.Name, why);
        return result;
    };
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return refuse(QStringLiteral("unknown option '%1'").arg(AsTyped(arguments, parser.unknownOptionNames().constFirst())));
        // Qt's own wording ("Missing value after '-platform'.") names the
        // argument; our line keeps it and drops the full stop.
        QString why = parser.errorText();
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        if (!why.isEmpty())
            why[0] = why[0].toLower();
        return refuse(why);
    }
    if (parser.isSet(help)) {
        result.Action = TCommandLine::ShowHelp;
        result.Text = parser.helpText();
        // Qt names the program by the path it was started with; the user knows it by its name.
        const QString usage = QStringLiteral("Usage: ");
        if (result.Text.startsWith(usage)) {
            const qsizetype end = result.Text.indexOf(QLatin1Char(' '), usage.size());
            if (end > 0)
                result.Text.replace(usage.size(), end - usage.size(), program.Name);
        }
        return result;
    }
    if (parser.isSet(version)) {
        result.Action = TCommandLine::ShowVersion;
        result.Text = QStringLiteral("%1 %2\n").arg(program.Name, program.Version);
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    result.Platform = parser.value(QStringLiteral("platform"));
    result.Display = parser.value(QStringLiteral("display"));
    return result;
}
