/*
 * Writes text to standard error with SIGPIPE and SIGXFSZ held, retrying interrupted writes and
 * carrying on after partial ones until all of it is written or a write fails.
 */
#include "channel/StandardError.h"

#include "channel/WriteSignalHold.h"

#include <cerrno>

#include <unistd.h>

namespace Pelqa::VRPC {

void writeStandardError(std::string_view text)
{
    const WriteSignalHold hold;
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return, or an error other than EINTR such as EPIPE, drops the rest of the text.
        if (n <= 0)
            return;
        data += n;
        left -= size_t(n);
    }
}

} // namespace Pelqa::VRPC
