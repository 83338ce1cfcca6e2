#pragma once
// What the echo peer answers: the request's checksum and size, then as much of the request as
// still fits in a slot. A reply that went to the wrong sender fails the checksum.

#include "channel/PumpHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Pelqa::VRPC::EchoProtocol {

constexpr size_t kPrefix = 16;

// FNV-1a over 64-bit words (then the tail bytes): order-sensitive and quick on 150 MB.
inline uint64_t checksum(const uint8_t* data, size_t n)
{
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h ^ n;
}

inline std::vector<uint8_t> makeReply(const std::vector<uint8_t>& request)
{
    const size_t echoed = std::min(request.size(), size_t(MAX_PAYLOAD) - kPrefix);
    std::vector<uint8_t> reply(kPrefix + echoed);
    const uint64_t sum = checksum(request.data(), request.size());
    const uint64_t size = request.size();
    std::memcpy(reply.data(), &sum, 8);
    std::memcpy(reply.data() + 8, &size, 8);
    std::copy_n(request.data(), echoed, reply.data() + kPrefix);
    return reply;
}

// True when reply answers exactly this request.
inline bool replyMatches(const std::vector<uint8_t>& request, const std::vector<uint8_t>& reply)
{
    if (reply.size() < kPrefix)
        return false;
    uint64_t sum, size;
    std::memcpy(&sum, reply.data(), 8);
    std::memcpy(&size, reply.data() + 8, 8);
    const size_t echoed = reply.size() - kPrefix;
    return size == request.size() && sum == checksum(request.data(), request.size()) &&
           echoed <= request.size() &&
           std::equal(reply.begin() + kPrefix, reply.end(), request.begin());
}

} // namespace Pelqa::VRPC::EchoProtocol
