#pragma once
// Every duration the channel waits for. The defaults are the product's; tests shorten them,
// either in-process with setChannelTimeouts or for a spawned process through the environment:
//   PELQA_RPC_SLOT_WAIT_MS, PELQA_RPC_WATCHDOG_MS, PELQA_RPC_SYNC_POLL_MS,
//   PELQA_RPC_ERASER_MS, PELQA_RPC_ERASER_RETRY_MS  (read once, at the first use).

#include <chrono>

namespace Pelqa::VRPC {

struct ChannelTimeouts {
    // How long a writer waits for a free slot before it reports the error and ends the channel.
    std::chrono::milliseconds slotWait{60000};
    // Period of the slave's check that the master process still exists.
    std::chrono::milliseconds watchdogPeriod{3000};
    // Slice of a synchronous send without deadline (it also wakes at once on shutdown).
    std::chrono::milliseconds syncPoll{5000};
    // How long the eraser thread retries removing a slot file, and its pause between tries.
    std::chrono::milliseconds eraserDeadline{10000};
    std::chrono::milliseconds eraserRetry{500};
};

// The master's handshake deadline (passed by the caller to send_message_sync).
inline constexpr int HANDSHAKE_SECONDS = 30;

ChannelTimeouts channelTimeouts();
void setChannelTimeouts(const ChannelTimeouts& timeouts);

} // namespace Pelqa::VRPC
