#include "engines/common/bench/FilterBench.h"

#include "engines/common/ParallelMeter.h"
#include "engines/common/bench/BenchChild.h"
#include "engines/common/pool/JobsPool.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace Pelqa::Bench {

namespace {

char const* const kPictures[] = {"coffee.png", "chelsea.png", "astronaut.png"};

// A, R, G, B rows of the picture scaled to the size.
std::vector<unsigned char> loadFrame(char const* file, FrameSize size)
{
    QImage image(QString::fromUtf8(PELQA_TESTDATA_DIR "/") + QString::fromUtf8(file));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", file);
        std::exit(2);
    }
    image = image.scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    std::vector<unsigned char> frame(static_cast<size_t>(size.width) * size.height * 4);
    for (int y = 0; y < size.height; ++y) {
        QRgb const* row = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        unsigned char* out = frame.data() + static_cast<size_t>(y) * size.width * 4;
        for (int x = 0; x < size.width; ++x) {
            out[4 * x] = static_cast<unsigned char>(qAlpha(row[x]));
            out[4 * x + 1] = static_cast<unsigned char>(qRed(row[x]));
            out[4 * x + 2] = static_cast<unsigned char>(qGreen(row[x]));
            out[4 * x + 3] = static_cast<unsigned char>(qBlue(row[x]));
        }
    }
    return frame;
}

void savePng(std::vector<unsigned char> const& frame, FrameSize size, std::string const& path)
{
    QImage image(size.width, size.height, QImage::Format_ARGB32);
    for (int y = 0; y < size.height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        unsigned char const* in = frame.data() + static_cast<size_t>(y) * size.width * 4;
        for (int x = 0; x < size.width; ++x)
            row[x] = qRgba(in[4 * x + 1], in[4 * x + 2], in[4 * x + 3], in[4 * x]);
    }
    image.save(QString::fromStdString(path));
}

// Per stage, summed over the timed frames (nanoseconds); in the configuration's process.
struct StageSums {
    std::string label;
    double wall = 0.0, serial = 0.0, work = 0.0, bound = 0.0;
};
std::vector<StageSums> g_stageSums;
bool g_stagesCounted = false;

// The stage-cost sink: frames are drawn on this program's thread, one at a time.
void addStageCosts(char const*, std::span<StageCost const> stages)
{
    if (!g_stagesCounted)
        return;
    if (g_stageSums.empty())
        for (StageCost const& s : stages)
            g_stageSums.push_back({s.label});
    for (std::size_t i = 0; i < stages.size() && i < g_stageSums.size(); ++i) {
        g_stageSums[i].wall += double(stages[i].wallNs);
        g_stageSums[i].serial += double(stages[i].serialNs);
        g_stageSums[i].work += double(stages[i].workNs);
        g_stageSums[i].bound += double(stages[i].boundNs);
    }
}

