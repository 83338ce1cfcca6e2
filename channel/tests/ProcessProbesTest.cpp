#include "channel/ProcessProbes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace Pelqa::VRPC;

namespace {

TEST(ProcessProbes, AliveMeansRunningNotEndedNorImpossible)
{
    EXPECT_TRUE(processExists(currentProcessId()));
    EXPECT_TRUE(processExists(1));  // alive whether we may signal it or not (EPERM)
    EXPECT_FALSE(processExists(0));
    EXPECT_FALSE(processExists(uint64_t(-1)));
    EXPECT_FALSE(processExists(uint64_t(1) << 32));

    pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    EXPECT_TRUE(processExists(uint64_t(child)));
    ::kill(child, SIGKILL);
    // Not yet reaped: a zombie, which has ended all the same.
    for (int i = 0; i < 200 && processExists(uint64_t(child)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(processExists(uint64_t(child)));
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(processExists(uint64_t(child)));
}

pid_t idleChild()
{
    pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    return child;
}

// Asks the kernel to hand out `pid` next; false where this process may not (not root).
bool nextPidWillBe(pid_t pid)
{
    std::FILE* f = std::fopen("/proc/sys/kernel/ns_last_pid", "w");
    if (!f)
        return false;
    const bool ok = std::fprintf(f, "%d", int(pid) - 1) > 0;
    return std::fclose(f) == 0 && ok;
}

TEST(ProcessProbes, AWatchFollowsItsProcessNotItsNumber)
{
    ProcessWatch watch;
    EXPECT_FALSE(watch.gone(0));
    EXPECT_FALSE(watch.gone(currentProcessId()));

    const pid_t first = idleChild();
    ASSERT_GT(first, 0);
    EXPECT_FALSE(watch.gone(uint64_t(first)));
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_TRUE(watch.gone(uint64_t(first)));

    if (!nextPidWillBe(first))
        GTEST_SKIP() << "cannot choose the next pid here";
    const pid_t second = idleChild();
    ASSERT_GT(second, 0);
    if (second == first) {
        // Same number, another process: the dead one stays dead.
        EXPECT_TRUE(processExists(uint64_t(second)));
        EXPECT_TRUE(watch.gone(uint64_t(second)));
    }
    ::kill(second, SIGKILL);
    ::waitpid(second, nullptr, 0);
}

} // namespace
