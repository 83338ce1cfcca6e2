/*
 * Tests the Pump slot file and the SlotSemaphore words that guard it. The creator makes a fresh
 * private file with allocated blocks, while the opener refuses files that are missing, the wrong
 * size or a symlink. The tests check the header's byte offsets and that the payload ends exactly
 * at the end of the file. They also check that only the creator removes the file, and that the
 * eraser keeps retrying until its deadline and logs once if it still fails. The semaphore tests
 * run wait and post on plain memory to check deadlines, CPU use, counts under contention and
 * shutdown.
 */
#include "channel/ChannelTimeouts.h"
#include "channel/Pump.h"
#include "channel/RpcLog.h"
#include "channel/SlotSemaphore.h"
#include "channel/tests/PeerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Pelqa::VRPC;
using namespace Pelqa::VRPC::Testing;
using namespace std::chrono_literals;

namespace {

// memcpy reads a value at any offset without assuming alignment.
template <typename T>
T at(const uint8_t* bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

TEST(Pump, CreatorMakesAFreshPrivateFileWithTheFixedHeader)
{
    TempDir dir;
    const std::string path = dir.file("chan_m2s");
    {
        std::ofstream old(path);
        old << "an older, shorter file";
    }
    // The creator must replace the shorter file already at this path rather than reuse it.
    Pump pump(path, SLOT_CAPACITY, true);

    struct stat st{};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    // This size is the payload offset 56 plus the payload capacity 150568576 checked at the end of
    // this test.
    EXPECT_EQ(st.st_size, 150568632);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Blocks are reserved up front, not left sparse.
    EXPECT_GE(int64_t(st.st_blocks) * 512, int64_t(150568632));

    PumpHeader* h = pump.header();
    // Each field gets a value with distinct bytes, so a field at the wrong offset or width would
    // show in the raw bytes below.
    h->writer_pid = 0x11223344;
    h->reply_to = 0x0102030405060708ull;
    h->waiter = 0xA1A2A3A4A5A6A7A8ull;
    h->size = 0x0BADF00D;
    h->type = 260;
    const auto* b = reinterpret_cast<const uint8_t*>(h);
    EXPECT_EQ(at<uint32_t>(b, 0), 1u);   // s_empty: free for a writer
    EXPECT_EQ(at<uint32_t>(b, 4), 0u);   // s_full
    EXPECT_EQ(at<int32_t>(b, 8), 150568608);
    EXPECT_EQ(b[12], 0);
    EXPECT_EQ(at<uint64_t>(b, 16), 0x11223344u);
    EXPECT_EQ(at<uint64_t>(b, 24), 0x0102030405060708ull);
    EXPECT_EQ(at<uint64_t>(b, 32), 0xA1A2A3A4A5A6A7A8ull);
    EXPECT_EQ(at<int32_t>(b, 40), 0x0BADF00D);
    // 260 is 1 * 256 + 4, so the low byte 4 comes first in little-endian order.
    EXPECT_EQ(b[48], 4);  // type 260, little-endian
    EXPECT_EQ(b[49], 1);
    EXPECT_EQ(pump.payload() - b, 56);
    EXPECT_EQ(pump.payloadCapacity(), 150568576);
}

TEST(Pump, PayloadOfTheLargestSizeEndsExactlyAtTheEndOfTheFile)
{
    TempDir dir;
    const std::string path = dir.file("chan_s2m");
    // Two Pumps on the same path share the file's contents, so a byte the writer stores is visible
    // to the reader at once.
    Pump writer(path, SLOT_CAPACITY, true);
    Pump reader(path, SLOT_CAPACITY, false);
    writer.payload()[MAX_PAYLOAD - 1] = 0x5A;
    writer.payload()[0] = 0xA5;
    EXPECT_EQ(reader.payload()[MAX_PAYLOAD - 1], 0x5A);
    EXPECT_EQ(reader.payload()[0], 0xA5);
    std::ifstream f(path, std::ios::binary);
    f.seekg(-1, std::ios::end);
    // The last byte of the file is payload[MAX_PAYLOAD - 1], which shows the largest payload fits
    // with no spare space after it.
    EXPECT_EQ(f.get(), 0x5A);
}

TEST(Pump, OpenerRefusesMissingWrongSizedAndLinkedFiles)
{
    TempDir dir;
    const std::string log = dir.file("trace.log");
    setThunkLogPath(log);

    const std::string missing = dir.file("none_m2s");
    EXPECT_THROW(Pump(missing, SLOT_CAPACITY, false), std::system_error);
    EXPECT_NE(readFile(log).find("[S]: Pump ctor: \"" + missing + "\" not exists\n"),
              std::string::npos);

    const std::string shortFile = dir.file("short_m2s");
    {
        std::ofstream f(shortFile);
    }
    // One byte below the expected size of 150568632.
    ASSERT_EQ(::truncate(shortFile.c_str(), 150568631), 0);
    try {
        Pump p(shortFile, SLOT_CAPACITY, false);
        FAIL() << "opened a file one byte short";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Pump: size mismatch");
    }

    // A link planted at the slot path is neither followed by the opener nor written through by
    // the creator.
    const std::string victim = dir.file("victim");
    {
        std::ofstream f(victim);
        f << "keep me";
    }
    const std::string linked = dir.file("linked_m2s");
    ASSERT_EQ(::symlink(victim.c_str(), linked.c_str()), 0);
    EXPECT_THROW(Pump(linked, SLOT_CAPACITY, false), std::system_error);
    {
        // The creator replaces the link with a regular file of its own; the check below shows the
        // link's target was left untouched.
        Pump created(linked, SLOT_CAPACITY, true);
        struct stat st{};
        ASSERT_EQ(::lstat(linked.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
    }
    EXPECT_EQ(readFile(victim), "keep me");
}

TEST(Pump, CreatorThatCannotReserveTheSpaceFailsAtOnceAndLeavesNoFile)
{
    TempDir dir;
    const std::string path = dir.file("full_m2s");
    // A file-size limit stands in for a full disk; it is per process, so a child takes it.
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int status = 1;
        try {
            Pump pump(path, SLOT_CAPACITY, true);
            status = 2;  // created although the space is not there
        } catch (const std::system_error&) {
            status = fileExists(path) ? 3 : 0;
        }
        ::_exit(status);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Pump, CreatorRemovesItsFileAndTheOpenerDoesNot)
{
    TempDir dir;
    const std::string path = dir.file("chan_m2s");
    {
        Pump creator(path, SLOT_CAPACITY, true);
        {
            Pump opener(path, SLOT_CAPACITY, false);
        }
        // The opener's destructor ran above and the file is still there.
        EXPECT_TRUE(fileExists(path));
    }
    EXPECT_FALSE(fileExists(path));
}

TEST(Pump, EraserRetriesUntilRemovedOrReportsOnceAtItsDeadline)
{
    TempDir dir;
    const std::string log = dir.file("trace.log");
    setThunkLogPath(log);
    // The timeouts are process-wide, so the defaults are restored at the end of this test.
    ChannelTimeouts t = channelTimeouts();
    t.eraserDeadline = 400ms;
    t.eraserRetry = 20ms;
    setChannelTimeouts(t);

    // A directory cannot be unlinked, even by root: the eraser has to keep trying.
    const std::string stuck = dir.file("stuck_m2s");
    ASSERT_EQ(::mkdir(stuck.c_str(), 0700), 0);
    const auto start = std::chrono::steady_clock::now();
    eraserThread(stuck);
    // A path that cannot be removed holds the eraser until at least its 400 ms deadline.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    const std::string text = readFile(log);
    const std::string error = "Eraser thread ERROR: can't remove " + stuck + " after delayed retries\n";
    EXPECT_NE(text.find(error), std::string::npos);
    // find equal to rfind means the error line appears exactly once, not once per 20 ms retry.
    EXPECT_EQ(text.find(error), text.rfind(error));

    // Removable on a later try: the directory and a file trade places atomically meanwhile.
    const std::string later = dir.file("later_m2s");
    const std::string spare = dir.file("spare");
    ASSERT_EQ(::mkdir(later.c_str(), 0700), 0);
    std::ofstream(spare) << "x";
    // After 100 ms the directory and the file swap names, so a later retry finds a regular file at
    // this path and removes it well before the deadline.
    std::thread swap([&] {
        std::this_thread::sleep_for(100ms);
        ::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, later.c_str(), RENAME_EXCHANGE);
    });
    eraserThread(later);
    swap.join();
    setChannelTimeouts(ChannelTimeouts{});
    EXPECT_FALSE(fileExists(later));
    EXPECT_TRUE(fileExists(spare));  // the directory, now under the spare name
    EXPECT_EQ(readFile(log).find("can't remove " + later), std::string::npos);
}

// ---- the semaphores on the header words ------------------------------------------------------

struct Words {
    // The count word and the shutdown byte sit next to each other here, as they do in a slot
    // header.
    alignas(4) uint32_t count = 0;
    uint8_t shutdown = 0;
};

TEST(SlotSemaphore, TimedWaitGivesUpAtItsSteadyDeadlineWithoutBurningTheCpu)
{
    Words w;
    timespec cpu0{}, cpu1{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto start = std::chrono::steady_clock::now();
    // The count is 0 and nothing posts, so only the deadline can end the wait.
    EXPECT_EQ(SlotSemaphore::wait(&w.count, &w.shutdown, start + 300ms), WaitResult::TimedOut);
    const auto waited = std::chrono::steady_clock::now() - start;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 1000ms);  // its own deadline, not a later one; a loaded machine wakes late
    // Less than 30 ms of thread CPU time over a 300 ms wait shows the thread slept instead of
    // spinning.
    const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 30.0);
}

TEST(SlotSemaphore, CountsAreNeitherLostNorDuplicatedUnderContention)
{
    Words w;
    constexpr int kThreads = 8, kEach = 5000;
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                if (SlotSemaphore::wait(&w.count, &w.shutdown,
                                        std::chrono::steady_clock::now() + 10s) ==
                    WaitResult::Acquired)
                    taken.fetch_add(1);
            }
        });
    }
    // 8 threads times 5000 waits need 40000 posts; every wait must acquire exactly one, and the
    // count must end at 0.
    for (int i = 0; i < kThreads * kEach; ++i)
        SlotSemaphore::post(&w.count);
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(taken.load(), kThreads * kEach);
    EXPECT_EQ(SlotSemaphore::load(&w.count), 0u);
}

TEST(SlotSemaphore, ShutdownWakesEverySleeperAtOnce)
{
    Words w;
    constexpr int kSleepers = 6;
    std::atomic<int> woke{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSleepers; ++t) {
        threads.emplace_back([&] {
            if (SlotSemaphore::wait(&w.count, &w.shutdown,
                                    std::chrono::steady_clock::now() + 20s) == WaitResult::Shutdown)
                woke.fetch_add(1);
        });
    }
    // Gives the sleepers time to reach the wait before shutdown starts.
    std::this_thread::sleep_for(100ms);
    const auto start = std::chrono::steady_clock::now();
    SlotSemaphore::setShutdownByte(&w.shutdown);
    SlotSemaphore::post(&w.count);
    SlotSemaphore::wakeAll(&w.count);
    for (auto& th : threads)
        th.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // One sleeper may have taken the posted unit; all others must have seen the byte.
    EXPECT_GE(woke.load(), kSleepers - 1);
    // Once the byte is set, a wait whose deadline has already passed reports Shutdown rather than
    // TimedOut.
    EXPECT_EQ(SlotSemaphore::wait(&w.count, &w.shutdown, std::chrono::steady_clock::now()),
              WaitResult::Shutdown);
}

} // namespace
