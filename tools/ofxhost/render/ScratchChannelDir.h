#pragma once
// A private directory for the plug-in's channel files while ofx-render runs.
//
// The plug-in leaves its channel's base-name file behind by design, and a run cut short by
// --timeout cannot let the plug-in clean up at all; pointing PELQA_RPC_DIR at a directory of our
// own and removing it afterwards keeps the system's temporary directory clean either way. A
// PELQA_RPC_DIR the user set is respected and left alone.

#include <string>

namespace Pelqa::OfxTestHost {

class ScratchChannelDir {
public:
    // Creates the directory and points PELQA_RPC_DIR at it, unless the user set the variable.
    // Must run before the plug-in is loaded: the removal is registered with atexit so that it
    // runs after the plug-in's own exit-time clean-up.
    static void install();
    // Removes the directory now (for exits that skip the exit handlers).
    static void removeNow();
};

} // namespace Pelqa::OfxTestHost
