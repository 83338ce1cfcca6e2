#pragma once
// Test bundles for the After Effects plug-in: a copy of the built plug-in with the stub child (or
// none) inside, in a fresh directory that also holds the channel files and what the stub child
// records.

#include "plugins/testsupport/StubEnvironment.h"
#include "plugins/testsupport/StubRecords.h"
#include "plugins/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Pelqa::AE::Test {

namespace fs = std::filesystem;

using Pelqa::PluginTest::launches;
using Pelqa::PluginTest::processGone;
using Pelqa::PluginTest::recorded;
using Pelqa::PluginTest::TempDir;

// The stub-child environment with the bundle <dir>/<under>/GrafelVideoEsquisse.plugin, the stub
// child inside unless withChild is false.
struct StubEnvironment : Pelqa::PluginTest::StubEnvironment {
    explicit StubEnvironment(const std::string& mode = "ok", bool withChild = true, const std::string& under = "");
    void removeChild() const;
    // Puts these bytes into the bundle as its child program.
    void replaceChild(const std::vector<unsigned char>& program) const;
    // The bundle's library folder, where a packaged child's run path points.
    fs::path libraries() const { return fs::path(bundle) / "Contents/Libraries"; }

    std::string bundle;
};

} // namespace Pelqa::AE::Test
