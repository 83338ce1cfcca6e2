#include "plugins/testsupport/ForkedCopy.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#ifdef PELQA_TSAN
// A copy that goes on working starts threads (the channel's receiver, the child watch), which
// ThreadSanitizer refuses after a fork of a threaded process unless told otherwise; it still
// checks everything the copy does. Only the test programs that make such copies carry this.
extern "C" const char* __tsan_default_options()
{
    return "die_after_fork=0";
}
#endif

namespace Pelqa::PluginTest {

namespace {

#ifdef PELQA_TSAN
// The copy keeps the original's thread stacks, now without threads, in the C library's stack
// cache, and hands them to the first threads it starts: such a thread gets the very id that the
// sanitizer still counts as a live thread of the original ("dup thread with used id"), and the
// run ends there. The copy's threads are given a larger default stack, which no cached stack
// fits, so that each one gets a new id and the copy is checked like any other process.
void keepCachedStacksForTheOriginalsThreads()
{
    pthread_attr_t attr;
    size_t size = 0;
    if (pthread_getattr_default_np(&attr) != 0)
        return;
    if (pthread_attr_getstacksize(&attr, &size) == 0 && size > 0 &&
        pthread_attr_setstacksize(&attr, 2 * size + (1 << 20)) == 0)
        pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
}
#else
void keepCachedStacksForTheOriginalsThreads() {}
#endif

} // namespace

ForkedRun runInForkedCopy(const std::function<int()>& body, std::chrono::seconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t copy = ::fork();
    if (copy == 0) {
        keepCachedStacksForTheOriginalsThreads();
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        std::exit(code);
    }
    ForkedRun run;
    if (copy < 0)
        return run;
    int status = 0;
    while (::waitpid(copy, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - start > limit) {
            ::kill(copy, SIGKILL);
            ::waitpid(copy, &status, 0);
            run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace Pelqa::PluginTest
