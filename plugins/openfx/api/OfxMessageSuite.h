#pragma once
// The message suite: messages a plug-in shows to the user or writes to the host's log.

#include "plugins/openfx/api/OfxTypes.h"

extern "C" {

typedef struct OfxMessageSuiteV1 {
    // handle: the effect instance or descriptor, or null. format is printf-style.
    OfxStatus (*message)(void* handle, const char* messageType, const char* messageId, const char* format, ...);
} OfxMessageSuiteV1;

} // extern "C"

static_assert(sizeof(OfxMessageSuiteV1) == sizeof(void*));

inline constexpr char kOfxMessageSuite[] = "OfxMessageSuite";

// Message types.
inline constexpr char kOfxMessageFatal[] = "OfxMessageFatal";
inline constexpr char kOfxMessageError[] = "OfxMessageError";
inline constexpr char kOfxMessageWarning[] = "OfxMessageWarning";
inline constexpr char kOfxMessageMessage[] = "OfxMessageMessage";
inline constexpr char kOfxMessageLog[] = "OfxMessageLog";
inline constexpr char kOfxMessageQuestion[] = "OfxMessageQuestion";
