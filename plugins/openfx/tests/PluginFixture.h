#pragma once
// Test bundles for the OpenFX plug-in: a copy of the built plug-in with a chosen child program
// (or none) inside, in a fresh directory that also holds the channel files and what the stub
// child records.

#include "plugins/testsupport/StubEnvironment.h"
#include "plugins/testsupport/StubRecords.h"
#include "plugins/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace Pelqa::OFX::Test {

namespace fs = std::filesystem;

using Pelqa::PluginTest::launches;
using Pelqa::PluginTest::processGone;
using Pelqa::PluginTest::recorded;
using Pelqa::PluginTest::StubEnvironment;
using Pelqa::PluginTest::TempDir;

// <dir>/GrafelVideoArtistic.ofx.bundle with the built plug-in and, unless child is empty, that
// program as Contents/Resources/GrafelVideoArtisticMain.
std::string makeBundle(const fs::path& dir, const std::string& child);
void installChild(const std::string& bundle, const std::string& child);

// The stub child program and the real bundle built beside these tests.
std::string stubChildPath();
std::string builtBundlePath();

} // namespace Pelqa::OFX::Test
