#pragma once
// Render nodes and test machines have no screen: without one, Qt's default platform would make
// the child fail at start-up, so the child then uses the offscreen platform.

namespace Pelqa::Child {

// True when Qt would find no display: neither DISPLAY nor WAYLAND_DISPLAY is set (or they are
// empty) and the user has not chosen a platform with QT_QPA_PLATFORM.
bool needsOffscreenPlatform(const char* qpaPlatform, const char* display, const char* wayland);

// Sets QT_QPA_PLATFORM=offscreen for this process when needsOffscreenPlatform says so. Call
// before the application object is created.
void chooseQtPlatform();

} // namespace Pelqa::Child
