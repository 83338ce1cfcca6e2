#pragma once
// The compiled-in Qt resources of the child programs.
//
// The resource data lives in a static library, whose registration object the linker drops
// when nothing refers to it; code that reads a ":/" path calls the matching init first.

namespace Pelqa::Resources {

// Registers ":/presets/..." (the editions' built-in preset files). Cheap after the first call;
// safe from any thread.
void initPresets();

} // namespace Pelqa::Resources
