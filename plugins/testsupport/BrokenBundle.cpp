#include "plugins/testsupport/BrokenBundle.h"

#include "plugins/testsupport/ShellRun.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace Pelqa::PluginTest {

namespace fs = std::filesystem;

namespace {

// What a packaged bundle takes from the machine (packaging/system-libraries.txt).
constexpr std::array<std::string_view, 6> kMachineLibraries = {
    "libc.so.6", "libm.so.6", "libdl.so.2", "libpthread.so.0", "librt.so.1", "ld-linux-x86-64.so.2",
};

// The loader every x86-64 glibc program names.
constexpr const char* kMachineLoader = "/lib64/ld-linux-x86-64.so.2";

} // namespace

std::vector<unsigned char> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeExecutable(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    fs::permissions(path, fs::perms::owner_all);
}

std::vector<unsigned char> needingGlibc299(std::vector<unsigned char> bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    static const std::regex name(R"(GLIBC_2\.(\d\d)\0)");
    std::string newest;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
        newest = std::max(newest, (*it)[0].str());
    if (newest.empty())
        throw std::runtime_error("the program names no GLIBC_2.<nn> version");
    const std::string renamed = std::string("GLIBC_2.99") + '\0';
    for (size_t at = text.find(newest); at != std::string::npos; at = text.find(newest, at + 1))
        std::copy(renamed.begin(), renamed.end(), bytes.begin() + long(at));
    return bytes;
}

std::vector<unsigned char> withNeededLibraryRenamed(std::vector<unsigned char> bytes, const std::string& from,
                                                    const std::string& to)
{
    if (to.size() > from.size())
        throw std::invalid_argument("the new name must fit in the old one's place");
    const std::string text(bytes.begin(), bytes.end());
    // The name as the string table holds it: a whole string, between two terminators.
    const std::string old = std::string(1, '\0') + from + '\0';
    std::string renamed = std::string(1, '\0') + to;
    renamed.resize(old.size(), '\0');
    bool found = false;
    for (size_t at = text.find(old); at != std::string::npos; at = text.find(old, at + 1)) {
        std::copy(renamed.begin(), renamed.end(), bytes.begin() + long(at));
        found = true;
    }
    if (!found)
        throw std::runtime_error("the program does not name " + from);
    return bytes;
}

std::vector<unsigned char> withLoader(std::vector<unsigned char> bytes, const std::string& loader)
{
    const std::string text(bytes.begin(), bytes.end());
    const std::string machine = std::string(kMachineLoader) + '\0';
    const size_t at = text.find(machine);
    if (at == std::string::npos || loader.size() > machine.size() - 1)
        throw std::runtime_error("the program names no loader of the machine's to replace");
    std::string renamed = loader;
    renamed.resize(machine.size(), '\0');
    std::copy(renamed.begin(), renamed.end(), bytes.begin() + long(at));
    return bytes;
}

namespace {

// The ELF-64 layout as the System V ABI's generic ELF chapter sets it out, written here rather
// than taken from <elf.h>, which the reader under test uses: ELF header fields e_phoff (8 bytes at
// 32), e_phentsize (2 bytes at 54) and e_phnum (2 bytes at 56); a program header's p_type (4 bytes
// at 0), p_offset (8 bytes at 8) and p_filesz (8 bytes at 32); PT_NULL 0, PT_DYNAMIC 2.
constexpr size_t kElfHeaderBytes = 64;
constexpr uint32_t kPtDynamic = 2;

// A little-endian field of `bytes` at `at`.
uint64_t field(const std::vector<unsigned char>& bytes, uint64_t at, unsigned size)
{
    if (at > bytes.size() || bytes.size() - at < size)
        throw std::runtime_error("an ELF field lies outside the file");
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value |= uint64_t(bytes[at + i]) << (8 * i);
    return value;
}

// Where the program header of a file's dynamic segment lies.
uint64_t dynamicSegmentHeader(const std::vector<unsigned char>& bytes)
{
    if (bytes.size() < kElfHeaderBytes)
        throw std::runtime_error("not an ELF file");
    const uint64_t first = field(bytes, 32, 8);
    const uint64_t entryBytes = field(bytes, 54, 2);
    const uint64_t count = field(bytes, 56, 2);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = first + i * entryBytes;
        if (field(bytes, at, 4) == kPtDynamic)
            return at;
    }
    throw std::runtime_error("the file has no dynamic segment");
}

} // namespace

std::vector<unsigned char> withoutDynamicSegment(std::vector<unsigned char> bytes)
{
    // Its p_type made PT_NULL.
    std::fill_n(bytes.begin() + long(dynamicSegmentHeader(bytes)), 4, 0);
    return bytes;
}

std::vector<unsigned char> withDynamicSegmentBlanked(std::vector<unsigned char> bytes)
{
    const uint64_t at = dynamicSegmentHeader(bytes);
    const uint64_t offset = field(bytes, at + 8, 8);
    const uint64_t size = field(bytes, at + 32, 8);
    if (offset > bytes.size() || bytes.size() - offset < size)
        throw std::runtime_error("the dynamic segment lies outside the file");
    std::fill_n(bytes.begin() + long(offset), size, 0);
    return bytes;
}

void blankFrom(const fs::path& file, uint64_t offset)
{
    const uintmax_t size = fs::file_size(file);
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(offset));
    const std::vector<char> zeros(size > offset ? size - offset : 0, '\0');
    f.write(zeros.data(), std::streamsize(zeros.size()));
    if (!f)
        throw std::runtime_error("cannot blank " + file.string());
}

std::vector<std::string> bundleLibrariesOf(const fs::path& program, const fs::path& folder)
{
    // The loader's own answer, through its list mode: every library of the closure with the file
    // it would load.
    const std::string listing = runShell("ldd '" + program.string() + "' 2>/dev/null").out;
    static const std::regex line(R"(^\s*(\S+) => (/\S+) \()");
    std::vector<std::string> copied;
    fs::create_directories(folder);
    std::istringstream in(listing);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_search(text, m, line))
            continue;
        const std::string name = m[1];
        if (std::find(kMachineLibraries.begin(), kMachineLibraries.end(), name) != kMachineLibraries.end())
            continue;
        fs::copy_file(m[2].str(), folder / name, fs::copy_options::overwrite_existing);
        copied.push_back(name);
    }
    if (copied.empty())
        throw std::runtime_error("ldd lists no library of " + program.string() + " to bundle");
    return copied;
}

} // namespace Pelqa::PluginTest
