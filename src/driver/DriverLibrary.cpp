// The binding itself, the same on every system: the entry variables, the
// table they are looked up by, and the run. Opening the library and looking a
// name up are the system's (DriverLibrarySystem.h).
#include "driver/DriverLibrary.h"
#include "driver/DriverLibrarySystem.h"
#include "driver/DriverLibraryTesting.h"

#include <QLoggingCategory>

TGetNumCards GetNumCards = nullptr;
void* QueryCardInfo = nullptr;
void* QueryBARBase = nullptr;
void* WaitForIRQ = nullptr;
void* COSWaitForIRQ = nullptr;
void* WDGHandleIRQ = nullptr;
void* AbortRequest = nullptr;
void* CloseCard = nullptr;
void* WDGInit = nullptr;
void* WDGSetTimeout = nullptr;
void* WDGSetResetDuration = nullptr;
void* WDGPet = nullptr;
void* WDGReadTemp = nullptr;
void* WDGReadStatus = nullptr;
void* WDGStart = nullptr;
void* WDGStop = nullptr;
void* EmergencyReboot = nullptr;
void* InPortB = nullptr;
void* OutPortB = nullptr;
void* InPort = nullptr;
void* OutPort = nullptr;
void* InPortL = nullptr;
void* OutPortL = nullptr;
void* InPortDWord = nullptr;
void* OutPortDWord = nullptr;
void* RelInPortB = nullptr;
void* RelOutPortB = nullptr;
void* RelInPort = nullptr;
void* RelOutPort = nullptr;
void* RelInPortL = nullptr;
void* RelOutPortL = nullptr;
void* RelInPortDWord = nullptr;
void* RelOutPortDWord = nullptr;

namespace {

// Why a run found the library wanting. Nothing is reported to the user (the
// program runs without the library); QT_LOGGING_RULES=settings.driver.info=true
// shows it, for whoever looks after the installation.
Q_LOGGING_CATEGORY(lcDriver, "settings.driver", QtWarningMsg)

bool available = false;
std::string libraryName = driver_system::kLibraryName;
int loadCount = 0;

struct OpaqueEntry {
    const char* name;
    void** variable;
};

// Looked up in this order, right after GetNumCards.
const OpaqueEntry kOpaqueEntries[] = {
    {"QueryCardInfo", &QueryCardInfo},
    {"QueryBARBase", &QueryBARBase},
    {"WaitForIRQ", &WaitForIRQ},
    {"COSWaitForIRQ", &COSWaitForIRQ},
    {"WDGHandleIRQ", &WDGHandleIRQ},
    {"AbortRequest", &AbortRequest},
    {"CloseCard", &CloseCard},
    {"WDGInit", &WDGInit},
    {"WDGSetTimeout", &WDGSetTimeout},
    {"WDGSetResetDuration", &WDGSetResetDuration},
    {"WDGPet", &WDGPet},
    {"WDGReadTemp", &WDGReadTemp},
    {"WDGReadStatus", &WDGReadStatus},
    {"WDGStart", &WDGStart},
    {"WDGStop", &WDGStop},
    {"EmergencyReboot", &EmergencyReboot},
    {"InPortB", &InPortB},
    {"OutPortB", &OutPortB},
    {"InPort", &InPort},
    {"OutPort", &OutPort},
    {"InPortL", &InPortL},
    {"OutPortL", &OutPortL},
    {"InPortDWord", &InPortDWord},
    {"OutPortDWord", &OutPortDWord},
    {"RelInPortB", &RelInPortB},
    {"RelOutPortB", &RelOutPortB},
    {"RelInPort", &RelInPort},
    {"RelOutPort", &RelOutPort},
    {"RelInPortL", &RelInPortL},
    {"RelOutPortL", &RelOutPortL},
    {"RelInPortDWord", &RelInPortDWord},
    {"RelOutPortDWord", &RelOutPortDWord},
};

} // namespace

void LoadDriverLibrary()
{
    if (available)
        return;

    // The handle is dropped on purpose: the library is never released, so the
    // entry variables stay valid for the rest of the run.
    std::string why;
    void* const handle = driver_system::OpenLibrary(libraryName, why);
    if (!handle) {
        qCInfo(lcDriver, "driver library not loaded: %s", why.c_str());
        return;
    }
    ++loadCount;

    // Every name is looked up, also after one is missing, so that each variable
    // reflects this library.
    const auto lookup = [&](const char* name) {
        void* const address = driver_system::Lookup(handle, name, why);
        if (!address)
            qCInfo(lcDriver, "%s: entry point refused: %s", libraryName.c_str(), why.c_str());
        return address;
    };
    GetNumCards = reinterpret_cast<TGetNumCards>(lookup("GetNumCards"));
    bool allFound = GetNumCards != nullptr;
    for (const OpaqueEntry& entry : kOpaqueEntries) {
        *entry.variable = lookup(entry.name);
        if (!*entry.variable)
            allFound = false;
    }
    available = allFound;
}

bool DriverLibraryAvailable()
{
    return available;
}

namespace driver_testing {

void SetLibraryName(const std::string& name)
{
    libraryName = name;
}

int LoadCount()
{
    return loadCount;
}

void ResetBinding()
{
    available = false;
    libraryName = driver_system::kLibraryName;
    loadCount = 0;
    GetNumCards = nullptr;
    for (const OpaqueEntry& entry : kOpaqueEntries)
        *entry.variable = nullptr;
}

} // namespace driver_testing
