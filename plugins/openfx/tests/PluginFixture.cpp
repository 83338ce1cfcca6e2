/*
 * Provides the setup the OpenFX plug-in tests run in. It makes a temporary directory removed on
 * destruction, a copy of the built bundle holding a chosen child program, and environment
 * variables pointing the plug-in and stub child at that directory. It also reads back what the
 * stub child leaves in its record directory. processGone polls until a process no longer exists,
 * for tests that check clean-up.
 */
#include "plugins/openfx/tests/PluginFixture.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

namespace Pelqa::OFX::Test {

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "pelqa-ofx-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is
    // passed and then kept as the path.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failing removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string makeBundle(const fs::path& dir, const std::string& child)
{
    const fs::path bundle = dir / "GrafelVideoArtistic.ofx.bundle";
    fs::create_directories(bundle / "Contents/Linux-x86-64");
    // This copy uses the default options, so it throws if dir already holds the bundle's library;
    // installChild overwrites instead, so a child can be added or replaced later.
    fs::copy_file(fs::path(builtBundlePath()) / "Contents/Linux-x86-64/GrafelVideoArtistic.ofx",
                  bundle / "Contents/Linux-x86-64/GrafelVideoArtistic.ofx");
    if (!child.empty())
        installChild(bundle.string(), child);
    return bundle.string();
}

void installChild(const std::string& bundle, const std::string& child)
{
    const fs::path resources = fs::path(bundle) / "Contents/Resources";
    fs::create_directories(resources);
    fs::copy_file(child, resources / "GrafelVideoArtisticMain", fs::copy_options::overwrite_existing);
}

std::string stubChildPath()
{
    return PELQA_STUB_CHILD;
}

std::string builtBundlePath()
{
    return PELQA_OFX_BUNDLE;
}

StubEnvironment::StubEnvironment(const std::string& mode)
{
    // The record directory lives inside the temporary directory and goes with it.
    record = dir.path() / "record";
    fs::create_directories(record);
    set("PELQA_RPC_DIR", dir.path().string());
    set("XDG_DATA_HOME", dir.path().string()); // the plug-in's log files
    set("PELQA_STUB_RECORD", record.string());
    set("PELQA_STUB_MODE", mode);
}

void StubEnvironment::set(const std::string& name, const std::string& value)
{
    // Each ScopedEnv stays in vars_ for the lifetime of this object; setting a name again adds a
    // second entry rather than replacing the first.
    vars_.push_back(std::make_unique<Pelqa::Testing::ScopedEnv>(name, value));
}

std::vector<std::vector<uint8_t>> recorded(const fs::path& recordDir, int type)
{
    std::map<int, fs::path> files;
    const std::string suffix = "-" + std::to_string(type) + ".bin";
    for (const auto& e : fs::directory_iterator(recordDir)) {
        const std::string name = e.path().filename().string();
        // Matches names of the form n-type.bin: for type 5 the suffix is -5.bin, so 12-5.bin
        // matches and 12-15.bin does not. std::stoi reads the leading n, and the map orders
        // payloads by it numerically, so 9 comes before 10. A repeated n keeps only one file.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.emplace(std::stoi(name), e.path());
    }
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [n, path] : files) {
        std::ifstream in(path, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

std::vector<int> launches(const fs::path& recordDir)
{
    std::vector<int> pids;
    for (const auto& e : fs::directory_iterator(recordDir)) {
        const std::string name = e.path().filename().string();
        // A name starting with argv- carries the child's pid after those five characters; the pids
        // come back sorted ascending.
        if (name.rfind("argv-", 0) == 0)
            pids.push_back(std::stoi(name.substr(5)));
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

bool processGone(int pid, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Signal 0 only probes; ESRCH means no such process, while any other failure, such as
        // EPERM, keeps the loop waiting.
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        // A zombie still answers kill(); it is gone for our purpose only once reaped.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // Polls every 10 ms until the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace Pelqa::OFX::Test
