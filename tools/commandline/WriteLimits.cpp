/*
 * Ignores SIGXFSZ, and SIGPIPE for BrokenPipe::Fails, so those writes fail with an error instead.
 */
#include "tools/commandline/WriteLimits.h"

#include <csignal>

namespace Pelqa::ToolCommandLine {

void meetWriteLimitsWithErrors(BrokenPipe brokenPipe)
{
    std::signal(SIGXFSZ, SIG_IGN);
    if (brokenPipe == BrokenPipe::Fails)
        std::signal(SIGPIPE, SIG_IGN);
}

} // namespace Pelqa::ToolCommandLine
