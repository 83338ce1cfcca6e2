/*
 * Forks and re-runs the benchmark program as a child whose standard output is a pipe, then reads
 * all it prints until it closes the pipe or runs past its time limit. The child side prints the
 * ready line and the figures line that runChild parses. The ready line must open the output, since
 * only the start of the text is checked for it.
 */
#include "engines/common/bench/BenchChild.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Pelqa::Bench {

namespace {
constexpr char kReadyLine[] = "ready\n";
} // namespace

ChildFigures runChild(char const* self, std::vector<std::string> const& args, int workers,
                      double limitMs)
{
    int pipeFds[2];
    // Without a pipe no figures can be read, so the whole process exits with status 3.
    if (pipe(pipeFds) != 0)
        std::exit(3);
    pid_t const pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        setenv("PELQA_WORKERS", std::to_string(workers).c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(self));
        for (std::string const& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv returns only on failure; _exit then skips the stdio buffers copied from the
        // parent, and status 127 makes the parent report ms -1.
        execv(self, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    auto const limit = std::chrono::microseconds(static_cast<long long>(limitMs * 1000.0));
    // The limit starts with the ready line; before it, the set-up of a child that hangs is
    // stopped after a minute on top.
    auto deadline = std::chrono::steady_clock::now() + limit + std::chrono::minutes(1);
    bool ready = false;
    ChildFigures result;
    std::string text;
    char buffer[256];
    for (;;) {
        // The ready line is cut off so that the figures line comes first in text for sscanf, and
        // from here the deadline is the limit alone, without the extra minute.
        if (!ready && text.starts_with(kReadyLine)) {
            ready = true;
            text.erase(0, std::string_view(kReadyLine).size());
            deadline = std::chrono::steady_clock::now() + limit;
        }
        // With no positive limit, poll waits without end, so only the child closing the pipe ends
        // the loop.
        int timeout = -1;
        if (limitMs > 0.0) {
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                kill(pid, SIGKILL);
                result.timedOut = true;
                break;
            }
            timeout = static_cast<int>(left.count());
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        // A poll timeout loops back to the deadline check, which kills the child; with limitMs 500
        // a child has at most 500 ms after its ready line.
        if (poll(&fd, 1, timeout) == 0)
            continue;
        ssize_t const got = read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.text = text;
    if (result.timedOut)
        return result;
    // A crash, a non-zero exit status or a first line without four numbers marks the child as
    // failed with ms -1; a timed-out child has already returned with ms left at -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lf %lf %ld %lf", &result.ms, &result.cpuMs, &result.peakKb,
                    &result.firstMs) != 4)
        result.ms = -1.0;
    return result;
}

void printChildReady()
{
    std::fputs(kReadyLine, stdout);
    std::fflush(stdout);
}

void printChildFigures(double ms, double cpuMs, double firstMs)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is this process's peak resident size, in kilobytes on Linux, printed as the third
    // figure.
    std::printf("%.1f %.1f %ld %.1f\n", ms, cpuMs, usage.ru_maxrss, firstMs);
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, 2 s and 500000000 ns give 2500 ms.
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

std::string loadAverageText()
{
    double load[3] = {0.0, 0.0, 0.0};
    if (getloadavg(load, 3) != 3)
        return "load average unknown";
    char text[64];
    std::snprintf(text, sizeof text, "load average %.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

} // namespace Pelqa::Bench
