#pragma once
// ELF files made to cost a reader as much as possible: a sound header and loaded segment, then
// tables that claim to be huge or endless, names as long as a table allows, more files than a
// bundle holds. Made by the tests themselves, never stored.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Pelqa::MasterTest {

// Pieces of bytes at offsets in a file of a given size; what lies between is zeros, left as holes
// where the filesystem allows.
struct ElfFile {
    uint64_t size = 0;
    std::vector<std::pair<uint64_t, std::vector<unsigned char>>> pieces;

    void write(const std::filesystem::path& path) const;
};

// `sections` sections (more than the header's count field holds is allowed), every one but the
// first two a dynamic table linked to one string table of stringBytes.
ElfFile manyTablesOnOneStringTable(uint64_t sections, uint64_t stringBytes);
// One dynamic table of `entries` needed libraries, all named by one name of nameBytes.
ElfFile manyNeededNames(uint64_t entries, uint64_t nameBytes);
// One version-needs table of `entries` records, each needing one version named by one name of
// nameBytes.
ElfFile manyVersionNames(uint64_t entries, uint64_t nameBytes);
// A small sound library that needs the given libraries.
ElfFile libraryNeeding(const std::vector<std::string>& names);

} // namespace Pelqa::MasterTest
