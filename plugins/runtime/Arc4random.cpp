/*
 * Supplies 32 random bits for the wrapped arc4random reference: getrandom first, retried while
 * interrupted, then one read of /dev/urandom. When neither yields four whole bytes, the process
 * aborts rather than return a weak value.
 */
#include "plugins/runtime/Arc4random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool fromUrandom(uint32_t& value)
{
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ssize_t n = 0;
    do {
        n = ::read(fd, &value, sizeof value);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    // A short read counts as failure, so a partly filled value is never returned.
    return n == ssize_t(sizeof value);
}

} // namespace

extern "C" uint32_t __wrap_arc4random()
{
    uint32_t value = 0;
    for (;;) {
        // Four bytes never come back short from getrandom; EINTR only before the pool is ready.
        const ssize_t n = ::getrandom(&value, sizeof value, 0);
        if (n == ssize_t(sizeof value))
            return value;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (fromUrandom(value))
        return value;
    std::abort();
}
