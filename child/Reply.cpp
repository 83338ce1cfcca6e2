#include "child/Reply.h"

#include "channel/Broker.h"

#include <stdexcept>

namespace Pelqa::Child {

void sendReply(int32_t type, uint64_t replyTo, const void* data, size_t size)
{
    if (size > size_t(maxReplyPayload))
        throw std::runtime_error("reply too large for the channel");
    // The holder keeps the broker alive for the duration of the send even when teardown
    // unpublishes it meanwhile.
    Pelqa::VRPC::send_message_async(Pelqa::VRPC::getBroker(), uint32_t(type), replyTo, data,
                                    int32_t(size));
}

} // namespace Pelqa::Child
