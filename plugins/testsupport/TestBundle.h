#pragma once
// Test bundles: a copy of a built plug-in with a chosen child program (or none) inside, so that
// a test can swap the child or take it away without touching the build's own bundle.

#include <filesystem>
#include <string>

namespace Pelqa::PluginTest {

// Where a plug-in's pieces sit inside its bundle.
struct BundleLayout {
    std::filesystem::path built; // the bundle the build made
    std::string name;            // the bundle folder's name
    std::string library;         // the shared object under Contents/Linux-x86-64
    std::string child;           // the child program under Contents/Resources
};

// <dir>/<name> with the built plug-in and, unless child is empty, that program as its child.
std::string makeBundle(const BundleLayout& layout, const std::filesystem::path& dir, const std::string& child);
// Puts child into the bundle as its child program, over any that is there.
void installChild(const BundleLayout& layout, const std::string& bundle, const std::string& child);
// The child program's place inside the bundle.
std::filesystem::path bundledChild(const BundleLayout& layout, const std::string& bundle);

} // namespace Pelqa::PluginTest
