#pragma once
// The host and its suites, as the host hands them to the plug-in, plus small typed helpers for
// reading and writing properties. Written once (setHost, the first describe) before any other
// action reads them.

#include "plugins/openfx/api/Ofx.h"

#include <string>

namespace Pelqa::OFX {

struct HostSuites {
    OfxHost* host = nullptr;
    const OfxImageEffectSuiteV1* effects = nullptr;
    const OfxPropertySuiteV1* props = nullptr;
    const OfxParameterSuiteV1* params = nullptr;
    const OfxMessageSuiteV1* messages = nullptr;
    const OfxMemorySuiteV1* memory = nullptr;
    const OfxMultiThreadSuiteV1* threads = nullptr;
    const OfxInteractSuiteV1* interact = nullptr;
    bool fetched = false;
};

const HostSuites& suites();

// The record's setHost: keeps the host and fetches its suites.
void setHost(OfxHost* host);
// Asks the host for the seven suites once; true when the image-effect, property, parameter and
// message suites are there.
bool fetchSuites();

// A string property, or the empty text when it cannot be read.
std::string getStringProp(OfxPropertySetHandle props, const char* name, int index = 0);
// An int property, or fallback.
int getIntProp(OfxPropertySetHandle props, const char* name, int fallback, int index = 0);

// Shows a message to the user through the host's message suite (no-op without one).
void reportToHost(const void* handle, const char* type, const std::string& text);

} // namespace Pelqa::OFX
