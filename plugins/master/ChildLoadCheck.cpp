#include "plugins/master/ChildLoadCheck.h"

#include "plugins/master/BundleManifest.h"
#include "plugins/master/ElfNeeds.h"

#include <gnu/libc-version.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
    case ElfFault::NoDynamicSection: return "no dynamic section";
    case ElfFault::DynamicSectionUnusable: return "its dynamic section is blank";
    case ElfFault::Unreadable: return std::string("cannot be read: ") + std::strerror(r.error);
    case ElfFault::None:
    case ElfFault::Missing:
    case ElfFault::Unclear:
    case ElfFault::OverBudget: break;
    }
    return std::nullopt;
}

constexpr char kInstallAgain[] = ": install the plug-in again";
// The most names one message lists.
constexpr size_t kNamesShown = 8;

std::string damagedIn(const fs::path& folder, const std::string& name, const std::string& why)
{
    return "cannot start: " + name + " in " + folder.string() + " is damaged (" + why + ")" + kInstallAgain;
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
    // A program that only cannot be read may still be run (execute-only): no reason.
    if (const std::optional<std::string> why = damage(self); why && self.fault != ElfFault::Unreadable)
        return program.string() + " is damaged (" + *why + ")" + kInstallAgain;
    if (self.fault != ElfFault::None)
        return {};
    // The kernel starts the program through the loader it names; without it the start fails as
    // if the program itself were missing.
    if (const std::string& loader = self.needs.interpreter; !loader.empty()) {
        struct stat found {};
        if (::stat(loader.c_str(), &found) != 0)
            return program.string() + " asks for the loader " + loader + ", which this machine does not have" +
                   kInstallAgain;
    }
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
               names + " in " + libraries.string() + kInstallAgain;
    }
    if (!b.damagedName.empty())
        return damagedIn(libraries, b.damagedName, b.damagedWhy);
    return {};
}

// Why the program itself cannot be run, from its folder entry alone; empty when nothing is wrong
// with it, and when there is none (the start says so itself: "Main module ... not found!").
std::string programProblem(const fs::path& program)
{
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return program.string() + " cannot be reached (" + std::strerror(errno) + ")" + kInstallAgain;
    }
    if (S_ISDIR(st.st_mode))
        return program.string() + " is a folder, not a program" + kInstallAgain;
    if (!S_ISREG(st.st_mode))
        return program.string() + " is damaged (not a regular file)" + kInstallAgain;
    if (::access(program.c_str(), X_OK) != 0)
        return program.string() + " is not executable" + kInstallAgain;
    return {};
}

// A packaged bundle's list of its files, with where they are.
struct Listed {
    fs::path program;
    fs::path contents;
    std::vector<ManifestEntry> entries;

    fs::path fileOf(const ManifestEntry& e) const { return contents / e.path; }
    bool isProgram(const ManifestEntry& e) const { return fileOf(e).lexically_normal() == program.lexically_normal(); }
    // The reason for a listed file that is there but not as installed.
    std::string damaged(const ManifestEntry& e, const std::string& why) const
    {
        const fs::path file = fileOf(e);
        if (isProgram(e))
            return program.string() + " is damaged (" + why + ")" + kInstallAgain;
        return damagedIn(file.parent_path(), file.filename().string(), why);
    }
};

// The list beside the program; none in a build tree's bundle (whose program takes the machine's
// libraries), or, with problem set, when the list itself is damaged.
std::optional<Listed> readListed(const fs::path& program, std::string& problem)
{
    const fs::path file = program.parent_path() / kManifestName;
    try {
        std::optional<std::vector<ManifestEntry>> entries = readManifest(file);
        if (!entries)
            return std::nullopt;
        return Listed{program, program.parent_path().parent_path(), std::move(*entries)};
    } catch (const std::exception& e) {
        problem = "cannot start: its list of files " + file.string() + " is damaged (" + e.what() + ")" + kInstallAgain;
        return std::nullopt;
    }
}

