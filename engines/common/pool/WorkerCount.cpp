#include "engines/common/pool/WorkerCount.h"

#include "engines/common/pool/JobsPool.h"

namespace Pelqa {

// The pool fixes its count once, already folding in the usable CPUs, the cap of 16,
// PELQA_WORKERS and the floor of one worker.
void initWorkerCount()
{
    JobsPool::maxWorkers();
}

uint32_t workerCount()
{
    return static_cast<uint32_t>(JobsPool::maxWorkers());
}

} // namespace Pelqa
