#pragma once
// The fixed 56-byte little-endian header at the start of each slot file. Both processes map the
// file, so its layout is a wire format: every offset is pinned by a static_assert.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Pelqa::VRPC {

inline constexpr int32_t SLOT_CAPACITY = 150568608;
inline constexpr int64_t SLOT_FILE_SIZE = int64_t(SLOT_CAPACITY) + 24;
inline constexpr int32_t PUMP_HEADER_SIZE = 56;
// The payload runs from the end of the header to the end of the file.
inline constexpr int32_t MAX_PAYLOAD = int32_t(SLOT_FILE_SIZE - PUMP_HEADER_SIZE);

struct PumpHeader {
    // Counting semaphores: only ever touched through SlotSemaphore's atomic operations.
    uint32_t s_empty;
    uint32_t s_full;
    int32_t capacity;
    // Set to 1 (atomically) by the side that ends the channel; never cleared in a live file.
    uint8_t shutdown;
    uint8_t reserved0[3];
    uint64_t writer_pid;
    // Fields 24..55 belong to whoever holds the slot (between s_empty wait and s_full post on the
    // writer side, between s_full wait and s_empty post on the reader side).
    uint64_t reply_to;
    uint64_t waiter;
    int32_t size;
    uint32_t reserved1;
    int32_t type;
    uint32_t reserved2;
};

static_assert(std::is_trivially_copyable_v<PumpHeader> && std::is_standard_layout_v<PumpHeader>);
static_assert(sizeof(PumpHeader) == PUMP_HEADER_SIZE);
static_assert(offsetof(PumpHeader, s_empty) == 0);
static_assert(offsetof(PumpHeader, s_full) == 4);
static_assert(offsetof(PumpHeader, capacity) == 8);
static_assert(offsetof(PumpHeader, shutdown) == 12);
static_assert(offsetof(PumpHeader, writer_pid) == 16);
static_assert(offsetof(PumpHeader, reply_to) == 24);
static_assert(offsetof(PumpHeader, waiter) == 32);
static_assert(offsetof(PumpHeader, size) == 40);
static_assert(offsetof(PumpHeader, type) == 48);
static_assert(MAX_PAYLOAD == 150568576);
// The header is written with native stores; the format is little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

} // namespace Pelqa::VRPC
