/*
 * Reads and writes a bundle's list of installed files. readManifest splits the list's text into
 * lines and hands each non-comment line to parseEntry, which checks the CRC field, the size and
 * the path (through pathUnderContents). manifestText writes the same line format, taking each
 * file's CRC from fileCrc and its size from the filesystem. fileCrc reads a file in chunks of at
 * most 256 KiB and refuses files longer than its limit. Caps on bytes and entries keep a damaged
 * list from making the reader hold much.
 */
#include "plugins/master/BundleManifest.h"

#include "plugins/master/RegularFile.h"

#include <boost/crc.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace Pelqa::VRPC {

namespace {

// A packaged bundle lists about a hundred files in a few kilobytes.
constexpr uint64_t kMaxListBytes = 256 << 10;
// Checked before each push, so exactly this many entries are accepted and one more throws.
constexpr size_t kMaxEntries = 4096;
constexpr size_t kCrcChunk = 256 << 10;

// A path under Contents, step by step: no way out of it, nothing that names the folder itself.
bool pathUnderContents(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.size() > 1024)
        return false;
    if (std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    // Running to size() inclusive makes a trailing slash yield an empty last step: "Libraries/"
    // gives "Libraries", then "", and is refused.
    for (size_t start = 0; start <= path.size();) {
        // find returns npos on the last step; min clamps it to the end.
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view step = path.substr(start, slash - start);
        if (step.empty() || step == "." || step == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

std::optional<ManifestEntry> parseEntry(std::string_view line)
{
    ManifestEntry e;
    // Twelve characters is the shortest full line: eight hex digits, blank, one size digit, blank,
    // a one-character path, as in "1c291ca3 0 a".
    if (line.size() < 12 || line[8] != ' ')
        return std::nullopt;
    // Parsed over exactly the first eight characters in base 16; the end check refuses a field
    // with a non-hex character inside it.
    const auto [crcEnd, crcError] = std::from_chars(line.data(), line.data() + 8, e.crc, 16);
    if (crcError != std::errc() || crcEnd != line.data() + 8)
        return std::nullopt;
    const char* sizeStart = line.data() + 9;
    const auto [sizeEnd, sizeError] = std::from_chars(sizeStart, line.data() + line.size(), e.size);
    // from_chars skips no blanks, so a doubled blank leaves sizeEnd at sizeStart and is refused; a
    // size ending the line has no path.
    if (sizeError != std::errc() || sizeEnd == sizeStart || sizeEnd == line.data() + line.size() || *sizeEnd != ' ')
        return std::nullopt;
    const std::string_view path = line.substr(size_t(sizeEnd + 1 - line.data()));
    if (!pathUnderContents(path))
        return std::nullopt;
    e.path = path;
    return e;
}

} // namespace

std::optional<std::vector<ManifestEntry>> readManifest(const std::filesystem::path& file)
{
    const RegularFile list(file.string());
    switch (list.state()) {
    case RegularFile::State::Open: break;
    case RegularFile::State::Missing: return std::nullopt;
    case RegularFile::State::NotRegular: throw std::runtime_error("not a regular file");
    case RegularFile::State::Unreadable: throw std::runtime_error("cannot be read");
    }
    // Checked before the buffer is sized from it.
    if (list.size() > kMaxListBytes)
        throw std::runtime_error("longer than a list of the bundle's files can be");
    std::string text(list.size(), '\0');
    if (!list.readAt(0, text.size(), text.data()))
        throw std::runtime_error("cannot be read");
    std::vector<ManifestEntry> entries;
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        // A last line without a newline is still read, because end is clamped to the text's size.
        start = end + 1;
        // Counts blank and comment lines too, so the error names the line as the file numbers it.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        std::optional<ManifestEntry> entry = parseEntry(line);
        if (!entry)
            throw std::runtime_error("line " + std::to_string(number) + " is not a file's entry");
        if (entries.size() == kMaxEntries)
            throw std::runtime_error("more entries than a bundle holds");
        entries.push_back(std::move(*entry));
    }
    return entries;
}

std::optional<uint32_t> fileCrc(const std::filesystem::path& file, uint64_t limit)
{
    const RegularFile f(file.string());
    if (f.state() != RegularFile::State::Open || f.size() > limit)
        return std::nullopt;
    boost::crc_32_type crc;
    // An empty file gives an empty chunk, the loop never runs, and the CRC of no bytes is
    // returned.
    std::vector<unsigned char> chunk(std::min<uint64_t>(kCrcChunk, f.size()));
    for (uint64_t at = 0; at < f.size(); at += chunk.size()) {
        const uint64_t n = std::min<uint64_t>(chunk.size(), f.size() - at);
        if (!f.readAt(at, n, chunk.data()))
            return std::nullopt;
        crc.process_bytes(chunk.data(), n);
    }
    return crc.checksum();
}

std::string manifestText(const std::filesystem::path& contents, const std::vector<std::string>& paths)
{
    std::string text = "# The files packaging put into this bundle: CRC-32, size in bytes, path under Contents.\n"
                       "# The plug-in looks for them before it starts its drawing program, and reads them when that fails.\n";
    for (const std::string& path : paths) {
        const std::filesystem::path file = contents / path;
        // A path that leaves Contents is refused like an unreadable file; UINT64_MAX sets no size
        // limit.
        const std::optional<uint32_t> crc = pathUnderContents(path) ? fileCrc(file, UINT64_MAX) : std::nullopt;
        if (!crc)
            throw std::runtime_error("cannot list " + file.string());
        char line[32];
        // Zero-padded to eight digits, the fixed width parseEntry requires.
        std::snprintf(line, sizeof line, "%08x ", unsigned(*crc));
        text += line + std::to_string(std::filesystem::file_size(file)) + " " + path + "\n";
    }
    return text;
}

} // namespace Pelqa::VRPC
