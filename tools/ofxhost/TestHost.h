#pragma once
// Everything a test or tool needs to drive an OpenFX plug-in through the test host, and a
// one-call session: load the bundle, describe it, describe the context and create an instance.

#include "tools/ofxhost/Host.h"
#include "tools/ofxhost/Image.h"
#include "tools/ofxhost/Plugin.h"

#include <memory>
#include <string>

namespace Pelqa::OfxTestHost {

inline constexpr char kFilterContext[] = "OfxImageEffectContextFilter";

struct Session {
    // Throws std::runtime_error naming the step and status that failed.
    explicit Session(const std::string& bundlePath, HostOptions options = {}, int pluginIndex = 0,
                     const std::string& context = kFilterContext);
    ~Session();

    Host host;
    Bundle bundle;
    Plugin& plugin;
    std::unique_ptr<Instance> instance;
};

} // namespace Pelqa::OfxTestHost
