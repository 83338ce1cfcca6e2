#pragma once
// Child programs and bundles the dynamic loader refuses, broken the ways an install or a machine
// breaks them: a library missing from the bundle, a library damaged in it, a C library older
// than the program needs. Made from a working program of the build, never stored as binaries.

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

// Copies the machine's copy of every library program needs, followed through their own needs,
// into folder under the name it is needed by, except the C library's own: the library folder of
// a packaged bundle, from which a program whose run path points there starts as from the machine.
// Returns the names copied.
std::vector<std::string> bundleLibrariesOf(const std::filesystem::path& program, const std::filesystem::path& folder);

} // namespace Pelqa::PluginTest
