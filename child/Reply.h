#pragma once
// The one place where the child core and its renderers write an answer into the channel.

#include "channel/PumpHeader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Pelqa::Child {

// Largest payload one channel slot carries.
inline constexpr int64_t maxReplyPayload = Pelqa::VRPC::MAX_PAYLOAD;

// Sends `size` bytes as a message of `type` answering `replyTo`. Throws std::runtime_error when
// there is no broker or the payload is too large; a channel that is shut down writes nothing.
void sendReply(int32_t type, uint64_t replyTo, const void* data, size_t size);
inline void sendReply(int32_t type, uint64_t replyTo, std::string_view text)
{
    sendReply(type, replyTo, text.data(), text.size());
}

} // namespace Pelqa::Child
