#pragma once
// What a plug-in tells the master side of the channel about itself when it connects.

#include <string>

namespace Pelqa::VRPC {

struct MasterConstants {
    // Shown in logs and messages, e.g. "PELQA Grafel Video Artistic".
    const char* displayName;
    // Full path of the child program to start; computed when the child is started, so that a
    // plug-in finds it beside its own module wherever the host loaded that from.
    std::string (*childExecutable)();
};

} // namespace Pelqa::VRPC
