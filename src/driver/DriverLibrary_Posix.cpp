// The driver library on Linux: dlopen and dlsym, and the ELF symbol table to
// tell code from data.
#include "driver/DriverLibrarySystem.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace driver_system {

const char* const kLibraryName = "libcardlink.so";

namespace {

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

} // namespace

void* OpenLibrary(const std::string& name, std::string& why)
{
    void* const handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror's line names the file and what is wrong with it (no such
        // file, invalid ELF header, a missing library of its own); reading it
        // also clears it.
        const char* error = dlerror();
        why = error ? error : name + ": cannot be loaded";
    }
    return handle;
}

void* Lookup(void* library, const char* name, std::string& why)
{
    dlerror();
    void* const address = dlsym(library, name);
    if (!address) {
        dlerror();
        why = std::string(name) + ": not exported";
        return nullptr;
    }
    if (!IsFunction(address)) {
        why = std::string(name) + ": exported, but not as a function";
        return nullptr;
    }
    return address;
}

} // namespace driver_system
