#pragma once
// What the binding asks of the system it runs on: its own file for each,
// DriverLibrary_Posix.cpp (dlopen, the ELF symbol table) and
// DriverLibrary_Win.cpp (LoadLibraryExW, the export's page). The binding
// itself is DriverLibrary.cpp.

#include <string>

namespace driver_system {
// The maker's library by its plain file name, so that the system's usual
// search finds it: libcardlink.so, CARDLINK.dll.
extern const char* const kLibraryName;

// Loads the library, `name` a plain file name or a path, and never lets it go.
// Null when there is no such file, or it is no library this process can load
// (damaged, for another machine, missing a library of its own); `why` then
// says which, in a line, and the system shows nothing.
void* OpenLibrary(const std::string& name, std::string& why);

// The address the library exports under `name`, or null when it exports
// none, or what it exports there is not code (a variable under an entry
// point's name would crash the first call through it); `why` then says which.
void* Lookup(void* library, const char* name, std::string& why);
} // namespace driver_system
