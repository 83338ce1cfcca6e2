#pragma once
// What a plug-in tells the master side of the channel about itself. Each plug-in (and each
// test program that links the master library) defines masterConstants() once.

#include <string>

namespace Pelqa::VRPC {

struct MasterConstants {
    // Shown in logs and messages, e.g. "PELQA Grafel Video Artistic".
    const char* displayName;
    // Full path of the child program to start; computed when the child is started.
    std::string (*childExecutable)();
};

const MasterConstants& masterConstants();

} // namespace Pelqa::VRPC
