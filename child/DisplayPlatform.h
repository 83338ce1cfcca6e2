#pragma once
// Render nodes, ssh sessions and test machines often have no usable screen: DISPLAY may be unset,
// or name an X server that is long gone, or WAYLAND_DISPLAY may name a compositor that is not
// running. Qt aborts the process when its platform cannot start, so the child looks first and
// draws offscreen when there is nothing to show windows on.

#include <string>

namespace Pelqa::Child {

// Exit status of a child whose display platform failed to start even so (the plug-in reports it).
constexpr int kExitNoPlatform = 3;

// Whether an X server answers at this DISPLAY value (waits at most a few seconds).
bool x11DisplayReachable(const char* display);
// Whether a compositor listens at this WAYLAND_DISPLAY value (a name in runtimeDir, or a path).
bool waylandDisplayReachable(const char* wayland, const char* runtimeDir);

// True when Qt would find no display: the user has not chosen a platform with QT_QPA_PLATFORM
// and neither display the environment names can be reached.
bool needsOffscreenPlatform(const char* qpaPlatform, bool x11Reachable, bool waylandReachable);

// Sets QT_QPA_PLATFORM=offscreen for this process when needsOffscreenPlatform says so, and turns
// the X11 platform's OpenGL integration off unless the user chose one (QT_XCB_GL_INTEGRATION):
// nothing here draws with OpenGL, and the integration would load the machine's graphics driver
// (and what that needs) into the program as it starts. Call before the application object is
// created. Returns a line for the log saying why it draws offscreen, or "".
std::string chooseQtPlatform();

// While alive, an abort (how Qt ends a process whose platform cannot start) ends the process
// with kExitNoPlatform and a line on standard error instead of a core dump.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

} // namespace Pelqa::Child
