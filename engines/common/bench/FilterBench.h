#pragma once
// The harness every edition's filter benchmark runs on: real pictures scaled to 1280x720,
// 1920x1080 and 3840x2160, one worker against all workers, milliseconds per frame by the clock
// and in processor time, speed-up, the first frame, peak memory and the load average, each
// configuration in a child process of the benchmark (the worker count is fixed when the pool
// starts, and each configuration gets its own peak memory that way). --stages adds, per stage,
// the same figures and what the stage would take with all workers on an idle machine (its serial
// processor time plus, per parallel call, the longer of the longest piece and the work spread over
// the workers). --hashes prints one hash per drawing with one worker (the grain is the same in
// every process). An edition brings only its presets and the call that draws a frame.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Pelqa::Bench {

struct FrameSize {
    int width;
    int height;
};

// Draws one A, R, G, B frame of the prepared size from src into dst (rows of width * 4 bytes).
using DrawFrame = std::function<void(unsigned char const* src, unsigned char* dst)>;

struct FilterBenchEngine {
    char const* filterName = "";     // first word of the heading
    std::vector<char const*> presets; // the looks drawn; the first is the default look
    int presetColumn = 24;           // width of the preset column, the longest name fits
    bool presetOption = false;       // accepts --presets (numbers in `presets`)
    // The drawing of a size with one of `presets`, made once per configuration; empty when the
    // edition has no such preset.
    std::function<DrawFrame(FrameSize size, char const* preset)> prepare;
};

// The variant for size class `cls` of the preset named `name` in an edition's preset list, or
// null; "Default" names the first preset of the list.
template <class PresetList>
auto presetVariant(PresetList const& list, std::string const& name, int cls)
    -> decltype(&list.front().variants[0])
{
    for (auto const& preset : list)
        if (preset.name == name || (name == "Default" && &preset == &list.front()))
            return &preset.variants[static_cast<std::size_t>(cls)];
    return nullptr;
}

// The whole program: parses the options, runs the configurations and prints the table (or the
// hashes). Returns the exit code.
int runFilterBench(int argc, char** argv, FilterBenchEngine const& engine);

} // namespace Pelqa::Bench
