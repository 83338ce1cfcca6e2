#pragma once
// Child programs and bundles the dynamic loader refuses, broken the ways an install or a machine
// breaks them: a library missing from the bundle, a library damaged in it, a C library older
// than the program needs. Made from a working program of the build, never stored as binaries.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Pelqa::PluginTest {

std::vector<unsigned char> readBytes(const std::filesystem::path& path);
// Writes bytes as an executable file (its folder made first).
void writeExecutable(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// A copy of a program as an old C library sees it: the newest "GLIBC_2.<n>" version it needs
// renamed "GLIBC_2.99", which no C library has. The loader refuses it as it refuses a program
// built for a newer glibc than the machine's.
std::vector<unsigned char> needingGlibc299(std::vector<unsigned char> bytes);

// A copy of a program whose needed library `from` is named `to` (as long as `from`, or shorter):
// a library that no machine has.
std::vector<unsigned char> withNeededLibraryRenamed(std::vector<unsigned char> bytes, const std::string& from,
                                                    const std::string& to);

// A copy of a program that names another loader (PT_INTERP) than the machine's x86-64 one: a
// path of the same length or shorter, such as one that no machine has.
std::vector<unsigned char> withLoader(std::vector<unsigned char> bytes, const std::string& loader);

// A copy of a shared object whose dynamic segment is no longer one (its program header's type
// made PT_NULL): the loader refuses it ("object file has no dynamic section").
std::vector<unsigned char> withoutDynamicSegment(std::vector<unsigned char> bytes);
// A copy of a shared object whose dynamic segment is all zeros, as a copy blanked from some point
// on has it (the segment lies towards the end of what the loader maps).
std::vector<unsigned char> withDynamicSegmentBlanked(std::vector<unsigned char> bytes);

// Overwrites a file with zeros from offset to its end, keeping its size: a copy that went wrong
// midway, or a disk's damage.
void blankFrom(const std::filesystem::path& file, uint64_t offset);

// Copies the machine's copy of every library program needs, followed through their own needs,
// into folder under the name it is needed by, except the C library's own: the library folder of
// a packaged bundle, from which a program whose run path points there starts as from the machine.
// Returns the names copied.
std::vector<std::string> bundleLibrariesOf(const std::filesystem::path& program, const std::filesystem::path& folder);

} // namespace Pelqa::PluginTest
