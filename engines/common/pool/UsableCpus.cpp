#include "engines/common/pool/UsableCpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Pelqa {

namespace {

// What is read of each file: the kernel's own, but nothing here needs more, and a mount table
// of many thousand entries lists the cgroup mounts, made at boot, near its start.
constexpr std::size_t kMostMountBytes = 1 << 20;
constexpr std::size_t kMostCgroupBytes = 64 << 10;
constexpr std::size_t kMostValueBytes = 256;

// The first `most` bytes of a file (fewer when it is shorter); empty when it cannot be read.
std::string head(std::string const& file, std::size_t most)
{
    std::ifstream in(file, std::ios::binary);
    std::string text(most, '\0');
    in.read(text.data(), static_cast<std::streamsize>(most));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::vector<std::string> splitOn(std::string const& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// mountinfo writes a space, tab, newline or backslash in a path as a backslash and three octal
// digits.
std::string unescaped(std::string const& field)
{
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
            octal(field[i + 3])) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// Where a cgroup hierarchy is mounted: the folder of the hierarchy seen there, and the mount point.
struct Mount {
    std::string root;
    std::string point;
};

struct Hierarchies {
    std::optional<Mount> v2;
    std::optional<Mount> v1Cpu; // the v1 hierarchy that holds the cpu controller
};

bool listsCpu(std::string const& commaList)
{
    for (std::string const& item : splitOn(commaList, ','))
        if (item == "cpu")
            return true;
    return false;
}

Hierarchies mountedHierarchies(std::string const& root)
{
    Hierarchies found;
    std::istringstream in(head(root + "/proc/self/mountinfo", kMostMountBytes));
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            fields.push_back(word);
        // id, parent, device, root, mount point, options, optional fields..., "-", type, source,
        // super options.
        auto const dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4)
            continue;
        std::string const& type = dash[1];
        Mount const mount{unescaped(fields[3]), unescaped(fields[4])};
        if (type == "cgroup2" && !found.v2)
            found.v2 = mount;
        else if (type == "cgroup" && !found.v1Cpu && listsCpu(dash[3]))
            found.v1Cpu = mount;
    }
    return found;
}

// Whether a cgroup path climbs with "..": a process whose cgroup lies outside its cgroup
// namespace sees it so.
bool climbs(std::string const& path)
{
    for (std::string const& part : splitOn(path, '/'))
        if (part == "..")
            return true;
    return false;
}

// The folder of the process's cgroup under a mount of its hierarchy.
std::string cgroupFolder(std::string const& root, Mount const& mount, std::string const& path)
{
    if (!climbs(path)) {
        if (mount.root == "/")
            return root + mount.point + (path == "/" ? "" : path);
        if (path.compare(0, mount.root.size(), mount.root) == 0 &&
            (path.size() == mount.root.size() || path[mount.root.size()] == '/'))
            return root + mount.point + path.substr(mount.root.size());
    }
    // A cgroup outside the mounted part of the hierarchy (a container whose mount shows only its
    // own cgroup): the mount point is that cgroup. Nothing outside the mount is read.
    return root + mount.point;
}

std::optional<std::string> firstLine(std::string const& file)
{
    std::istringstream in(head(file, kMostValueBytes));
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    return line;
}

std::optional<int64_t> wholeNumber(std::string const& text)
{
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(text);
}

// CPUs that quota microseconds per period microseconds give, rounded up; 0 for no limit.
unsigned cpusOf(std::optional<int64_t> quota, std::optional<int64_t> period)
{
    if (!quota || !period || *quota <= 0 || *period <= 0)
        return 0;
    int64_t const cpus = (*quota + *period - 1) / *period;
    return static_cast<unsigned>(std::min<int64_t>(cpus, std::numeric_limits<unsigned>::max()));
}

// The limit one cgroup folder sets: v2 "cpu.max" holds "max" or the quota, then the period.
unsigned folderLimit(std::string const& folder, bool v2)
{
    if (v2) {
        std::optional<std::string> const line = firstLine(folder + "/cpu.max");
        if (!line)
            return 0;
        std::vector<std::string> const words = splitOn(*line, ' ');
        if (words.size() < 2)
            return 0;
        return cpusOf(wholeNumber(words[0]), wholeNumber(words[1]));
    }
    // v1: a quota of -1 is no limit, and wholeNumber reads no sign.
    std::optional<std::string> const quota = firstLine(folder + "/cpu.cfs_quota_us");
    std::optional<std::string> const period = firstLine(folder + "/cpu.cfs_period_us");
    if (!quota || !period)
        return 0;
    return cpusOf(wholeNumber(*quota), wholeNumber(*period));
}

// The tightest limit from the folder up to the mount point.
unsigned hierarchyLimit(std::string const& root, Mount const& mount, std::string const& path, bool v2)
{
    std::string folder = cgroupFolder(root, mount, path);
    std::string const top = root + mount.point;
    unsigned tightest = 0;
    for (;;) {
        unsigned const limit = folderLimit(folder, v2);
        if (limit > 0 && (tightest == 0 || limit < tightest))
            tightest = limit;
        if (folder.size() <= top.size())
            break;
        std::size_t const slash = folder.find_last_of('/');
        folder.resize(slash == std::string::npos || slash < top.size() ? top.size() : slash);
    }
    return tightest;
}

unsigned affinityCpus()
{
    for (int cpus = 1024; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            return 0;
        std::size_t const size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        if (sched_getaffinity(0, size, set) == 0) {
            unsigned const count = static_cast<unsigned>(CPU_COUNT_S(size, set));
            CPU_FREE(set);
            return count;
        }
        int const error = errno;
        CPU_FREE(set);
        // EINVAL: the kernel's mask is larger than ours.
        if (error != EINVAL)
            return 0;
    }
    return 0;
}

} // namespace

unsigned cgroupCpuLimit(std::string const& root)
{
    Hierarchies const mounts = mountedHierarchies(root);
    if (!mounts.v2 && !mounts.v1Cpu)
        return 0;
    std::istringstream in(head(root + "/proc/self/cgroup", kMostCgroupBytes));
    std::string line;
    unsigned tightest = 0;
    auto take = [&](unsigned limit) {
        if (limit > 0 && (tightest == 0 || limit < tightest))
            tightest = limit;
    };
    while (std::getline(in, line)) {
        // "hierarchy id:controllers:path"; the path may itself hold colons.
        std::size_t const first = line.find(':');
        std::size_t const second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        std::string const controllers = line.substr(first + 1, second - first - 1);
        std::string const path = line.substr(second + 1);
        if (path.empty() || path[0] != '/')
            continue;
        if (line.compare(0, first, "0") == 0 && controllers.empty() && mounts.v2)
            take(hierarchyLimit(root, *mounts.v2, path, true));
        else if (mounts.v1Cpu && listsCpu(controllers))
            take(hierarchyLimit(root, *mounts.v1Cpu, path, false));
    }
    return tightest;
}

unsigned usableCpus()
{
    unsigned cpus = affinityCpus();
    if (cpus == 0)
        cpus = std::thread::hardware_concurrency();
    unsigned const limit = cgroupCpuLimit("");
    if (limit > 0 && (cpus == 0 || limit < cpus))
        cpus = limit;
    return cpus;
}

} // namespace Pelqa
