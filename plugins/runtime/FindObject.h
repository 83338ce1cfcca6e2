#pragma once
// The plug-in modules carry their own C++ runtime (linked statically, so that hosts with an older
// one can load them). Its exception unwinder finds each module's frame tables through
// _dl_find_object, which the C library has only since glibc 2.35; hosts on glibc 2.34 would
// refuse to load the module for that one symbol. The module links the unwinder's call to
// __wrap__dl_find_object instead (ld --wrap): the C library's own function where it exists,
// else the same answer found by walking the loaded objects' program headers, which is how the
// unwinder found the tables before glibc had the call.

#include <dlfcn.h>

namespace Pelqa::Runtime {

// _dl_find_object's answer from dl_iterate_phdr: 0 and *result filled (map start and end, frame
// table address; no link map, which the unwinder does not read) when an object's mapping holds
// address, else -1.
int findObjectInProgramHeaders(void* address, dl_find_object* result);

} // namespace Pelqa::Runtime

extern "C" int __wrap__dl_find_object(void* address, dl_find_object* result);
