#pragma once
// The memory suite: host-managed memory for a plug-in.

#include "plugins/openfx/api/OfxTypes.h"

extern "C" {

typedef struct OfxMemorySuiteV1 {
    OfxStatus (*memoryAlloc)(void* handle, size_t nBytes, void** allocatedData);
    OfxStatus (*memoryFree)(void* allocatedData);
} OfxMemorySuiteV1;

} // extern "C"

static_assert(sizeof(OfxMemorySuiteV1) == 2 * sizeof(void*));

inline constexpr char kOfxMemorySuite[] = "OfxMemorySuite";
