// The command line is read before Qt starts: the program's own options answer
// at once, Qt's options pass through, anything else is refused by name.
#include "kit/kernel/CommandLine.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Passed to every read, so that the name, version and description found in the texts can be
// checked against known values.
const TProgramInfo Program{QStringLiteral("Settings"), QStringLiteral("4.5.6"), QStringLiteral("A guide.")};

TCommandLine Read(const QStringList& args)
{
    // The first argument is the program's full path, as a real command line has it. The tests give
    // only what follows, and the help test checks that the path's directory does not show up in
    // the text.
    return ReadCommandLine(QStringList{QStringLiteral("/usr/bin/Settings")} + args, Program);
}

// One command line with the outcome it must have. Platform and display are left empty where none
// may be reported; a null QString compares equal to an empty one.
struct LineCase {
    const char* what;
    QStringList args;
    TCommandLine::TAction action;
    QString platform, display;
};

TEST(CommandLineTest, EachLineGetsItsAction)
{
    using L = TCommandLine;
    // Several cases guard against loose matching. In "-style platform" the last word is the value
    // of -style and must not be read as an option, and "-platformtheme" must not set the platform
    // although it begins like -platform. When --help follows "-platform xcb", the platform already
    // read is expected to be left empty.
    const std::vector<LineCase> cases = {
        {"nothing", {}, L::Run, {}, {}},
        {"--help", {"--help"}, L::ShowHelp, {}, {}},
        {"-h", {"-h"}, L::ShowHelp, {}, {}},
        {"--version", {"--version"}, L::ShowVersion, {}, {}},
        {"-v", {"-v"}, L::ShowVersion, {}, {}},
        {"help wins over a Qt option", {"-platform", "xcb", "--help"}, L::ShowHelp, {}, {}},
        {"-platform NAME", {"-platform", "wayland"}, L::Run, "wayland", {}},
        {"--platform NAME", {"--platform", "offscreen"}, L::Run, "offscreen", {}},
        {"-platform=NAME", {"-platform=offscreen"}, L::Run, "offscreen", {}},
        {"-platform with plugin options", {"-platform", "offscreen:configfile=a.json"}, L::Run, "offscreen:configfile=a.json", {}},
        {"-display NAME", {"-display", ":5"}, L::Run, {}, ":5"},
        {"-style NAME", {"-style", "Fusion"}, L::Run, {}, {}},
        {"a Qt option that only begins like -platform", {"-platformtheme", "kde"}, L::Run, {}, {}},
        {"the word platform as a value", {"-style", "platform"}, L::Run, {}, {}},
        {"Qt switches", {"-reverse", "-sync", "-widgetcount"}, L::Run, {}, {}},
        {"unknown long option", {"--frobnicate"}, L::Refuse, {}, {}},
        {"unknown single-dash word", {"-frobnicate"}, L::Refuse, {}, {}},
        {"unknown short option", {"-x"}, L::Refuse, {}, {}},
        {"a stray argument", {"board.jpg"}, L::Refuse, {}, {}},
        {"a Qt option without its value", {"-platform"}, L::Refuse, {}, {}},
        {"--version takes no value", {"--version=2"}, L::Refuse, {}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TCommandLine line = Read(c.args);
        // The text goes into the failure message because, for a line refused by mistake, it says
        // which argument was objected to.
        EXPECT_EQ(line.Action, c.action) << qPrintable(line.Text);
        EXPECT_EQ(line.Platform, c.platform);
        EXPECT_EQ(line.Display, c.display);
    }
}

TEST(CommandLineTest, ARefusalIsOneLineNamingTheArgument)
{
    // The second string is the part the message must contain. For "-frobnicate=2" that is the
    // option in quotes without its value; for a bare "-platform" just the word is required, so the
    // rest of that wording may change freely.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-frobnicate=2"}, "unknown option '-frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"board.jpg"}, "'board.jpg'"},
        {{"-platform"}, "platform"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        const TCommandLine line = Read(args);
        // The text is only worth checking as a refusal, so another action ends the test here.
        ASSERT_EQ(line.Action, TCommandLine::Refuse);
        EXPECT_TRUE(line.Text.startsWith(QLatin1String("Settings: "))) << qPrintable(line.Text);
        EXPECT_TRUE(line.Text.contains(named)) << qPrintable(line.Text);
        EXPECT_TRUE(line.Text.contains(QLatin1String("Settings --help"))) << qPrintable(line.Text);
        // A refusal carries no line break, not even at its end, unlike the version text, which
        // ends in one. Whoever prints it has to add the break.
        EXPECT_FALSE(line.Text.contains(QLatin1Char('\n')));
    }
}

TEST(CommandLineTest, VersionIsTheNameAndTheGivenNumber)
{
    // An exact comparison: name, one space, number and the closing line break, with nothing before
    // or after.
    EXPECT_EQ(Read({"--version"}).Text, QStringLiteral("Settings 4.5.6\n"));
}

TEST(CommandLineTest, HelpSaysWhatTheProgramIsAndListsItsOptions)
{
    const QString help = Read({"--help"}).Text;
    // The usage line shows the name from Program. The path in the first argument must not appear,
    // so the help reads the same wherever the program is installed.
    EXPECT_TRUE(help.startsWith(QLatin1String("Usage: Settings [options]"))) << qPrintable(help);
    EXPECT_FALSE(help.contains(QLatin1String("/usr/bin"))) << qPrintable(help);
    for (const char* shown : {"A guide.", "-h, --help", "-v, --version", "-platform", "-display", "-style"})
        EXPECT_TRUE(help.contains(QLatin1String(shown))) << shown << "\n" << qPrintable(help);
    // Qt's rarer options are accepted but not listed.
    EXPECT_FALSE(help.contains(QLatin1String("qwindowgeometry"))) << qPrintable(help);
}

} // namespace
