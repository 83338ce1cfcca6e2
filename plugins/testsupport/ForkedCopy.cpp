#include "plugins/testsupport/ForkedCopy.h"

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

ForkedRun runInForkedCopy(const std::function<int()>& body, std::chrono::seconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t copy = ::fork();
    if (copy == 0) {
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
