// --range-ends: which values inside the ranges make a frame slow. Every value is tried at both
// ends of its range with the others at their defaults; then up to three paths are followed that
// add, round after round, the end that slows the frame most (each later path without the first
// step of the earlier ones); then random combinations of ends. Each
// configuration runs in a child process that first draws one frame of the default values (the
// tables of the size are built then) and is stopped after a limit, so that a combination that
// takes minutes does not hold the search.
//
// --values id=v,id=v: the default values and that choice, with one worker and with the search's
// worker count, without a limit; --out DIR saves the one-worker drawings of both.
//
// --rank cpu compares processor time instead of the clock: on a machine busy with other work the
// clock of a configuration depends on what else ran meanwhile, its processor time much less.

#include "engines/common/bench/BenchChild.h"
#include "engines/common/bench/FilterBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Pelqa::Bench {

namespace {

struct Options {
    FrameSize size{640, 427};
    int workers = 4;
    int frames = 1;
    double limitTimes = 20.0; // a configuration is stopped after this many default frames
    int randomCount = 24;
    int repeat = 2;       // runs per configuration, the shortest counts
    std::string values;
    std::string out;      // --values: where the one-worker drawings go
    bool rankCpu = false; // compare processor time, not the clock
};

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string const option = argv[i];
        char const* value = argv[i + 1];
        if (option == "--size") {
            int w = 0, h = 0;
            if (std::sscanf(value, "%dx%d", &w, &h) == 2 && w > 0 && h > 0)
                o.size = {w, h};
        } else if (option == "--workers") {
            o.workers = std::clamp(std::atoi(value), 1, 16);
        } else if (option == "--frames") {
            o.frames = std::max(1, std::atoi(value));
        } else if (option == "--limit") {
            o.limitTimes = std::max(2.0, std::atof(value));
        } else if (option == "--repeat") {
            o.repeat = std::max(1, std::atoi(value));
        } else if (option == "--random") {
            o.randomCount = std::max(0, std::atoi(value));
        } else if (option == "--values") {
            o.values = value;
        } else if (option == "--out") {
            o.out = value;
        } else if (option == "--rank") {
            o.rankCpu = std::strcmp(value, "cpu") == 0;
        }
    }
    return o;
}

struct Tried {
    ValueChoice choice;
    double ms;
};

class Search {
public:
    Search(char const* self, FilterBenchEngine const& engine, Options const& o)
        : self_(self), engine_(engine), o_(o)
    {
    }

    ChildFigures run(ValueChoice const& choice, int workers, double limitMs, std::string const& outPng = {})
    {
        std::vector<std::string> args{"--child-values", std::to_string(o_.size.width),
                                      std::to_string(o_.size.height), std::to_string(o_.frames),
                                      choiceText(choice)};
        if (!outPng.empty())
            args.push_back(outPng);
        return runChild(self_, args, workers, limitMs);
    }

    std::string describe(ValueChoice const& choice) const
    {
        if (choice.empty())
            return "default values";
        std::string text;
        for (auto const& [id, value] : choice) {
            auto const knob = std::find_if(engine_.knobs.begin(), engine_.knobs.end(),
                                           [id = id](RangeKnob const& k) { return k.id == id; });
            if (!text.empty())
                text += ", ";
            text += (knob != engine_.knobs.end() ? knob->label : std::to_string(id)) + " " +
                    std::to_string(value);
        }
        return text;
    }

    // What the search compares: the clock, or with --rank cpu the processor time.
    double measure(ChildFigures const& f) const { return o_.rankCpu ? f.cpuMs : f.ms; }

    // The frame's figure of a choice with the search's workers, the shortest of `repeat` runs
    // (the other programs on a shared machine only ever add time); a stopped configuration
    // counts as its limit.
    double time(ValueChoice const& choice, ChildFigures* figures = nullptr)
    {
        ChildFigures best;
        for (int r = 0; r < o_.repeat; ++r) {
            ChildFigures const f = run(choice, o_.workers, limitMs());
            if (r == 0 || f.timedOut || (!best.timedOut && f.ms >= 0.0 && measure(f) < measure(best)))
                best = f;
            if (f.timedOut)
                break;
        }
        if (figures)
            *figures = best;
        return best.timedOut ? limitMs() / baseClock_ * base_ : measure(best);
    }

