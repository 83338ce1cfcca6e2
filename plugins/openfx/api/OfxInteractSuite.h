#pragma once
// The interact suite: drawing surfaces of overlays and custom parameter widgets.

#include "plugins/openfx/api/OfxTypes.h"

extern "C" {

typedef struct OfxInteractSuiteV1 {
    OfxStatus (*interactSwapBuffers)(OfxInteractHandle interactInstance);
    OfxStatus (*interactRedraw)(OfxInteractHandle interactInstance);
    OfxStatus (*interactGetPropertySet)(OfxInteractHandle interactInstance, OfxPropertySetHandle* property);
} OfxInteractSuiteV1;

} // extern "C"

static_assert(sizeof(OfxInteractSuiteV1) == 3 * sizeof(void*));

inline constexpr char kOfxInteractSuite[] = "OfxInteractSuite";
