#include "driver/DriverLibrary.h"
#include "driver/DriverLibraryTesting.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// Fixture libraries (see fixtures/): CARDLINK_COMPLETE exports all 33 names,
// CARDLINK_NO_REBOOT all but EmergencyReboot, CARDLINK_EMPTY none;
// CARDLINK_ABSENT names a file that does not exist.

namespace {

const void* AddressOf(void* entry)
{
    return entry;
}

const void* AddressOf(TGetNumCards entry)
{
    return reinterpret_cast<const void*>(entry);
}

struct Entry {
    const char* name;
    int place; // in the lookup table; the fixtures' entry points return it
    const void* (*value)();
};

#define ENTRY(name, place) Entry{#name, place, [] { return AddressOf(::name); }}
const Entry kEntries[] = {
    ENTRY(GetNumCards, 1),        ENTRY(QueryCardInfo, 2),   ENTRY(QueryBARBase, 3),
    ENTRY(WaitForIRQ, 4),         ENTRY(COSWaitForIRQ, 5),   ENTRY(WDGHandleIRQ, 6),
    ENTRY(AbortRequest, 7),       ENTRY(CloseCard, 8),       ENTRY(WDGInit, 9),
    ENTRY(WDGSetTimeout, 10),     ENTRY(WDGSetResetDuration, 11), ENTRY(WDGPet, 12),
    ENTRY(WDGReadTemp, 13),       ENTRY(WDGReadStatus, 14),  ENTRY(WDGStart, 15),
    ENTRY(WDGStop, 16),           ENTRY(EmergencyReboot, 17), ENTRY(InPortB, 18),
    ENTRY(OutPortB, 19),          ENTRY(InPort, 20),         ENTRY(OutPort, 21),
    ENTRY(InPortL, 22),           ENTRY(OutPortL, 23),       ENTRY(InPortDWord, 24),
    ENTRY(OutPortDWord, 25),      ENTRY(RelInPortB, 26),     ENTRY(RelOutPortB, 27),
    ENTRY(RelInPort, 28),         ENTRY(RelOutPort, 29),     ENTRY(RelInPortL, 30),
    ENTRY(RelOutPortL, 31),       ENTRY(RelInPortDWord, 32), ENTRY(RelOutPortDWord, 33),
};
#undef ENTRY

using Snapshot = std::array<const void*, std::size(kEntries)>;

Snapshot Entries()
{
    Snapshot values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = kEntries[i].value();
    return values;
}

int32_t CallFixtureEntry(const void* address)
{
    return reinterpret_cast<int32_t (*)()>(const_cast<void*>(address))();
}

// Only the complete fixture is opened here; the others must stay loaded by the
// binding alone (see StillLoaded).
void SetCompleteFixtureCardCount(int32_t count)
{
    const auto set = reinterpret_cast<void (*)(int32_t)>(
        QLibrary::resolve(QStringLiteral(CARDLINK_COMPLETE), "SetFixtureCardCount"));
    ASSERT_NE(set, nullptr);
    set(count);
}

// Asks without loading, so the answer shows whether the binding left the library in.
bool StillLoaded(const char* path)
{
#ifdef _WIN32
    return GetModuleHandleA(path) != nullptr;
#else
    void* const handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
#endif
}

// Runs the binding and returns whatever it made visible: Qt messages, text on
// stderr, new windows.
std::string LoadAndCollectReports()
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    testing::internal::CaptureStderr();

    LoadDriverLibrary();

    std::string reports = testing::internal::GetCapturedStderr();
    qInstallMessageHandler(previous);
    for (const QString& text : messages)
        reports += text.toStdString() + "\n";
    if (QApplication::topLevelWidgets().size() != windowsBefore)
        reports += "a window was opened\n";
    return reports;
}

class DriverLibraryTest : public testing::Test {
protected:
    void SetUp() override { driver_testing::ResetBinding(); }
    void TearDown() override { driver_testing::ResetBinding(); }
};

