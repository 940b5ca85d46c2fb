// Which CARDLINK.dll a plain name reaches: the one in the program's own
// folder, never one in the current folder or in a folder on PATH, where
// anyone could put a file of that name in its way. Each case copies the probe
// program (probe/CardCountProbe.cpp) into a folder of its own, puts fixture
// libraries that answer different card counts where the case says, and runs
// the probe with that current folder and PATH.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// CARDLINK_OWN answers 7 cards, CARDLINK_DECOY 99.
enum class Library { None, Own, Decoy };

struct FolderCase {
    const char* label;
    Library programFolder;
    Library currentFolder;
    Library pathFolder;
    const char* expected; // the probe's line
};

void PrintTo(const FolderCase& folders, std::ostream* out)
{
    *out << folders.label;
}

class ProgramFolderTest : public testing::TestWithParam<FolderCase> {};

bool Place(Library library, const QString& folder)
{
    if (library == Library::None)
        return true;
    const char* const from = library == Library::Own ? CARDLINK_OWN : CARDLINK_DECOY;
    return QFile::copy(QString::fromUtf8(from), folder + QStringLiteral("/CARDLINK.dll"));
}

TEST_P(ProgramFolderTest, PlainNameReachesTheProgramsOwnFolderOnly)
{
    const FolderCase& folders = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    for (const char* name : {"program", "current", "onpath"})
        ASSERT_TRUE(dir.mkdir(QString::fromLatin1(name)));
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString current = dir.filePath(QStringLiteral("current"));
    const QString onPath = dir.filePath(QStringLiteral("onpath"));
    const QString probe = program + QStringLiteral("/CardCountProbe.exe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARD_COUNT_PROBE), probe));
    ASSERT_TRUE(Place(folders.programFolder, program));
    ASSERT_TRUE(Place(folders.currentFolder, current));
    ASSERT_TRUE(Place(folders.pathFolder, onPath));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               QDir::toNativeSeparators(onPath) + QLatin1Char(';') + env.value(QStringLiteral("PATH")));
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(current);
    run.start(probe, {});
    ASSERT_TRUE(run.waitForFinished(60000)) << run.errorString().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(QString::fromLatin1(run.readAllStandardOutput()).trimmed().toStdString(), folders.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramFolderTest,
    testing::Values(
        FolderCase{"OwnFolderBeforeCurrentAndPath", Library::Own, Library::Decoy, Library::Decoy, "cards 7"},
        FolderCase{"NotFromTheCurrentFolder", Library::None, Library::Decoy, Library::None, "unavailable"},
        FolderCase{"NotFromPath", Library::None, Library::None, Library::Decoy, "unavailable"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return info.param.label; });

} // namespace
