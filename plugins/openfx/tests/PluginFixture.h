#pragma once
// Test bundles: a copy of the built plug-in with a chosen child program (or none) inside, in a
// fresh directory that also holds the channel files and what the stub child records.

#include "channel/tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Pelqa::OFX::Test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// <dir>/GrafelVideoArtistic.ofx.bundle with the built plug-in and, unless child is empty, that
// program as Contents/Resources/GrafelVideoArtisticMain.
std::string makeBundle(const fs::path& dir, const std::string& child);
void installChild(const std::string& bundle, const std::string& child);

// The stub child program and the real bundle built beside these tests.
std::string stubChildPath();
std::string builtBundlePath();

// Sets up a directory for a stub-child test: channel files go there ($PELQA_RPC_DIR), the stub
// records there ($PELQA_STUB_RECORD).
// Every variable it sets is restored when it goes.
struct StubEnvironment {
    explicit StubEnvironment(const std::string& mode = "ok");
    // Sets one more variable for the environment's lifetime.
    void set(const std::string& name, const std::string& value);
    TempDir dir;
    fs::path record;

private:
    std::vector<std::unique_ptr<Pelqa::Testing::ScopedEnv>> vars_;
};

// Payloads the stub recorded for one message type, in arrival order.
std::vector<std::vector<uint8_t>> recorded(const fs::path& recordDir, int type);
// Pids of the stub's launches (one "argv-<pid>.txt" each).
std::vector<int> launches(const fs::path& recordDir);
// True when the process is gone (and not a zombie) within the timeout.
bool processGone(int pid, double seconds = 5.0);

} // namespace Pelqa::OFX::Test
