#pragma once
// What a program or shared library asks of the dynamic loader: the libraries it needs by name and
// the symbol versions it needs from them. Read from the file itself, so that a plug-in can tell
// why the loader refused its child program. The files are untrusted (a user can edit a bundle):
// every offset and count is checked against the file's size, and only bounded tables are read.

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Pelqa::VRPC {

struct ElfNeeds {
    // The needed libraries (DT_NEEDED), in the file's order.
    std::vector<std::string> libraries;
    // Every version named in the version needs ("GLIBC_2.34", "GLIBCXX_3.4.29", ...).
    std::vector<std::string> versions;
};

// None when the file cannot be read or is not a well-formed 64-bit little-endian ELF file.
std::optional<ElfNeeds> readElfNeeds(const std::string& path);
std::optional<ElfNeeds> readElfNeeds(std::span<const unsigned char> image);

} // namespace Pelqa::VRPC
