#include "plugins/master/ChildLoadCheck.h"

#include "plugins/master/ElfNeeds.h"

#include <gnu/libc-version.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <optional>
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

// What is wrong with a file the loader cannot use, in the user's words; none when the reading
// shows nothing wrong with it (or cannot tell).
std::optional<std::string> damage(const ElfReading& r)
{
    switch (r.fault) {
    case ElfFault::TooShort: return "file too short";
    case ElfFault::NotElf: return "not an ELF file";
    case ElfFault::OtherMachine: return "built for another machine";
    case ElfFault::NotRegular: return "not a regular file";
    case ElfFault::Unreadable: return std::string("cannot be read: ") + std::strerror(r.error);
    case ElfFault::None:
    case ElfFault::Missing:
    case ElfFault::Unclear:
    case ElfFault::OverBudget: break;
    }
    return std::nullopt;
}

bool isSystemLibrary(const std::string& name)
{
    return std::find(kSystemLibraries.begin(), kSystemLibraries.end(), name) != kSystemLibraries.end();
}

// The program and the bundled libraries the loader would load for it, as far as they could be
// read.
struct Bundle {
    std::vector<ElfNeeds> files;
    std::set<std::string> missing;
    // The first needed library that is there but cannot be used, and why.
    std::string damagedName;
    std::string damagedWhy;
};

// Follows the program's needs through the library folder, breadth first, as the loader does:
// only what the program needs is read, each file once, within the budget and the file limit.
// A name is judged only once it has been looked up, so a search cut short claims nothing about
// the names it did not reach.
void readNeededLibraries(const fs::path& libraries, Bundle& b, ReadBudget& budget)
{
    // The names move to the queue, so that what a file holds is kept once, as the budget counted
    // it: only the versions are judged after.
    std::deque<std::string> queue;
    const auto follow = [&queue](std::vector<std::string>& names) {
        std::move(names.begin(), names.end(), std::back_inserter(queue));
        names.clear();
    };
    follow(b.files.front().libraries);
    std::set<std::string> seen;
    int looked = 0;
    while (!queue.empty() && looked < kLoadCheckMaxFiles && !budget.spent()) {
        const std::string name = std::move(queue.front());
        queue.pop_front();
        // A name with a slash is a path the loader takes as it is, not one it looks for here.
        if (name.empty() || name.find('/') != std::string::npos || isSystemLibrary(name) || !seen.insert(name).second)
            continue;
        ++looked;
        ElfReading r = readElfNeeds((libraries / name).string(), budget);
        if (r.fault == ElfFault::None) {
            follow(r.needs.libraries);
            b.files.push_back(std::move(r.needs));
        } else if (r.fault == ElfFault::Missing) {
            b.missing.insert(name);
        } else if (const std::optional<std::string> why = damage(r); why && b.damagedName.empty()) {
            b.damagedName = name;
            b.damagedWhy = *why;
        }
    }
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

std::string diagnose(const fs::path& program, const std::string& machineGlibc, ReadBudget& budget)
{
    ElfReading self = readElfNeeds(program.string(), budget);
    if (const std::optional<std::string> why = damage(self); why && self.fault != ElfFault::Unreadable)
        return "is damaged (" + *why + "): install the plug-in again";
    if (self.fault != ElfFault::None)
        return {};
    Bundle b;
    b.files.push_back(std::move(self.needs));
    // Without the folder the program takes its libraries from the machine (a build tree's
    // bundle), and which of those the machine lacks cannot be told from the files.
    const fs::path libraries = (program.parent_path() / ".." / "Libraries").lexically_normal();
    struct stat folder {};
    const bool hasLibraryFolder = ::stat(libraries.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
    if (hasLibraryFolder)
        readNeededLibraries(libraries, b, budget);

    const std::string needed = newestGlibc(b);
    const Version have = parseVersion(machineGlibc);
    if (!needed.empty() && !have.empty() && parseVersion(needed) > have)
        return "needs glibc " + needed + " or newer; this machine has " + machineGlibc;
    if (!b.missing.empty()) {
        std::string names;
        for (const std::string& name : b.missing)
            names += (names.empty() ? "" : ", ") + name;
        return std::string(b.missing.size() == 1 ? "cannot find its library " : "cannot find its libraries ") +
               names + " in " + libraries.string() + ": install the plug-in again";
    }
    if (!b.damagedName.empty())
        return "cannot start: " + b.damagedName + " in " + libraries.string() + " is damaged (" + b.damagedWhy +
               "): install the plug-in again";
    return {};
}

} // namespace

bool loaderMayHaveRefused(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus) == 127 || WEXITSTATUS(waitStatus) == 1;
    return WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGBUS;
}

std::string loadFailureReason(const std::string& executable, const std::string& machineGlibc, uint64_t* bytesUsed)
{
    ReadBudget budget(kLoadCheckBudget);
    std::string reason = diagnose(fs::path(executable), machineGlibc, budget);
    if (bytesUsed)
        *bytesUsed = budget.used();
    return reason;
}

std::string machineGlibcVersion()
{
    return gnu_get_libc_version();
}

} // namespace Pelqa::VRPC
