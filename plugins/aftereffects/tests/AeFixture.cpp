#include "plugins/aftereffects/tests/AeFixture.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

namespace Pelqa::AE::Test {

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "pelqa-ae-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

StubEnvironment::StubEnvironment(const std::string& mode, bool withChild)
{
    record = dir.path() / "record";
    fs::create_directories(record);
    const fs::path b = dir.path() / "GrafelVideoEsquisse.plugin";
    fs::create_directories(b / "Contents/Linux-x86-64");
    fs::copy_file(fs::path(PELQA_AE_BUNDLE) / "Contents/Linux-x86-64/GrafelVideoEsquisse.so",
                  b / "Contents/Linux-x86-64/GrafelVideoEsquisse.so");
    if (withChild) {
        fs::create_directories(b / "Contents/Resources");
        fs::copy_file(PELQA_AE_STUB_CHILD, b / "Contents/Resources/GrafelVideoEsquisseMain");
    }
    bundle = b.string();
    setenv("PELQA_RPC_DIR", dir.path().c_str(), 1);
    setenv("PELQA_STUB_RECORD", record.c_str(), 1);
    setenv("PELQA_STUB_MODE", mode.c_str(), 1);
    // The master's log files go into the test's directory, not the user's.
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
}

std::string StubEnvironment::writeText(const std::string& name, const std::string& text) const
{
    const fs::path p = dir.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

void StubEnvironment::removeChild() const
{
    fs::remove(fs::path(bundle) / "Contents/Resources/GrafelVideoEsquisseMain");
}

std::vector<std::vector<uint8_t>> recorded(const fs::path& recordDir, int type)
{
    std::map<int, fs::path> files;
    // Built by appending: GCC 12 warns falsely about "-" + std::string.
    std::string suffix = "-";
    suffix += std::to_string(type);
    suffix += ".bin";
    for (const auto& e : fs::directory_iterator(recordDir)) {
        const std::string name = e.path().filename().string();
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
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace Pelqa::AE::Test
