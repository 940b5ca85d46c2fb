#include "driver/DriverLibrary.h"
#include "driver/DriverLibraryTesting.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#endif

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

// The plain file name, so the platform's usual library search finds it.
#ifdef _WIN32
constexpr const char* kLibraryName = "CARDLINK.dll";
#else
constexpr const char* kLibraryName = "libcardlink.so";
#endif

bool available = false;
std::string libraryName = kLibraryName;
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

#ifdef _WIN32
using LibraryHandle = HMODULE;

LibraryHandle OpenLibrary(const std::string& name)
{
    // Without this a damaged file would make the system show its own error box.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    const HMODULE handle = LoadLibraryA(name.c_str());
    SetThreadErrorMode(oldMode, nullptr);
    return handle;
}

// An export that is not code (a variable exported under an entry point's
// name) would crash the first call through it: refused as if missing.
bool IsCode(const void* address)
{
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(address, &info, sizeof info) || info.State != MEM_COMMIT)
        return false;
    const DWORD exec = PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (info.Protect & exec) != 0;
}

void* Lookup(LibraryHandle handle, const char* name)
{
    void* const address = reinterpret_cast<void*>(GetProcAddress(handle, name));
    return address && IsCode(address) ? address : nullptr;
}
#else
using LibraryHandle = void*;

LibraryHandle OpenLibrary(const std::string& name)
{
    void* const handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        dlerror(); // clear the error: a missing library is not reported
    return handle;
}

// True when `address` lies in a loaded object's executable segment.
bool InExecutableSegment(const void* address)
{
    struct Search {
        ElfW(Addr) address;
        bool found;
    } search{reinterpret_cast<ElfW(Addr)>(address), false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                const ElfW(Addr) start = info->dlpi_addr + ph.p_vaddr;
                if (ph.p_type == PT_LOAD && (ph.p_flags & PF_X) && s->address >= start &&
                    s->address < start + ph.p_memsz) {
                    s->found = true;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.found;
}

// Only a function may stand for an entry point: a variable exported under its
// name would be called as code and crash. The dynamic symbol that holds the
// address tells its type; where there is none (the target of an indirect
// function) or it carries no type, the address must lie in executable code.
bool IsFunction(const void* address)
{
    Dl_info info{};
    void* entry = nullptr;
    if (!dladdr1(address, &info, &entry, RTLD_DL_SYMENT))
        return false;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    if (symbol) {
        const unsigned type = ELF64_ST_TYPE(symbol->st_info);
        if (type == STT_FUNC || type == STT_GNU_IFUNC)
            return true;
        if (type != STT_NOTYPE)
            return false; // data, a section, a file, thread-local storage
    }
    return InExecutableSegment(address);
}

void* Lookup(LibraryHandle handle, const char* name)
{
    void* const address = dlsym(handle, name);
    return address && IsFunction(address) ? address : nullptr;
}
#endif

} // namespace

void LoadDriverLibrary()
{
    if (available)
        return;

    // The handle is dropped on purpose: the library is never released, so the
    // entry variables stay valid for the rest of the run.
    const LibraryHandle handle = OpenLibrary(libraryName);
    if (!handle)
        return;
    ++loadCount;

    // Every name is looked up, also after one is missing, so that each variable
    // reflects this library.
    GetNumCards = reinterpret_cast<TGetNumCards>(Lookup(handle, "GetNumCards"));
    bool allFound = GetNumCards != nullptr;
    for (const OpaqueEntry& entry : kOpaqueEntries) {
        *entry.variable = Lookup(handle, entry.name);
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
    libraryName = kLibraryName;
    loadCount = 0;
    GetNumCards = nullptr;
    for (const OpaqueEntry& entry : kOpaqueEntries)
        *entry.variable = nullptr;
}

} // namespace driver_testing
