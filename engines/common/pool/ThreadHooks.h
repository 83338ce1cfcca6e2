#pragma once
// Hooks around the life of every thread the child program runs work on: each worker of the
// pool calls them when it starts and ends, and the request dispatcher calls them around
// every request it handles. They are the one place to attach per-thread set-up (for
// example a profiler's or an allocator's thread registration); today they do nothing.

namespace Pelqa {

void threadBeginHook(void* context) noexcept;
void threadEndHook(void* context) noexcept;

} // namespace Pelqa