TEST_F(DriverLibraryTest, MissingLibraryLeavesEverythingNullAndSaysNothing)
{
    driver_testing::SetLibraryName(CARDLINK_ABSENT);

    EXPECT_EQ(LoadAndCollectReports(), "");

    EXPECT_FALSE(DriverLibraryAvailable());
    EXPECT_EQ(driver_testing::LoadCount(), 0);
    for (const Entry& entry : kEntries)
        EXPECT_EQ(entry.value(), nullptr) << entry.name;
}

struct LibraryCase {
    const char* label;
    const char* path;
    bool exportsNone;
    std::set<std::string> missing;
};

void PrintTo(const LibraryCase& library, std::ostream* out)
{
    *out << library.label;
}

class DriverLibraryCaseTest : public DriverLibraryTest,
                              public testing::WithParamInterface<LibraryCase> {};

TEST_P(DriverLibraryCaseTest, OneRunBindsExactlyTheNamesTheLibraryExports)
{
    const LibraryCase& library = GetParam();
    driver_testing::SetLibraryName(library.path);

    EXPECT_EQ(LoadAndCollectReports(), "");

    const bool complete = !library.exportsNone && library.missing.empty();
    EXPECT_EQ(DriverLibraryAvailable(), complete);
    EXPECT_EQ(driver_testing::LoadCount(), 1);
    ASSERT_TRUE(StillLoaded(library.path));
    for (const Entry& entry : kEntries) {
        const bool exported = !library.exportsNone && !library.missing.count(entry.name);
        if (!exported) {
            EXPECT_EQ(entry.value(), nullptr) << entry.name;
            continue;
        }
        ASSERT_NE(entry.value(), nullptr) << entry.name;
        // Each variable must hold the export of its own name.
        if (entry.place != 1) {
            EXPECT_EQ(CallFixtureEntry(entry.value()), entry.place) << entry.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, DriverLibraryCaseTest,
    testing::Values(LibraryCase{"Complete", CARDLINK_COMPLETE, false, {}},
                    LibraryCase{"WithoutEmergencyReboot", CARDLINK_NO_REBOOT, false,
                                {"EmergencyReboot"}},
                    LibraryCase{"WithNoEntryPoints", CARDLINK_EMPTY, true, {}},
                    // A variable exported under an entry point's name is no entry point:
                    // calling it would jump into data.
                    LibraryCase{"GetNumCardsExportedAsData", CARDLINK_DATA_EXPORT, false, {"GetNumCards"}}
#ifdef CARDLINK_IFUNC
                    ,
                    LibraryCase{"GetNumCardsAsIndirectFunction", CARDLINK_IFUNC, false, {}}
#endif
                    ),
    [](const testing::TestParamInfo<LibraryCase>& info) { return info.param.label; });

// Each entry point missing in turn, from a library that exports all the others.
std::vector<LibraryCase> EachNameMissing()
{
    static std::deque<std::string> paths; // the cases keep pointers into these
    std::vector<LibraryCase> cases;
    for (const Entry& entry : kEntries) {
        std::string path = CARDLINK_WITHOUT_PATTERN;
        const std::string pattern = "GetNumCards";
        for (size_t at = 0; (at = path.find(pattern, at)) != std::string::npos; at += std::strlen(entry.name))
            path.replace(at, pattern.size(), entry.name);
        paths.push_back(path);
        cases.push_back(LibraryCase{entry.name, paths.back().c_str(), false, {entry.name}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Without, DriverLibraryCaseTest, testing::ValuesIn(EachNameMissing()),
    [](const testing::TestParamInfo<LibraryCase>& info) { return info.param.label; });

TEST_F(DriverLibraryTest, GetNumCardsAnswersTheLibrarysCount)
{
    driver_testing::SetLibraryName(CARDLINK_COMPLETE);
    LoadDriverLibrary();
    ASSERT_NE(GetNumCards, nullptr);

    for (const int32_t count : {3, 0, -1, 1}) {
        SetCompleteFixtureCardCount(count);
        EXPECT_EQ(GetNumCards(), count);
    }
}

TEST_F(DriverLibraryTest, GetNumCardsIsCallableWhenAnotherNameIsMissing)
{
    driver_testing::SetLibraryName(CARDLINK_NO_REBOOT);
    LoadDriverLibrary();
    ASSERT_FALSE(DriverLibraryAvailable());
    ASSERT_EQ(EmergencyReboot, nullptr);
    ASSERT_NE(GetNumCards, nullptr);
    ASSERT_TRUE(StillLoaded(CARDLINK_NO_REBOOT));

    EXPECT_EQ(GetNumCards(), 0); // the fixture's count until a test sets one
}

TEST_F(DriverLibraryTest, SecondCallAfterCompleteBindingDoesNotLoadAgain)
{
    driver_testing::SetLibraryName(CARDLINK_COMPLETE);
    LoadDriverLibrary();
    ASSERT_TRUE(DriverLibraryAvailable());
    const Snapshot bound = Entries();

    // A second load would now find the incomplete library and lose EmergencyReboot.
    driver_testing::SetLibraryName(CARDLINK_NO_REBOOT);
    LoadDriverLibrary();

    EXPECT_EQ(driver_testing::LoadCount(), 1);
    EXPECT_TRUE(DriverLibraryAvailable());
    EXPECT_EQ(Entries(), bound);
}

TEST_F(DriverLibraryTest, IncompleteLibraryIsLoadedAndLookedUpAgainOnEveryCall)
{
    driver_testing::SetLibraryName(CARDLINK_NO_REBOOT);
    LoadDriverLibrary();
    ASSERT_EQ(driver_testing::LoadCount(), 1);
    const Snapshot first = Entries();

    // Spoil the first, a missing and the last variable; the second run must
    // look up every name again and overwrite all three.
    int marker = 0;
    GetNumCards = nullptr;
    EmergencyReboot = &marker;
    RelOutPortDWord = nullptr;
    LoadDriverLibrary();

    EXPECT_EQ(driver_testing::LoadCount(), 2);
    EXPECT_FALSE(DriverLibraryAvailable());
    EXPECT_EQ(Entries(), first);
}

TEST_F(DriverLibraryTest, LaterCompleteRunMakesTheLibraryAvailable)
{
    driver_testing::SetLibraryName(CARDLINK_NO_REBOOT);
    LoadDriverLibrary();
    driver_testing::SetLibraryName(CARDLINK_COMPLETE);
    LoadDriverLibrary();

    EXPECT_EQ(driver_testing::LoadCount(), 2);
    EXPECT_TRUE(DriverLibraryAvailable());
    ASSERT_NE(EmergencyReboot, nullptr);
    EXPECT_EQ(CallFixtureEntry(EmergencyReboot), 17);
}

TEST_F(DriverLibraryTest, FailedLoadKeepsWhatAnEarlierRunFound)
{
    driver_testing::SetLibraryName(CARDLINK_NO_REBOOT);
    LoadDriverLibrary();
    const Snapshot partial = Entries();
    ASSERT_NE(partial.front(), nullptr);

    driver_testing::SetLibraryName(CARDLINK_ABSENT);
    EXPECT_EQ(LoadAndCollectReports(), "");

    EXPECT_EQ(driver_testing::LoadCount(), 1);
    EXPECT_FALSE(DriverLibraryAvailable());
    EXPECT_EQ(Entries(), partial);
}

TEST_F(DriverLibraryTest, BindingLooksForTheMakersPlainFileName)
{
    // The platform hands back an already loaded library asked for by its plain
    // file name. The complete fixture carries the maker's file name, so once it
    // is loaded the binding's own name must find it without any path.
    driver_testing::SetLibraryName(CARDLINK_COMPLETE);
    LoadDriverLibrary();
    ASSERT_TRUE(DriverLibraryAvailable());
    const Snapshot byPath = Entries();

    driver_testing::ResetBinding();
    LoadDriverLibrary();

    EXPECT_EQ(driver_testing::LoadCount(), 1);
    EXPECT_TRUE(DriverLibraryAvailable());
    EXPECT_EQ(Entries(), byPath);
}

// A file of the library's name that is no library: the system refuses it, and
// the binding goes on as for a missing one, without a word and without the
// system's own error box.
TEST_F(DriverLibraryTest, DamagedLibraryIsRefusedLikeAMissingOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QFileInfo(QStringLiteral(CARDLINK_COMPLETE)).fileName());
    // A DOS header's first bytes and then text, its zero byte kept.
    static const char dosStub[] = "MZ\x90\0not a library";
    for (const QByteArray& content : {QByteArray(), QByteArray(dosStub, sizeof dosStub - 1),
                                      QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(4000, '\xff')}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        driver_testing::ResetBinding();
        driver_testing::SetLibraryName(path.toStdString());

        EXPECT_EQ(LoadAndCollectReports(), "") << content.size() << " bytes";

        EXPECT_FALSE(DriverLibraryAvailable());
        EXPECT_EQ(driver_testing::LoadCount(), 0);
        for (const Entry& entry : kEntries)
            EXPECT_EQ(entry.value(), nullptr) << entry.name;
    }
}

// Whoever looks after an installation can learn why the library was found
// wanting: the category settings.driver says it at its info level, off by
// default (the cases above hear nothing), one line per refusal.
struct ReasonCase {
    const char* label;
    const char* path;
    std::vector<std::string> said; // each must be in the lines, in this order
    size_t lines;
};

void PrintTo(const ReasonCase& reason, std::ostream* out)
{
    *out << reason.label;
}

class DriverLibraryReasonTest : public DriverLibraryTest, public testing::WithParamInterface<ReasonCase> {
protected:
    void SetUp() override
    {
        DriverLibraryTest::SetUp();
        QLoggingCategory::setFilterRules(QStringLiteral("settings.driver.info=true"));
    }
    void TearDown() override
    {
        QLoggingCategory::setFilterRules(QString());
        DriverLibraryTest::TearDown();
    }
};

TEST_P(DriverLibraryReasonTest, SaysWhyAtItsInfoLevel)
{
    const ReasonCase& reason = GetParam();
    driver_testing::SetLibraryName(reason.path);

    const std::string reports = LoadAndCollectReports();

    EXPECT_EQ(size_t(std::count(reports.begin(), reports.end(), '\n')), reason.lines) << reports;
    size_t at = 0;
    for (const std::string& part : reason.said) {
        const size_t found = reports.find(part, at);
        ASSERT_NE(found, std::string::npos) << "\"" << part << "\" not in, in order:\n" << reports;
        at = found + part.size();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, DriverLibraryReasonTest,
    testing::Values(ReasonCase{"Complete", CARDLINK_COMPLETE, {}, 0},
                    ReasonCase{"Absent", CARDLINK_ABSENT, {"driver library not loaded", "absent"}, 1},
                    ReasonCase{"WithoutEmergencyReboot", CARDLINK_NO_REBOOT,
                               {"entry point refused: EmergencyReboot: not exported"}, 1},
                    ReasonCase{"GetNumCardsExportedAsData", CARDLINK_DATA_EXPORT,
                               {"entry point refused: GetNumCards: exported, but not as"}, 1},
                    ReasonCase{"WithNoEntryPoints", CARDLINK_EMPTY,
                               {"GetNumCards: not exported", "QueryCardInfo: not exported",
                                "RelOutPortDWord: not exported"},
                               33}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return info.param.label; });

} // namespace
