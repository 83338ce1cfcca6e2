#pragma once
// Reading what a stand-in child recorded ("<n>-<type>.bin" per request, "argv-<pid>.txt" per
// launch) and waiting for a child process to go.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Pelqa::PluginTest {

// Payloads the stub recorded for one message type, in arrival order.
std::vector<std::vector<uint8_t>> recorded(const std::filesystem::path& recordDir, int type);
// Pids of the stub's launches, in ascending order.
std::vector<int> launches(const std::filesystem::path& recordDir);
// True when the process is gone (and not a zombie) within the timeout.
bool processGone(int pid, double seconds = 5.0);

} // namespace Pelqa::PluginTest
