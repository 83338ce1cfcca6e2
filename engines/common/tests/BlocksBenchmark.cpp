// Times each engine block on a 1920 x 1080 plane with one worker and with all of them.
// Without arguments it runs itself twice (PELQA_WORKERS=1, then the default count) and prints
// milliseconds and the speed-up; with --run it prints "<block> <ms>" lines for one count.

#include "engines/common/BoxMean.h"
#include "engines/common/ColourMath.h"
#include "engines/common/FilterTranscate.h"
#include "engines/common/Gradients.h"
#include "engines/common/GuidedFilters.h"
#include "engines/common/NoiseTable.h"
#include "engines/common/NoiseTableTesting.h"
#include "engines/common/Parallel.h"
#include "engines/common/PostProcess.h"
#include "engines/common/Rescale.h"
#include "engines/common/pool/WorkerCount.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// environ is declared here because runChild copies the parent's environment from it to build the
// child's envp.
extern char** environ;

namespace {

using namespace Pelqa;

// Full HD plane shared by every block; N is its pixel count, computed in size_t so that the 3 * N
// and 4 * N buffer sizes stay in range.
constexpr int W = 1920, H = 1080;
constexpr std::size_t N = std::size_t(W) * H;

// Best of a few runs: the figure least disturbed by other processes on the machine.
double bestMs(std::function<void()> const& fn, int reps = 5)
{
    // Starting at 1e300 lets the first run always replace it; with reps of 0 the function returns
    // 1e300.
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        auto const t0 = std::chrono::steady_clock::now();
        fn();
        std::chrono::duration<double, std::milli> const d = std::chrono::steady_clock::now() - t0;
        best = std::min(best, d.count());
    }
    return best;
}

// The fixed seed makes every call with the same n and hi return the same values, so both child
// runs time identical inputs.
std::vector<float> randomFloats(std::size_t n, float hi)
{
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> dist(0.0f, hi);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(gen);
    return v;
}

int runBlocks()
{
    initWorkerCount();
    // The noise seed is fixed and the table is grown to 3 * N before any timing, so no timed run
    // pays for growing it.
    NoiseTableTestAccess::fixSeed(1);
    NoiseTable::instance().grow(3 * N); // grown once per size, not per frame

    // frame is an A, R, G, B input with stride 4 * W, filled with a slow diagonal ramp plus small
    // noise per channel.
    std::vector<unsigned char> frame(4 * N), drawn(4 * N);
    std::mt19937 gen(2);
    // Smooth-ish content so that the colour gate passes a realistic share of neighbours.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c)
                frame[4 * (std::size_t(y) * W + x) + c] =
                    static_cast<unsigned char>((x / 7 + y / 5 + 40 * c + int(gen() % 9)) & 0xFF);
    // drawn gets random bytes; it is copied into a fresh destination inside the PostProcessFrame
    // body, so each of the five runs starts from the same content.
    for (auto& b : drawn)
        b = static_cast<unsigned char>(gen() & 0xFF);

    auto const plane = randomFloats(N, 255.0f);
    auto const rgb = randomFloats(3 * N, 1.0f);
    // Outputs and scratch are sized once, outside the timings; big, img and s3 hold three floats
    // per pixel and iscratch three ints, as FilterTranscate's scratch.
    std::vector<float> a(N), b(N), c(N), d(N), e(N), out(N), big(3 * N), img(3 * N), s3(3 * N);
    std::vector<int> iscratch(3 * N);

    std::vector<std::pair<std::string, double>> rows;
    // add stores each block's best-of-5 time in call order; parse and main later pair the two
    // children's rows by that order.
    auto add = [&](char const* name, std::function<void()> const& fn) {
        rows.emplace_back(name, bestMs(fn));
    };
    add("FilterTranscate r4 t40", [&] {
        FilterTranscate(4, 40, W, H, 1.0f, frame.data(), 4 * W, big.data(), iscratch.data());
    });
    add("MakeGrads 0.85", [&] {
        MakeGrads(0.85f, W, H, plane.data(), a.data(), b.data(), c.data(), d.data(), e.data());
    });
    add("BoxMean r10", [&] { BoxMean(10, W, H, plane.data(), out.data()); });
    // FastSmartBluring gets img as both input and output, so img is refilled from rgb in every
    // repetition; without this each repetition would blur the previous result, and the copy is
    // part of the measured time.
    add("FastSmartBluring r4", [&] {
        img = rgb;
        FastSmartBluring(W, H, 4, 0.05f, img.data(), img.data(), s3.data(), a.data(), b.data(),
                         c.data(), d.data());
    });
    // The mono blur likewise refills e from plane before each repetition.
    add("FastSmartBluringMono r8", [&] {
        std::copy(plane.begin(), plane.end(), e.begin());
        FastSmartBluringMono(W, H, 8, 0.05f, e.data(), out.data(), a.data(), b.data(), c.data());
    });
    add("RgbToLightness", [&] {
        // Lightness is computed per pixel over ranges split across the pool; each rgb triple is
        // passed last to first, so its floats are taken as B, G, R.
        forEachPixelRange(N, [&](uint32_t from, uint32_t to) {
            for (uint32_t i = from; i < to; ++i)
                out[i] = RgbToLightness(rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i]);
        });
    });
    // All four rescale rows call rescaleBicubic and differ only in target size; the method named
    // in each label is not checked here.
    add("rescale<3> bicubic 1000x600", [&] {
        DataStorage::rescaleBicubic<float, 3>(big.data(), 1000, 600, rgb.data(), W, H, nullptr,
                                              false, -1);
    });
    add("rescale<3> boxed 960x540", [&] {
        DataStorage::rescaleBicubic<float, 3>(big.data(), 960, 540, rgb.data(), W, H, nullptr,
                                              false, -1);
    });
    add("rescale<3> summing 700x400", [&] {
        DataStorage::rescaleBicubic<float, 3>(big.data(), 700, 400, rgb.data(), W, H, nullptr,
                                              false, -1);
    });
    add("rescale<1> bicubic 1200x675", [&] {
        DataStorage::rescaleBicubic<float, 1>(out.data(), 1200, 675, plane.data(), W, H, nullptr,
                                              false, -1);
    });
    add("PostProcessFrame blur 8 noise 4", [&] {
        std::vector<unsigned char> dst = drawn;
        PostProcessFrame({W, H}, frame.data(), 4 * W, dst.data(), 4 * W, {8.0f, 0.05f, 4.0f, 0.1f});
    });

    // One "name<TAB>ms" line per block, then a "#workers" line; parse splits each line at the tab.
    for (auto const& [name, ms] : rows)
        std::printf("%s\t%.3f\n", name.c_str(), ms);
    std::printf("#workers\t%u\n", workerCount());
    return 0;
}

