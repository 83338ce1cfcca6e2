/*
 * Keeps the process's channel timeouts: the defaults are overridden once from environment
 * variables, the first time they are needed, and are afterwards read and replaced whole under one
 * mutex.
 */
#include "channel/ChannelTimeouts.h"

#include <cstdlib>
#include <mutex>

namespace Pelqa::VRPC {
namespace {

// Changes value only for a whole positive decimal count of milliseconds: "250" gives 250 ms, while
// "0", "-5", "12x" or an empty variable keep the default.
void fromEnv(const char* name, std::chrono::milliseconds& value)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return;
    char* end = nullptr;
    long long ms = std::strtoll(text, &end, 10);
    if (*end == 0 && ms > 0)
        value = std::chrono::milliseconds(ms);
}

std::mutex& timeoutsMutex()
{
    static std::mutex m;
    return m;
}

ChannelTimeouts& current()
{
    // Runs once, so the environment is read only on first use and never overrides a later
    // setChannelTimeouts.
    static ChannelTimeouts t = [] {
        ChannelTimeouts d;
        fromEnv("PELQA_RPC_SLOT_WAIT_MS", d.slotWait);
        fromEnv("PELQA_RPC_WATCHDOG_MS", d.watchdogPeriod);
        fromEnv("PELQA_RPC_SYNC_POLL_MS", d.syncPoll);
        fromEnv("PELQA_RPC_ERASER_MS", d.eraserDeadline);
        fromEnv("PELQA_RPC_ERASER_RETRY_MS", d.eraserRetry);
        return d;
    }();
    return t;
}

} // namespace

ChannelTimeouts channelTimeouts()
{
    // Copies under the lock, so a concurrent set is never seen half-written.
    std::lock_guard lock(timeoutsMutex());
    return current();
}

void setChannelTimeouts(const ChannelTimeouts& timeouts)
{
    std::lock_guard lock(timeoutsMutex());
    current() = timeouts;
}

} // namespace Pelqa::VRPC
