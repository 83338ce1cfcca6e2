#pragma once
// Process-shared counting semaphore on one 32-bit word of a slot header. The word is a file
// format field, so a platform semaphore object (32 bytes on Linux) cannot be used; the count is
// changed with atomic instructions and sleepers park on a futex keyed by the shared word.

#include <chrono>
#include <cstdint>

namespace Pelqa::VRPC {

enum class WaitResult { Acquired, Shutdown, TimedOut };

namespace SlotSemaphore {

// Adds one to the count and wakes one sleeper. Safe with one: a woken waiter always tries to
// take a unit before it looks at its deadline, so a posted unit never sits beside a sleeper.
void post(uint32_t* count);

// Wakes every sleeper on the word; after a shutdown byte was set, so that all of them return.
void wakeAll(uint32_t* count);

// Takes one unit of the count, or returns Shutdown as soon as *shutdownByte is non-zero, or
// TimedOut once the steady-clock deadline has passed. Never spins: sleeps in the kernel.
WaitResult wait(uint32_t* count, const uint8_t* shutdownByte,
                std::chrono::steady_clock::time_point deadline);

// Atomic load and store of the count (used to initialise a new slot and by tests).
uint32_t load(const uint32_t* count);
void store(uint32_t* count, uint32_t value);

// The shutdown byte: written before the semaphores are posted, read after a wait returns.
void setShutdownByte(uint8_t* shutdownByte);
bool shutdownByteSet(const uint8_t* shutdownByte);

} // namespace SlotSemaphore
} // namespace Pelqa::VRPC
