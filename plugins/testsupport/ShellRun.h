#pragma once
// A shell command line run to its end, for tests that drive our command-line tools as a user
// does: its exit status and what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace Pelqa::PluginTest {

struct ShellRun {
    int code = -1; // the exit status; -1 when the command did not exit by itself
    std::string out;
};

// Runs line with /bin/sh and collects its standard output (the line redirects standard error
// where the caller wants it).
inline ShellRun runShell(const std::string& line)
{
    ShellRun r;
    FILE* const pipe = ::popen(line.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace Pelqa::PluginTest
