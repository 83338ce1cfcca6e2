#include "plugins/testsupport/StubRecords.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

namespace Pelqa::PluginTest {

namespace fs = std::filesystem;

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
        // A zombie still answers kill(); it is gone for our purpose only once reaped.
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace Pelqa::PluginTest
