#include "plugins/runtime/FindObject.h"

#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace Pelqa::Runtime {

namespace {

struct Search {
    uintptr_t address;
    dl_find_object* result;
    bool found;
};

// The object's extent as the loader records it: from its first loadable segment's page to the
// end of its last segment in memory.
int visit(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<Search*>(data);
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    uintptr_t start = UINTPTR_MAX;
    uintptr_t end = 0;
    uintptr_t frames = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && segment.p_memsz > 0) {
            const uintptr_t first = info->dlpi_addr + (segment.p_vaddr & ~(page - 1));
            const uintptr_t last = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
            start = first < start ? first : start;
            end = last > end ? last : end;
        } else if (segment.p_type == PT_GNU_EH_FRAME) {
            frames = info->dlpi_addr + segment.p_vaddr;
        }
    }
    if (search->address < start || search->address >= end)
        return 0;
    std::memset(search->result, 0, sizeof *search->result);
    search->result->dlfo_map_start = reinterpret_cast<void*>(start);
    search->result->dlfo_map_end = reinterpret_cast<void*>(end);
    search->result->dlfo_eh_frame = reinterpret_cast<void*>(frames);
    search->found = true;
    return 1;
}

} // namespace

int findObjectInProgramHeaders(void* address, dl_find_object* result)
{
    Search search{reinterpret_cast<uintptr_t>(address), result, false};
    dl_iterate_phdr(&visit, &search);
    return search.found ? 0 : -1;
}

} // namespace Pelqa::Runtime

extern "C" int __wrap__dl_find_object(void* address, dl_find_object* result)
{
    using Find = int (*)(void*, dl_find_object*);
    // Looked up by version so that the module itself needs nothing newer than glibc 2.34.
    static const Find own = reinterpret_cast<Find>(dlvsym(RTLD_DEFAULT, "_dl_find_object", "GLIBC_2.35"));
    return own ? own(address, result) : Pelqa::Runtime::findObjectInProgramHeaders(address, result);
}
