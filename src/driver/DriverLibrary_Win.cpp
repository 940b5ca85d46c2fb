// The driver library on Windows: LoadLibraryExW and GetProcAddress, and the
// export's page to tell code from data.
#include "driver/DriverLibrarySystem.h"

#include <windows.h>

#include <string>

namespace driver_system {

const char* const kLibraryName = "CARDLINK.dll";

namespace {

std::wstring Wide(const std::string& utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string SystemMessage(DWORD error)
{
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n && text ? std::string(text, n) : std::string();
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message + " (error " + std::to_string(error) + ")";
}

bool IsPath(const std::wstring& name)
{
    return name.find_first_of(L"\\/:") != std::wstring::npos;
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

} // namespace

void* OpenLibrary(const std::string& name, std::string& why)
{
    const std::wstring wide = Wide(name);
    // A plain name is looked for in the program's own folder first, then in
    // the folders the program added, then in the system folder; never in the
    // current folder or along PATH, where another file of the same name could
    // be put in its way. A path is taken as given, and the libraries it needs
    // are looked for beside it first.
    DWORD flags = LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
    if (IsPath(wide))
        flags |= LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR;
    // Without this a damaged file would make the system show its own error box.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
    HMODULE handle = LoadLibraryExW(wide.c_str(), nullptr, flags);
    DWORD error = handle ? 0 : GetLastError();
    // A relative path is not accepted with LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR:
    // taken then as the system would take it, from the current folder.
    if (!handle && error == ERROR_INVALID_PARAMETER && IsPath(wide)) {
        handle = LoadLibraryExW(wide.c_str(), nullptr, 0);
        error = handle ? 0 : GetLastError();
    }
    SetThreadErrorMode(oldMode, nullptr);
    if (!handle)
        why = name + ": " + SystemMessage(error);
    return handle;
}

void* Lookup(void* library, const char* name, std::string& why)
{
    void* const address = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
    if (!address) {
        why = std::string(name) + ": not exported";
        return nullptr;
    }
    if (!IsCode(address)) {
        why = std::string(name) + ": exported, but not as code";
        return nullptr;
    }
    return address;
}

} // namespace driver_system