// A preset name as part of a file name: letters and digits, the rest as '_'.
std::string fileNamePart(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// One configuration, in this process: prints "ms-per-frame cpu-ms-per-frame peak-kB first-frame-ms",
// then with `stages` one line per stage: "stage label wall serial work bound" in ms per frame.
int runConfiguration(FilterBenchEngine const& engine, FrameSize size, std::string const& preset,
                     int frames, std::string const& outDir, bool stages)
{
    if (stages) {
        setParallelMetering(true);
        setStageCostSink(addStageCosts);
    }
    DrawFrame const draw = engine.prepare(size, preset.c_str());
    if (!draw) {
        std::fprintf(stderr, "no preset %s\n", preset.c_str());
        return 2;
    }
    int const pictures = static_cast<int>(std::size(kPictures));
    std::vector<std::vector<unsigned char>> sources;
    for (int i = 0; i < std::min(frames, pictures); ++i)
        sources.push_back(loadFrame(kPictures[i], size));
    std::vector<unsigned char> drawn(sources.front().size());

    // One frame first, timed apart: it builds the process-wide tables (noise, seed order) that
    // every later frame of this size reuses, and maps the planes the later frames find cached.
    auto const first = std::chrono::steady_clock::now();
    draw(sources[0].data(), drawn.data());
    double const firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    g_stagesCounted = true;
    auto const start = std::chrono::steady_clock::now();
    double const cpuStart = processCpuMs();
    for (int f = 0; f < frames; ++f) {
        auto const& source = sources[f % sources.size()];
        draw(source.data(), drawn.data());
        if (!outDir.empty() && f < pictures)
            savePng(drawn, size,
                    outDir + "/" + std::to_string(size.height) + "p-" + fileNamePart(preset) + "-" +
                        kPictures[f]);
    }
    double const ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    printChildFigures(ms, (processCpuMs() - cpuStart) / frames, firstMs);
    for (StageSums const& st : g_stageSums)
        std::printf("stage %s %.3f %.3f %.3f %.3f\n", st.label.c_str(), st.wall / 1.0e6 / frames,
                    st.serial / 1.0e6 / frames, st.work / 1.0e6 / frames, st.bound / 1.0e6 / frames);
    return 0;
}

uint64_t fnv1a(std::vector<unsigned char> const& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char const b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// One line per size, preset and picture, with the workers the machine has: a drawing does not
// depend on them, nor on the process (the grain is the same in every one).
int printHashes(FilterBenchEngine const& engine, std::vector<std::string> const& looks,
                std::vector<FrameSize> const& sizes, int column)
{
    for (FrameSize const size : sizes) {
        for (std::string const& look : looks) {
            DrawFrame const draw = engine.prepare(size, look.c_str());
            if (!draw)
                return 2;
            for (char const* picture : kPictures) {
                std::vector<unsigned char> const source = loadFrame(picture, size);
                std::vector<unsigned char> drawn(source.size());
                draw(source.data(), drawn.data());
                std::printf("%4dx%-5d %-*s %-14s %016llx\n", size.width, size.height, column,
                            look.c_str(), picture,
                            static_cast<unsigned long long>(fnv1a(drawn)));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}

// One stage of a configuration, ms per frame: the clock, the processor time outside parallel
// pieces, the processor time of the pieces, and the least time the pieces could take with the
// workers the configuration had.
struct StageFigures {
    std::string label;
    double wall = 0.0, serial = 0.0, work = 0.0, bound = 0.0;
    double cpu() const { return serial + work; }
    // What the stage takes with nothing else on the machine, workers given.
    double alone() const { return serial + bound; }
};

struct Result {
    ChildFigures figures;
    std::vector<StageFigures> stages;
};

// Runs one configuration in a child process with the given worker count.
Result runConfigurationChild(char const* self, FrameSize size, std::string const& preset, int frames,
                             int workers, std::string const& outDir, bool stages)
{
    Result result;
    result.figures = runChild(self,
                              {"--child", std::to_string(size.width), std::to_string(size.height), preset,
                               std::to_string(frames), outDir.empty() ? "-" : outDir, stages ? "stages" : "-"},
                              workers);
    if (result.figures.ms < 0.0)
        std::fprintf(stderr, "configuration failed: %dx%d %s workers %d\n", size.width, size.height,
                     preset.c_str(), workers);
    std::istringstream lines(result.figures.text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag;
        StageFigures st;
        if (words >> tag >> st.label >> st.wall >> st.serial >> st.work >> st.bound && tag == "stage")
            result.stages.push_back(st);
    }
    return result;
}

// Per stage of one size and look: one worker against all, in processor time as well as by the
// clock, and what each stage would take with all workers alone on the machine.
void printStages(Result const& one, Result const& many)
{
    if (one.stages.size() != many.stages.size() || one.stages.empty())
        return;
    std::printf("    %-10s %9s %9s %9s %9s %9s %9s %9s\n", "stage", "ms (1)", "CPU (1)", "ms (all)",
                "CPU (all)", "serial", "alone", "speed-up");
    StageFigures total1{"total"}, totalN{"total"};
    auto row = [](StageFigures const& a, StageFigures const& b) {
        double const alone = b.alone();
        std::printf("    %-10s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.2f\n", a.label.c_str(), a.wall, a.cpu(),
                    b.wall, b.cpu(), b.serial, alone, alone > 0.0 ? a.cpu() / alone : 0.0);
    };
    for (std::size_t i = 0; i < one.stages.size(); ++i) {
        row(one.stages[i], many.stages[i]);
        for (auto [sum, st] : {std::pair{&total1, &one.stages[i]}, std::pair{&totalN, &many.stages[i]}}) {
            sum->wall += st->wall;
            sum->serial += st->serial;
            sum->work += st->work;
            sum->bound += st->bound;
        }
    }
    row(total1, totalN);
}

} // namespace

void saveBenchFrame(std::vector<unsigned char> const& frame, FrameSize size, std::string const& path)
{
    savePng(frame, size, path);
}

std::vector<unsigned char> loadBenchFrame(FrameSize size)
{
    return loadFrame(kPictures[0], size);
}

int runFilterBench(int argc, char** argv, FilterBenchEngine const& engine)
{
    if (argc == 8 && std::strcmp(argv[1], "--child") == 0) {
        std::string const out = std::strcmp(argv[6], "-") == 0 ? std::string() : argv[6];
        return runConfiguration(engine, {std::atoi(argv[2]), std::atoi(argv[3])}, argv[4],
                                std::max(1, std::atoi(argv[5])), out, std::strcmp(argv[7], "stages") == 0);
    }
    if ((argc == 6 || argc == 7) && std::strcmp(argv[1], "--child-values") == 0)
        return runValuesChild(engine, {std::atoi(argv[2]), std::atoi(argv[3])},
                              std::max(1, std::atoi(argv[4])), parseChoice(argv[5]),
                              argc == 7 ? argv[6] : "");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--range-ends") == 0 || std::strcmp(argv[i], "--values") == 0)
            return runRangeEnds(argc, argv, engine);

    int frames = 3;
    std::vector<FrameSize> sizes = {{1280, 720}, {1920, 1080}, {3840, 2160}};
    std::string outDir;
    bool hashes = false;
    bool stages = false;
    std::vector<std::string> looks(engine.presets.begin(), engine.presets.end());
    for (int i = 1; i < argc; i += 2) {
        std::string const option = argv[i];
        if (option == "--hashes" || option == "--stages") {
            (option == "--hashes" ? hashes : stages) = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (option == "--frames") {
            frames = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--presets" && engine.presetOption) {
            looks.clear();
            std::string const list = argv[i + 1];
            for (std::size_t p = 0; p < engine.presets.size(); ++p)
                if (list.find(static_cast<char>('0' + p)) != std::string::npos)
                    looks.push_back(engine.presets[p]);
        } else if (option == "--looks" && std::strcmp(argv[i + 1], "all") == 0 && !engine.looks.empty()) {
            looks = engine.looks;
        } else if (option == "--out") {
            outDir = argv[i + 1];
        } else if (option == "--sizes") {
            sizes.clear();
            std::string list = argv[i + 1];
            for (char const* h : {"720", "1080", "2160"})
                if (list.find(h) != std::string::npos)
                    sizes.push_back(std::strcmp(h, "720") == 0    ? FrameSize{1280, 720}
                                    : std::strcmp(h, "1080") == 0 ? FrameSize{1920, 1080}
                                                                  : FrameSize{3840, 2160});
        }
    }
    int column = engine.presetColumn;
    for (std::string const& look : looks)
        column = std::max(column, static_cast<int>(look.size()));
    if (hashes)
        return printHashes(engine, looks, sizes, column);
    // The pool's own count: PELQA_WORKERS, or the CPUs this process may use.
    int const all = JobsPool::maxWorkers();

    std::printf("%s, %d frame(s) per configuration, all workers = %d\n", engine.filterName, frames, all);
    // CPU ms: the processor time of all threads per frame; on a machine shared with other work it
    // shows the cost of a frame better than the clock does. first ms: the first frame of a fresh
    // process, with all workers. load: the machine's one-minute load average after the row.
    std::printf("%-11s %-*s %11s %9s %8s %10s %12s %9s %11s %13s %6s\n", "size", column, "preset",
                "1 worker ms", "all ms", "speed-up", "CPU ms (1)", "CPU ms (all)", "first ms", "peak MB (1)",
                "peak MB (all)", "load");
    for (FrameSize const size : sizes) {
        for (std::string const& look : looks) {
            Result const one = runConfigurationChild(argv[0], size, look, frames, 1, outDir, stages);
            Result const many = runConfigurationChild(argv[0], size, look, frames, all, std::string(), stages);
            double const speedUp = many.figures.ms > 0 ? one.figures.ms / many.figures.ms : 0.0;
            double load = 0.0;
            getloadavg(&load, 1);
            std::printf("%4dx%-6d %-*s %11.1f %9.1f %8.2f %10.1f %12.1f %9.1f %11.1f %13.1f %6.1f\n", size.width,
                        size.height, column, look.c_str(), one.figures.ms, many.figures.ms, speedUp,
                        one.figures.cpuMs, many.figures.cpuMs, many.figures.firstMs, one.figures.peakKb / 1024.0,
                        many.figures.peakKb / 1024.0, load);
            if (stages)
                printStages(one, many);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace Pelqa::Bench
