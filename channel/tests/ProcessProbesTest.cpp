#include "channel/ProcessProbes.h"

#include <gtest/gtest.h>

#include <csignal>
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

} // namespace