    void print(ValueChoice const& choice, ChildFigures const& f, char const* indent = "  ")
    {
        std::string const what = describe(choice);
        if (f.timedOut)
            std::printf("%s%-58s  > %9.0f ms  > %6.1fx  (stopped)\n", indent, what.c_str(), limitMs(),
                        limitMs() / baseClock_);
        else if (f.ms < 0.0)
            std::printf("%s%-58s  failed\n", indent, what.c_str());
        else
            std::printf("%s%-58s  %11.1f ms  %7.2fx  CPU %9.1f ms\n", indent, what.c_str(), f.ms,
                        measure(f) / base_, f.cpuMs);
        std::fflush(stdout);
    }

    // The limit is on the clock, since that is what a stopped child is measured by.
    double limitMs() const { return std::max(o_.limitTimes * baseClock_, 2000.0); }

    int runSearch()
    {
        ChildFigures baseFigures;
        for (int k = 0; k < std::max(3, o_.repeat); ++k) {
            ChildFigures const f = run({}, o_.workers, 0.0);
            if (f.ms < 0.0)
                return 2;
            if (k == 0 || measure(f) < measure(baseFigures))
                baseFigures = f;
        }
        base_ = measure(baseFigures);
        baseClock_ = baseFigures.ms;
        std::printf("%s, range ends at %dx%d with %d workers, %d timed frame(s) per configuration, %s\n",
                    engine_.filterName, o_.size.width, o_.size.height, o_.workers, o_.frames,
                    loadAverageText().c_str());
        std::printf("(%s relative to the default values; a configuration is stopped after %.0f ms)\n",
                    o_.rankCpu ? "processor times" : "times", limitMs());
        print({}, baseFigures, "");

        std::printf("one value at an end of its range, the others at their defaults:\n");
        std::vector<Tried> tried;
        for (RangeKnob const& knob : engine_.knobs) {
            for (int32_t const end : {knob.low, knob.high}) {
                if (end == knob.def)
                    continue;
                ValueChoice const choice{{knob.id, end}};
                ChildFigures f;
                double const ms = time(choice, &f);
                print(choice, f);
                tried.push_back({choice, ms});
            }
        }

        // A path ends when no end slows the frame by a third more or when it reaches the limit;
        // the next path leaves out the first step of every earlier one, so that one value
        // that is slow on its own does not hide the other slow combinations.
        std::vector<std::pair<int32_t, int32_t>> excluded;
        for (int p = 0; p < 3; ++p) {
            std::printf("path %d: each round adds the end that slows the frame most%s\n", p + 1,
                        excluded.empty() ? "" : (", without " + describe(excluded)).c_str());
            ValueChoice const path = slowestPath(excluded, tried);
            if (path.empty())
                break;
            excluded.push_back(path.front());
        }

        std::printf("random combinations of ends (%d), the slowest five:\n", o_.randomCount);
        std::mt19937 generator(20240611u);
        std::vector<Tried> random;
        std::vector<ChildFigures> randomFigures;
        for (int r = 0; r < o_.randomCount; ++r) {
            ValueChoice choice;
            for (RangeKnob const& knob : engine_.knobs) {
                int const pick = static_cast<int>(generator() % 3u);
                if (pick == 1 && knob.low != knob.def)
                    choice.push_back({knob.id, knob.low});
                else if (pick == 2 && knob.high != knob.def)
                    choice.push_back({knob.id, knob.high});
            }
            ChildFigures f;
            double const ms = time(choice, &f);
            random.push_back({choice, ms});
            randomFigures.push_back(f);
        }
        std::vector<size_t> order(random.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return random[a].ms > random[b].ms; });
        for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i)
            print(random[order[i]].choice, randomFigures[order[i]]);
        for (Tried const& t : random)
            tried.push_back(t);

        auto const slowest = std::max_element(tried.begin(), tried.end(),
                                              [](Tried const& a, Tried const& b) { return a.ms < b.ms; });
        if (slowest != tried.end())
            std::printf("slowest: %s, %.1fx the default values (%s at the end)\n",
                        describe(slowest->choice).c_str(), slowest->ms / base_, loadAverageText().c_str());
        return 0;
    }

    ValueChoice slowestPath(std::vector<std::pair<int32_t, int32_t>> const& excluded, std::vector<Tried>& tried)
    {
        ValueChoice path;
        double pathMs = base_;
        for (int round = 0; round < 8 && pathMs < limitMs() / baseClock_ * base_; ++round) {
            ValueChoice best;
            double bestMs = 0.0;
            ChildFigures bestFigures;
            for (RangeKnob const& knob : engine_.knobs) {
                bool const set = std::any_of(path.begin(), path.end(), [&](auto const& p) { return p.first == knob.id; });
                if (set)
                    continue;
                for (int32_t const end : {knob.low, knob.high}) {
                    bool const left = std::find(excluded.begin(), excluded.end(), std::pair{knob.id, end}) != excluded.end();
                    if (end == knob.def || left)
                        continue;
                    ValueChoice choice = path;
                    choice.push_back({knob.id, end});
                    ChildFigures f;
                    double const ms = time(choice, &f);
                    if (ms > bestMs) {
                        bestMs = ms;
                        best = choice;
                        bestFigures = f;
                    }
                }
            }
            // Only a clear slow-down counts: the clock of a shared machine wanders by a tenth.
            if (best.empty() || bestMs < 1.3 * pathMs)
                break;
            path = best;
            pathMs = bestMs;
            print(path, bestFigures);
            tried.push_back({path, pathMs});
        }
        return path;
    }

    static std::string fileName(ValueChoice const& choice)
    {
        std::string name = choiceText(choice);
        std::replace(name.begin(), name.end(), ',', '_');
        std::replace(name.begin(), name.end(), '=', '-');
        return name + ".png";
    }

    int runValues()
    {
        ValueChoice const choice = parseChoice(o_.values);
        std::printf("%s at %dx%d, %d timed frame(s), %s\n", engine_.filterName, o_.size.width,
                    o_.size.height, o_.frames, loadAverageText().c_str());
        for (int const workers : {1, o_.workers}) {
            // With --out, the one-worker drawings (the same on every run) are saved.
            bool const save = !o_.out.empty() && workers == 1;
            ChildFigures const base = run({}, workers, 0.0, save ? o_.out + "/default.png" : "");
            ChildFigures const f = run(choice, workers, 0.0, save ? o_.out + "/" + fileName(choice) : "");
            base_ = measure(base);
            baseClock_ = base.ms;
            std::printf("%d worker(s):\n", workers);
            print({}, base);
            print(choice, f);
        }
        std::printf("(%s at the end)\n", loadAverageText().c_str());
        return 0;
    }

