#pragma once
// The engines' largest thread count for one parallel call.

#include <cstdint>

namespace Pelqa {

// Fixes the process-wide worker count: min(CPUs the process may use, 16), never 0; PELQA_WORKERS
// (1..16) overrides it for tests and benchmarks, as it does for the pool itself. Only the
// first call has an effect; calling it at program start-up keeps the first frame from paying
// for it.
void initWorkerCount();

// The worker count, at least 1; initialises it when nobody has yet.
uint32_t workerCount();

} // namespace Pelqa