// Runs this program with --run and the given PELQA_WORKERS (empty: unset); returns its output.
std::string runChild(char const* workers)
{
    // The child's environment is the parent's without any PELQA_WORKERS entry, plus the given
    // value unless it is empty, so "" leaves the variable unset.
    std::vector<std::string> env;
    for (char** p = environ; *p; ++p)
        if (std::strncmp(*p, "PELQA_WORKERS=", 14) != 0)
            env.emplace_back(*p);
    if (*workers)
        env.push_back(std::string("PELQA_WORKERS=") + workers);
    // envp points into the strings held by env, so env must stay alive until posix_spawn has
    // returned.
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // The pipe carries the child's stdout back; if it cannot be made an empty string is returned,
    // which main reports as failed runs.
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // /proc/self/exe names this same binary on Linux; it is started with argv {"/proc/self/exe",
    // "--run"}.
    char self[] = "/proc/self/exe";
    char run[] = "--run";
    char* argv[] = {self, run, nullptr};
    pid_t pid = 0;
    int const rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end before reading; otherwise read would never reach end of file
    // after the child exits.
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        // Reading stops at end of file or on an error, then the child is reaped; its exit status
        // is not looked at, so a failed child shows only as short or empty output.
        while ((n = read(fds[0], buf, sizeof buf)) > 0)
            out.append(buf, std::size_t(n));
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return out;
}

// Lines without a tab are skipped, and a last line without a newline is still parsed.
std::vector<std::pair<std::string, double>> parse(std::string const& text)
{
    std::vector<std::pair<std::string, double>> rows;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t const eol = text.find('\n', pos);
        std::string const line = text.substr(pos, eol - pos);
        // With no newline left, eol is npos, substr takes the rest of the text and pos jumps to
        // the end, which ends the loop.
        pos = eol == std::string::npos ? text.size() : eol + 1;
        std::size_t const tab = line.find('\t');
        if (tab != std::string::npos)
            rows.emplace_back(line.substr(0, tab), std::atof(line.c_str() + tab + 1));
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    // "--run" makes this process a measured child; without it the process is the driver that
    // spawns two children.
    if (argc > 1 && std::strcmp(argv[1], "--run") == 0)
        return runBlocks();

    // The first child runs with one worker and the second with PELQA_WORKERS unset; both time the
    // same blocks in the same order.
    auto const one = parse(runChild("1"));
    auto const all = parse(runChild(""));
    // Rows are compared by position, not by name, so differing row counts are also treated as
    // failure.
    if (one.empty() || one.size() != all.size()) {
        std::fprintf(stderr, "benchmark runs failed\n");
        return 1;
    }
    std::printf("Blocks on a %dx%d plane, best of 5 runs\n", W, H);
    std::printf("%-34s %10s %10s %8s\n", "block", "1 worker", "all", "speed-up");
    for (std::size_t i = 0; i < one.size(); ++i) {
        // On the "#workers" row the value from the all-workers run is its worker count, printed
        // instead of a timing row.
        if (one[i].first == "#workers") {
            std::printf("(all = %d workers)\n", int(all[i].second));
            continue;
        }
        // Speed-up is one-worker time over all-workers time, with the divisor kept at least 1e-6
        // so a 0 ms block does not divide by zero; 12 ms and 3 ms print 4.00x.
        std::printf("%-34s %8.2fms %8.2fms %7.2fx\n", one[i].first.c_str(), one[i].second,
                    all[i].second, one[i].second / std::max(all[i].second, 1e-6));
    }
    return 0;
}
