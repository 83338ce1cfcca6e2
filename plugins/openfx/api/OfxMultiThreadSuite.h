/*
 * Declares the host's threading table, nine function pointers checked by the static_assert, and
 * the work-function type that multiThread calls on each of nThreads threads.
 */
#pragma once
// The multi-thread suite: the host's worker threads and mutexes.

#include "plugins/openfx/api/OfxTypes.h"

extern "C" {

// threadIndex runs from 0 to threadMax - 1, so 1080 rows over 4 threads give each index 270 rows.
typedef void(OfxThreadFunctionV1)(unsigned int threadIndex, unsigned int threadMax, void* customArg);

typedef struct OfxMultiThreadSuiteV1 {
    OfxStatus (*multiThread)(OfxThreadFunctionV1 func, unsigned int nThreads, void* customArg);
    OfxStatus (*multiThreadNumCPUs)(unsigned int* nCPUs);
    OfxStatus (*multiThreadIndex)(unsigned int* threadIndex);
    int (*multiThreadIsSpawnedThread)(void);
    OfxStatus (*mutexCreate)(OfxMutexHandle* mutex, int lockCount);
    OfxStatus (*mutexDestroy)(const OfxMutexHandle mutex);
    OfxStatus (*mutexLock)(const OfxMutexHandle mutex);
    OfxStatus (*mutexUnLock)(const OfxMutexHandle mutex);
    OfxStatus (*mutexTryLock)(const OfxMutexHandle mutex);
} OfxMultiThreadSuiteV1;

} // extern "C"

static_assert(sizeof(OfxMultiThreadSuiteV1) == 9 * sizeof(void*));

inline constexpr char kOfxMultiThreadSuite[] = "OfxMultiThreadSuite";
