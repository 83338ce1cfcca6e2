#pragma once
// Suite functions are called by the plug-in: nothing may be thrown back into it. A failure
// inside the host itself is logged as such and answered with kOfxStatErrUnknown.

#include "tools/ofxhost/Host.h"

#include <exception>
#include <string>

namespace Pelqa::OfxTestHost {

template <class F>
OfxStatus suiteGuard(const char* function, F&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        if (Host* host = Host::currentOrNull())
            host->log().violation(std::string(function) + ": test host fault: " + e.what());
    } catch (...) {
        if (Host* host = Host::currentOrNull())
            host->log().violation(std::string(function) + ": test host fault");
    }
    return kOfxStatErrUnknown;
}

} // namespace Pelqa::OfxTestHost
