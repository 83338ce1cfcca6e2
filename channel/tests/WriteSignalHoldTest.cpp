// The channel's own writes under the process's file size limit (`ulimit -f`, inherited from the
// host) and into a pipe nobody reads: a slot file that cannot be reserved, and a trace line or a
// notice on standard error that does not fit or has no reader, fail with EFBIG or EPIPE and never
// raise SIGXFSZ or SIGPIPE, whose default actions would end the host. The host's own handling of
// those signals stays as it was: its dispositions, its thread's mask, and nothing left pending.

#include "channel/Pump.h"
#include "channel/PumpHeader.h"
#include "channel/RpcLog.h"
#include "channel/tests/PeerProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <system_error>

using namespace Pelqa::VRPC;
using namespace Pelqa::VRPC::Testing;

namespace {

constexpr rlim_t kLimit = 1 << 20;

uintmax_t sizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uintmax_t(st.st_size) : 0;
}

constexpr int kWriteSignals[] = {SIGXFSZ, SIGPIPE};

bool blocks(int signal)
{
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

bool pending(int signal)
{
    sigset_t set;
    ::sigpending(&set);
    return sigismember(&set, signal) == 1;
}

} // namespace

TEST(WriteSignalHold, WritesThatCannotBeDoneFailWithoutTheSignalAndLeaveTheHostsHandlingAsItWas)
{
    struct Writer {
        const char* what;
        // True when the write failed as it should, leaving nothing behind.
        std::function<bool(const TempDir&)> write;
    };
    const Writer writers[] = {
        {"a slot file reserved",
         [](const TempDir& dir) {
             const std::string path = dir.file("chan_m2s");
             try {
                 Pump pump(path, SLOT_CAPACITY, true);
             } catch (const std::system_error& e) {
                 return e.code() == std::errc::file_too_large && !fileExists(path);
             }
             return false;
         }},
        {"a trace line on a log at the limit",
         [](const TempDir& dir) {
             const std::string log = dir.file("PelqaRPC_1.log");
             setThunkLogPath(log);
             rpcLog("one line too many\n");
             return sizeOf(log) == kLimit;
         }},
        {"the notices on a standard error at the limit",
         [](const TempDir& dir) {
             const std::string log = dir.file("PelqaRPC_1.log");
             const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
             if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0)
                 return false;
             // Without a log path every line becomes a notice there, and an error is shown there too.
             setThunkLogPath("");
             rpcError("an error for the user");
             return sizeOf(log) == kLimit;
         }},
        {"the notices on a standard error whose reader has gone",
         [](const TempDir&) {
             int ends[2];
             if (::pipe(ends) != 0 || ::close(ends[0]) != 0 || ::dup2(ends[1], STDERR_FILENO) < 0)
                 return false;
             setThunkLogPath("");
             rpcError("an error for the user");
             return true;
         }},
    };
    for (const Writer& writer : writers) {
        for (const bool hostBlocks : {false, true}) {
            SCOPED_TRACE(std::string(writer.what) + (hostBlocks ? ", the host's thread blocking the signals" : ""));
            TempDir dir;
            // Made before the limit: a log that has reached it.
            const std::string log = dir.file("PelqaRPC_1.log");
            std::fclose(std::fopen(log.c_str(), "w"));
            ASSERT_EQ(::truncate(log.c_str(), off_t(kLimit)), 0);
            // The limit is per process: a copy of this one takes it.
            const pid_t copy = ::fork();
            ASSERT_GE(copy, 0);
            if (copy == 0) {
                if (hostBlocks) {
                    sigset_t set;
                    sigemptyset(&set);
                    for (int s : kWriteSignals)
                        sigaddset(&set, s);
                    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
                }
                const rlimit small{kLimit, kLimit};
                if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                    ::_exit(100);
                int faults = writer.write(dir) ? 0 : 1;
                for (int s : kWriteSignals) {
                    struct sigaction now {};
                    ::sigaction(s, nullptr, &now);
                    faults |= now.sa_handler == SIG_DFL ? 0 : 2;
                    faults |= blocks(s) == hostBlocks ? 0 : 4;
                    faults |= pending(s) ? 8 : 0;
                }
                ::_exit(faults);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(copy, &status, 0), copy);
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused as it should be, 2: disposition changed, "
                                                 "4: mask changed, 8: a signal left pending";
        }
    }
}
