/*
 * Reports the RLIMIT_FSIZE soft limit as text for messages about files that could not be made.
 */
#include "channel/FileSizeLimit.h"

#include <sys/resource.h>

namespace Pelqa::VRPC {

std::string fileSizeLimitText()
{
    rlimit limit{};
    // A failed query counts as no limit.
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return {};
    return "this process's file size limit of " + std::to_string(limit.rlim_cur) + " bytes, set by ulimit -f";
}

} // namespace Pelqa::VRPC
