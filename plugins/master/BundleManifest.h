#pragma once
// The list of the files that packaging put into a bundle, with each one's size and CRC-32, kept
// beside the child program as "installed-files.txt". An installed child program finds its
// libraries through its run path, and one missing from the bundle does not stop it: the loader
// goes on to the machine's folders and takes the machine's copy (another Qt than the bundle's, or
// none at all). Only the list tells the plug-in what its bundle must hold. It is there against
// damage (a file lost, cut short or overwritten), not against a user who edits the bundle on
// purpose and can edit the list as well.
//
// One line a file: its CRC-32 (the one zlib computes) as eight hexadecimal digits, its size in
// bytes, and its path under the bundle's Contents folder, separated by single blanks:
//     1c291ca3 6417840 Libraries/libQt5Core.so.5
// Lines that start with '#' are comments.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Pelqa::VRPC {

// In Contents/Resources, beside the child program.
constexpr char kManifestName[] = "installed-files.txt";

struct ManifestEntry {
    // Under Contents: "Libraries/libQt5Core.so.5", "Resources/qt.conf".
    std::string path;
    uint64_t size = 0;
    uint32_t crc = 0;

    bool operator==(const ManifestEntry&) const = default;
};

// The list in file; none when there is no file of that name. The file is untrusted: one that is
// not a regular file, longer than 256 KiB, of more than 4,096 lines, or with a line that is not an
// entry (a path that leaves Contents included) throws std::runtime_error saying what is wrong.
std::optional<std::vector<ManifestEntry>> readManifest(const std::filesystem::path& file);

// The list's text for the files at paths under contents, each read whole for its CRC. Throws
// std::runtime_error naming a file that cannot be read.
std::string manifestText(const std::filesystem::path& contents, const std::vector<std::string>& paths);

// The CRC-32 of a regular file of at most limit bytes, read whole; none when it cannot be read,
// is not a regular file (never opened in a way that could wait) or is longer.
std::optional<uint32_t> fileCrc(const std::filesystem::path& file, uint64_t limit);

} // namespace Pelqa::VRPC