// A folder on the way from contents to file that is gone or is not a folder; said once, not as
// each of the files it held.
std::string folderProblem(const fs::path& contents, const fs::path& file)
{
    // From the top down: the first step that is wrong is the one to name.
    fs::path folder = contents;
    for (const fs::path& step : file.parent_path().lexically_relative(contents)) {
        folder /= step;
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0)
            return "cannot find its folder " + folder.string() + kInstallAgain;
        if (!S_ISDIR(st.st_mode))
            return "cannot start: " + folder.string() + " is not a folder" + kInstallAgain;
    }
    return {};
}

// "libA.so.1, libB.so.2 and 3 more"
std::string someNames(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > kNamesShown)
        text += " and " + std::to_string(names.size() - kNamesShown) + " more";
    return text;
}

// What a look at the listed files' folder entries shows: a folder of the bundle gone or replaced
// by a file, files missing, a file of another kind or size than installed.
std::string listedFilesProblem(const Listed& l)
{
    std::vector<const ManifestEntry*> missing;
    std::string damaged;
    for (const ManifestEntry& e : l.entries) {
        const fs::path file = l.fileOf(e);
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            const int error = errno;
            // The program's own absence is the start's to report.
            if ((error == ENOENT || error == ENOTDIR) && l.isProgram(e))
                continue;
            if (error == ENOENT || error == ENOTDIR) {
                if (std::string problem = folderProblem(l.contents, file); !problem.empty())
                    return problem;
                missing.push_back(&e);
            } else if (damaged.empty()) {
                damaged = l.damaged(e, std::string("cannot be read: ") + std::strerror(error));
            }
        } else if (damaged.empty() && !S_ISREG(st.st_mode)) {
            damaged = l.damaged(e, "not a regular file");
        } else if (damaged.empty() && uint64_t(st.st_size) != e.size) {
            damaged = l.damaged(e, std::to_string(st.st_size) + " bytes, not the " + std::to_string(e.size) +
                                       " installed");
        }
    }
    if (missing.empty())
        return damaged;
    // Named by folder: the first missing file's, and how many more there are elsewhere.
    const fs::path folder = l.fileOf(*missing.front()).parent_path();
    std::vector<std::string> names;
    size_t elsewhere = 0;
    for (const ManifestEntry* e : missing) {
        const fs::path file = l.fileOf(*e);
        if (file.parent_path() == folder)
            names.push_back(file.filename().string());
        else
            ++elsewhere;
    }
    const bool libraries = folder == l.contents / "Libraries";
    const char* noun = names.size() == 1 ? (libraries ? "library" : "file") : (libraries ? "libraries" : "files");
    std::string text = std::string("cannot find its ") + noun + " " + someNames(names) + " in " + folder.string();
    if (elsewhere > 0)
        text += ", and " + std::to_string(elsewhere) + " more of its files";
    return text + kInstallAgain;
}

// The first listed file whose contents are not those installed (within kManifestReadLimit bytes
// read in all); empty when none is found.
std::string changedListedFile(const Listed& l)
{
    uint64_t read = 0;
    for (const ManifestEntry& e : l.entries) {
        if (e.size > kManifestReadLimit - read)
            break;
        read += e.size;
        const std::optional<uint32_t> crc = fileCrc(l.fileOf(e), e.size);
        if (crc && *crc != e.crc)
            return l.damaged(e, "changed since it was installed");
    }
    return {};
}

// bundleProblem, keeping the list it read (none when there is none or it is damaged).
std::string folderEntriesProblem(const fs::path& program, std::optional<Listed>& listed)
{
    if (std::string problem = programProblem(program); !problem.empty())
        return problem;
    std::string problem;
    listed = readListed(program, problem);
    return listed ? listedFilesProblem(*listed) : problem;
}

} // namespace

std::string bundleProblem(const std::string& executable)
{
    std::optional<Listed> listed;
    return folderEntriesProblem(fs::path(executable), listed);
}

std::string startFailureReason(const std::string& executable, const std::string& machineGlibc)
{
    std::optional<Listed> listed;
    if (std::string problem = folderEntriesProblem(fs::path(executable), listed); !problem.empty())
        return problem;
    if (std::string reason = loadFailureReason(executable, machineGlibc); !reason.empty())
        return reason;
    return listed ? changedListedFile(*listed) : std::string();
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