private:
    char const* self_;
    FilterBenchEngine const& engine_;
    Options o_;
    double base_ = 1.0;      // the default values' figure that the search compares
    double baseClock_ = 1.0; // and their clock time
};

} // namespace

ValueChoice parseChoice(std::string const& text)
{
    ValueChoice choice;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        int id = 0, value = 0;
        if (std::sscanf(item.c_str(), "%d=%d", &id, &value) == 2)
            choice.push_back({id, value});
    }
    return choice;
}

std::string choiceText(ValueChoice const& choice)
{
    std::string text;
    for (auto const& [id, value] : choice) {
        if (!text.empty())
            text += ',';
        text += std::to_string(id);
        text += '=';
        text += std::to_string(value);
    }
    return text.empty() ? "-" : text;
}

int runValuesChild(FilterBenchEngine const& engine, FrameSize size, int frames, ValueChoice const& choice,
                   std::string const& outPng)
{
    if (!engine.prepareValues)
        return 2;
    std::vector<unsigned char> const source = loadBenchFrame(size);
    std::vector<unsigned char> drawn(source.size());
    auto const first = std::chrono::steady_clock::now();
    engine.prepareValues(size, {})(source.data(), drawn.data());
    double const firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    DrawFrame const draw = engine.prepareValues(size, choice);
    printChildReady();
    auto const start = std::chrono::steady_clock::now();
    double const cpuStart = processCpuMs();
    for (int f = 0; f < frames; ++f)
        draw(source.data(), drawn.data());
    double const ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    printChildFigures(ms, (processCpuMs() - cpuStart) / frames, firstMs);
    if (!outPng.empty())
        saveBenchFrame(drawn, size, outPng);
    return 0;
}

int runRangeEnds(int argc, char** argv, FilterBenchEngine const& engine)
{
    if (engine.knobs.empty() || !engine.prepareValues) {
        std::fprintf(stderr, "%s has no range-end search\n", engine.filterName);
        return 2;
    }
    Options const o = parseOptions(argc, argv);
    Search search(argv[0], engine, o);
    return o.values.empty() ? search.runSearch() : search.runValues();
}

} // namespace Pelqa::Bench
