#include "plugins/master/ChildLoadCheck.h"

#include "plugins/master/ElfNeeds.h"

#include <gnu/libc-version.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace Pelqa::VRPC {

namespace {

// What a bundle takes from the machine: the C library and the libraries that come with it.
// Everything else a packaged child needs is in its bundle.
constexpr std::array<std::string_view, 6> kSystemLibraries = {
    "libc.so.6", "libm.so.6", "libdl.so.2", "libpthread.so.0", "librt.so.1", "ld-linux-x86-64.so.2",
};

// A bundle holds a few dozen libraries; a folder with far more is not ours to read through.
constexpr size_t kMaxLibraries = 1000;

using Version = std::vector<unsigned>;

// "2.36" or "2.3.4" as numbers; empty when the text is not such a version.
Version parseVersion(std::string_view text)
{
    Version v;
    for (size_t start = 0;;) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        unsigned number = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), number);
        if (part.empty() || ec != std::errc() || end != part.data() + part.size())
            return {};
        v.push_back(number);
        if (dot == std::string_view::npos)
            return v;
        start = dot + 1;
    }
}

struct Bundle {
    std::vector<ElfNeeds> files;
    std::set<std::string> bundled; // file names in the library folder
    bool hasLibraryFolder = false;
};

Bundle readBundle(const fs::path& executable, const fs::path& libraries)
{
    Bundle b;
    if (auto needs = readElfNeeds(executable.string()))
        b.files.push_back(std::move(*needs));
    std::error_code ec;
    if (!fs::is_directory(libraries, ec))
        return b;
    b.hasLibraryFolder = true;
    for (fs::directory_iterator it(libraries, ec), end; !ec && it != end && b.bundled.size() < kMaxLibraries;
         it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        b.bundled.insert(it->path().filename().string());
        if (auto needs = readElfNeeds(it->path().string()))
            b.files.push_back(std::move(*needs));
    }
    return b;
}

// The newest "GLIBC_x.y" any file asks for, as "x.y"; empty when none does.
std::string newestGlibc(const Bundle& b)
{
    constexpr std::string_view prefix = "GLIBC_";
    std::string newest;
    Version newestVersion;
    for (const ElfNeeds& f : b.files) {
        for (const std::string& name : f.versions) {
            if (!name.starts_with(prefix))
                continue;
            const std::string number = name.substr(prefix.size());
            const Version v = parseVersion(number);
            if (!v.empty() && v > newestVersion) {
                newestVersion = v;
                newest = number;
            }
        }
    }
    return newest;
}

std::vector<std::string> missingLibraries(const Bundle& b)
{
    std::set<std::string> missing;
    for (const ElfNeeds& f : b.files) {
        for (const std::string& name : f.libraries) {
            const bool system = std::find(kSystemLibraries.begin(), kSystemLibraries.end(), name) !=
                                kSystemLibraries.end();
            if (!system && !b.bundled.count(name))
                missing.insert(name);
        }
    }
    return {missing.begin(), missing.end()};
}

} // namespace

std::string loadFailureReason(const std::string& executable, const std::string& machineGlibc)
{
    const fs::path program(executable);
    const fs::path libraries = (program.parent_path() / ".." / "Libraries").lexically_normal();
    const Bundle b = readBundle(program, libraries);

    const std::string needed = newestGlibc(b);
    const Version have = parseVersion(machineGlibc);
    if (!needed.empty() && !have.empty() && parseVersion(needed) > have)
        return "needs glibc " + needed + " or newer; this machine has " + machineGlibc;

    // Without the folder the program takes its libraries from the machine (a build tree's
    // bundle), and which of those the machine lacks cannot be told from the files.
    if (!b.hasLibraryFolder)
        return {};
    const std::vector<std::string> missing = missingLibraries(b);
    if (missing.empty())
        return {};
    std::string names;
    for (const std::string& name : missing)
        names += (names.empty() ? "" : ", ") + name;
    return std::string(missing.size() == 1 ? "cannot find its library " : "cannot find its libraries ") +
           names + " in " + libraries.string() + ": install the plug-in again";
}

std::string machineGlibcVersion()
{
    return gnu_get_libc_version();
}

} // namespace Pelqa::VRPC
