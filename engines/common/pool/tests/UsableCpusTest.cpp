// The cgroup CPU quota read from made-up /proc and cgroup files.

#include "engines/common/pool/UsableCpus.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// One mount table, cgroup membership file and set of cgroup files, with the CPU count
// cgroupCpuLimit must derive from them.
struct QuotaCase {
    char const* what;
    std::string mountinfo;
    char const* cgroup;
    // Keyed by absolute path as the process would see it; each value gets a newline appended when
    // written.
    std::map<std::string, std::string> files; // path -> first line
    // Quota divided by period, rounded up (150000 / 100000 = 1.5 gives 2); 0 where no limit can be
    // read.
    unsigned cpus;
};

// A cgroup2 hierarchy whose mount root is "/", mounted at /sys/fs/cgroup.
constexpr char const* kV2Mount = "30 22 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// Two v1 hierarchies below a tmpfs: cpu with cpuacct, and cpuset, so the reader must pick the one
// whose options include cpu.
constexpr char const* kV1Mounts = "31 22 0:28 / /sys/fs/cgroup tmpfs rw - tmpfs tmpfs rw\n"
                                  "32 31 0:29 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
                                  "33 31 0:30 / /sys/fs/cgroup/cpuset rw - cgroup cgroup rw,cpuset\n";
// A mount table longer than what is read of it: 30000 mounts of other kinds.
std::string const kManyMounts = [] {
    // Each line is an ext4 mount; with 30000 of them the table outgrows what is read, so a cgroup
    // mount placed after them is never found and the case expects 0.
    std::string table;
    for (int k = 0; k < 30000; ++k)
        table += "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    return table;
}();
// A v1 cpu hierarchy beside a cgroup2 one; a v1 quota of 120000 / 100000 = 1.2 still counts and
// gives 2.
constexpr char const* kHybridMounts = "32 31 0:29 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"
                                      "41 31 0:38 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2 rw\n";

