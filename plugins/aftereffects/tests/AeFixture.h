#pragma once
// Test bundles for the After Effects plug-in: a copy of the built plug-in with a chosen child
// program (or none) inside, in a fresh directory that also holds the channel files and what the
// stub child records.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Pelqa::AE::Test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Sets up a stub-child test: the bundle <dir>/GrafelVideoEsquisse.plugin with the stub child
// inside, channel files in the directory ($PELQA_RPC_DIR), the stub's records beside them.
struct StubEnvironment {
    explicit StubEnvironment(const std::string& mode = "ok", bool withChild = true);
    // A file in the directory holding text, for the stub's $PELQA_STUB_* answers.
    std::string writeText(const std::string& name, const std::string& text) const;
    void removeChild() const;

    TempDir dir;
    fs::path record;
    std::string bundle;
};

// Payloads the stub recorded for one message type, in arrival order.
std::vector<std::vector<uint8_t>> recorded(const fs::path& recordDir, int type);
// Pids of the stub's launches.
std::vector<int> launches(const fs::path& recordDir);
// True when the process is gone (and reaped) within the timeout.
bool processGone(int pid, double seconds = 5.0);

} // namespace Pelqa::AE::Test
