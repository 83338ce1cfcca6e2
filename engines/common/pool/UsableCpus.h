#pragma once
// How many CPUs this process may use: the pool sizes itself by them, not by the machine's count,
// so that a child program started under taskset, or in a container with a CPU quota, runs no more
// workers than it gets processor time for.

#include <string>

namespace Pelqa {

// The CPUs of the process's affinity mask, cut to what its cgroup's CPU quota allows (rounded up);
// the machine's thread count when the mask cannot be read; 0 when nothing is known.
unsigned usableCpus();

// The CPU quota of the process's cgroup (v2 cpu.max, or v1 cpu.cfs_quota_us over
// cpu.cfs_period_us), the tightest one of its cgroup and the cgroups above it, as a count of CPUs
// rounded up; 0 when no quota is set or none can be read. `root` goes before every path read
// (/proc/self/mountinfo, /proc/self/cgroup and the cgroup folders they name): empty for the real
// files, a folder of made-up ones in tests.
unsigned cgroupCpuLimit(std::string const& root);

} // namespace Pelqa