TEST(UsableCpus, CgroupQuotaIsTheTightestAlongThePathRoundedUp)
{
    // In the climbing case "/../other" must not reach /sys/fs/other, so only the mount point's own
    // cpu.max (300000 / 100000 = 3) applies.
    QuotaCase const cases[] = {
        {"v2 quota of 1.5 CPUs", kV2Mount, "0::/app/job\n", {{"/sys/fs/cgroup/app/job/cpu.max", "150000 100000"}}, 2},
        {"v2 parent tighter than its child", kV2Mount, "0::/app/job\n",
         {{"/sys/fs/cgroup/app/job/cpu.max", "max 100000"}, {"/sys/fs/cgroup/app/cpu.max", "100000 100000"}}, 1},
        {"v2 child tighter than its parent", kV2Mount, "0::/app/job\n",
         {{"/sys/fs/cgroup/app/job/cpu.max", "50000 100000"}, {"/sys/fs/cgroup/app/cpu.max", "400000 100000"}}, 1},
        {"v2 no quota", kV2Mount, "0::/app\n", {{"/sys/fs/cgroup/app/cpu.max", "max 100000"}}, 0},
        {"v2 in a container: its cgroup is the mount", kV2Mount, "0::/\n", {{"/sys/fs/cgroup/cpu.max", "200000 100000"}}, 2},
        {"v2 mount of a cgroup below the root", "30 22 0:26 /kube/pod /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         "0::/kube/pod/box\n", {{"/sys/fs/cgroup/box/cpu.max", "300000 100000"}}, 3},
        {"v2 path outside the mount", "30 22 0:26 /kube/pod /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         "0::/elsewhere\n", {{"/sys/fs/cgroup/cpu.max", "100000 50000"}}, 2},
        {"v2 path climbing out of its namespace: nothing outside the mount is read", kV2Mount, "0::/../other\n",
         {{"/sys/fs/other/cpu.max", "100000 100000"}, {"/sys/fs/cgroup/cpu.max", "300000 100000"}}, 3},
        {"v2 mount early in a long mount table", kV2Mount + kManyMounts, "0::/a\n",
         {{"/sys/fs/cgroup/a/cpu.max", "200000 100000"}}, 2},
        {"v2 mount past what is read of the table", kManyMounts + kV2Mount, "0::/a\n",
         {{"/sys/fs/cgroup/a/cpu.max", "200000 100000"}}, 0},
        {"v2 mount point with a space", "30 22 0:26 / /sys/fs/cg\\040x rw - cgroup2 cgroup2 rw\n", "0::/a\n",
         {{"/sys/fs/cg x/a/cpu.max", "700000 100000"}}, 7},
        {"v1 cpu controller", kV1Mounts, "4:cpuset:/\n3:cpu,cpuacct:/kube/pod\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/kube/pod/cpu.cfs_quota_us", "250000"},
          {"/sys/fs/cgroup/cpu,cpuacct/kube/pod/cpu.cfs_period_us", "100000"}},
         3},
        {"v1 quota -1 is none", kV1Mounts, "3:cpu,cpuacct:/kube\n",
         {{"/sys/fs/cgroup/cpu,cpuacct/kube/cpu.cfs_quota_us", "-1"},
          {"/sys/fs/cgroup/cpu,cpuacct/kube/cpu.cfs_period_us", "100000"}},
         0},
        {"hybrid, neither sets a quota", kHybridMounts, "1:cpu:/\n0::/\n",
         {{"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1"}, {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000"}}, 0},
        {"hybrid, the v1 quota counts", kHybridMounts, "1:cpu:/box\n0::/\n",
         {{"/sys/fs/cgroup/cpu/box/cpu.cfs_quota_us", "120000"},
          {"/sys/fs/cgroup/cpu/box/cpu.cfs_period_us", "100000"}},
         2},
        {"no cgroup mounted", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n", "0::/\n", {}, 0},
        {"unreadable values", kV2Mount, "0::/a\n", {{"/sys/fs/cgroup/a/cpu.max", "lots 100000"}}, 0},
        {"zero period", kV2Mount, "0::/a\n", {{"/sys/fs/cgroup/a/cpu.max", "100000 0"}}, 0},
        {"broken lines", "garbage\n30 22\n- - -\n", "nonsense\n0:\n:::\n", {}, 0},
    };
    // Each case gets its own numbered directory that stands in for the filesystem root passed to
    // cgroupCpuLimit.
    fs::path const base = fs::path(testing::TempDir()) / "usable-cpus";
    int index = 0;
    for (QuotaCase const& c : cases) {
        fs::path const root = base / std::to_string(index++);
        // Clears what an earlier run left, so stale files cannot change a case.
        fs::remove_all(root);
        auto write = [&](std::string const& path, std::string const& text) {
            // Dropping the leading slash keeps the file under root: joining an absolute path with
            // operator/ would replace root.
            fs::path const file = root / path.substr(1);
            fs::create_directories(file.parent_path());
            std::ofstream(file) << text;
        };
        write("/proc/self/mountinfo", c.mountinfo);
        write("/proc/self/cgroup", c.cgroup);
        for (auto const& [path, text] : c.files)
            write(path, text + "\n");
        EXPECT_EQ(Pelqa::cgroupCpuLimit(root.string()), c.cpus) << c.what;
    }
    fs::remove_all(base);
    // A root that does not exist yields 0 rather than an error.
    EXPECT_EQ(Pelqa::cgroupCpuLimit((base / "missing").string()), 0u);
}

// The real process: at least one CPU, and no more than its affinity mask holds.
TEST(UsableCpus, RealProcessHasAtLeastOneAndNoMoreThanItsMask)
{
    cpu_set_t set;
    // Clears the set before sched_getaffinity fills it, so CPU_COUNT sees only the CPUs the call
    // reports.
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    // The result must lie between 1 and the affinity count, whatever quota the machine running the
    // test has.
    unsigned const cpus = Pelqa::usableCpus();
    EXPECT_GE(cpus, 1u);
    EXPECT_LE(cpus, static_cast<unsigned>(CPU_COUNT(&set)));
}

} // namespace
