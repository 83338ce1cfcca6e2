#pragma once
// The harness every edition's filter benchmark runs on: real pictures scaled to 1280x720,
// 1920x1080 and 3840x2160, one worker against all workers, milliseconds per frame by the clock
// and in processor time, speed-up, the first frame, peak memory and the load average, each
// configuration in a child process of the benchmark (the worker count is fixed when the pool
// starts, and each configuration gets its own peak memory that way). --stages adds, per stage,
// the same figures and what the stage would take with all workers on an idle machine (its serial
// processor time plus, per parallel call, the longer of the longest piece and the work spread over
// the workers). --hashes prints one hash per drawing (a drawing is the same with any number of
// workers, and the grain is the same in every process). --range-ends searches the ends of the
// edition's value ranges for the slowest frames (RangeEnds.cpp). An edition brings only its
// presets, its parameter table and the call that draws a frame.

#include "engines/common/params/ParamTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Pelqa::Bench {

struct FrameSize {
    int width;
    int height;
};

// Draws one A, R, G, B frame of the prepared size from src into dst (rows of width * 4 bytes).
using DrawFrame = std::function<void(unsigned char const* src, unsigned char* dst)>;

// A value the range-end search sets: a slider's or an angle's bounds, a checkbox as 0 and 1.
struct RangeKnob {
    int32_t id = 0;
    std::string label;
    int32_t low = 0;
    int32_t high = 0;
    int32_t def = 0;
};

// (id, value) pairs that replace the default values.
using ValueChoice = std::vector<std::pair<int32_t, int32_t>>;

struct FilterBenchEngine {
    char const* filterName = "";     // first word of the heading
    std::vector<char const*> presets; // the looks drawn; the first is the default look
    int presetColumn = 24;           // width of the preset column, the longest name fits
    bool presetOption = false;       // accepts --presets (numbers in `presets`)
    // The drawing of a size with one of `presets`, made once per configuration; empty when the
    // edition has no such preset.
    std::function<DrawFrame(FrameSize size, char const* preset)> prepare;
    // Every built-in look by name, for --looks all (the default look first); empty: only
    // `presets`.
    std::vector<std::string> looks;
    // The values the range-end search varies, and the drawing of the default values with a
    // choice of them; the search is offered when both are set.
    std::vector<RangeKnob> knobs;
    std::function<DrawFrame(FrameSize size, ValueChoice const& choice)> prepareValues;
};

// The sliders, angles and checkboxes of an edition's table.
template <class Block>
std::vector<RangeKnob> rangeKnobs(Params::ParamTable<Block> const& table)
{
    std::vector<RangeKnob> knobs;
    for (auto const& row : table.rows) {
        if (row.flag)
            knobs.push_back({row.id, row.label, 0, 1, row.on ? 1 : 0});
        else if (row.number)
            knobs.push_back({row.id, row.label, row.range.uiMin, row.range.uiMax, static_cast<int32_t>(row.range.def)});
    }
    return knobs;
}

// The table's defaults with the chosen values.
template <class Block>
Block chosenValues(Params::ParamTable<Block> const& table, ValueChoice const& choice)
{
    Block block = Params::tableDefaults(table);
    for (auto const& [id, value] : choice) {
        if (auto const* row = Params::findRow(table, id)) {
            if (row->flag)
                block.*row->flag = value != 0;
            else if (row->number)
                block.*row->number = value;
        }
    }
    return block;
}

// The names of every preset of an edition's list.
template <class PresetList>
std::vector<std::string> presetNames(PresetList const& list)
{
    std::vector<std::string> names;
    for (auto const& preset : list)
        names.push_back(preset.name);
    return names;
}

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
// hashes, or the range-end search). Returns the exit code.
int runFilterBench(int argc, char** argv, FilterBenchEngine const& engine);

// --range-ends and --values (RangeEnds.cpp).
int runRangeEnds(int argc, char** argv, FilterBenchEngine const& engine);
// The child of one range-end configuration: one frame of the default values first (it builds
// the tables of the size), then `frames` timed frames of the choice; with outPng, the drawing
// of the choice is saved there.
int runValuesChild(FilterBenchEngine const& engine, FrameSize size, int frames, ValueChoice const& choice,
                   std::string const& outPng);
// "8=0,12=0" and back.
ValueChoice parseChoice(std::string const& text);
std::string choiceText(ValueChoice const& choice);
// The first test picture, scaled, and a drawing saved as PNG.
std::vector<unsigned char> loadBenchFrame(FrameSize size);
void saveBenchFrame(std::vector<unsigned char> const& frame, FrameSize size, std::string const& path);

} // namespace Pelqa::Bench
