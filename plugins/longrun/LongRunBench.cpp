// A host keeps a plug-in loaded for hours and thousands of frames: this runs both plug-ins with
// their real child programs through the test hosts, rendering small frames with a parameter
// change before each one (the preset chooser and a slider, in turn), and prints the resident
// memory of the host process and of the child every `step` frames. After the first frames (caches,
// the engine's tables, the channel's reusable buffers) both must stay flat: the exit status is 1
// when either grew by more than the allowance between the first sample after the warm-up and
// the last.
//
//   pelqa_plugins_longrun_bench [frames (1000)] [ofx|ae|both (both)]

#include "tools/aehost/AeHost.h"
#include "tools/ofxhost/TestHost.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUp = 100;
// Growth allowed after the warm-up: the allocator's own slack, not a leak of a frame's worth.
constexpr double kAllowanceMiB = 8.0;

double residentMiB(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The child program of this name (its first 15 characters) that this process started.
pid_t childOfThisProcess(const std::string& program)
{
    DIR* proc = ::opendir("/proc");
    pid_t found = 0;
    while (proc && !found) {
        const dirent* e = ::readdir(proc);
        if (!e)
            break;
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string text;
        std::getline(stat, text);
        // pid (comm) state ppid ...: the name may hold blanks, so read after its closing bracket.
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && text.compare(text.find('(') + 1, 15, program.substr(0, 15)) == 0)
            found = pid;
    }
    if (proc)
        ::closedir(proc);
    return found;
}

struct Sample {
    int frame;
    double hostMiB;
    double childMiB;
};

// Runs `frames` frames of `frame` (which changes a parameter and renders; false on failure) and
// prints the samples. Returns whether the run succeeded and memory stayed flat.
bool longRun(const char* name, const char* child, int frames, const std::function<bool(int)>& frame)
{
    const int step = std::max(1, frames / 10);
    std::vector<Sample> samples;
    const auto sample = [&](int f) { samples.push_back({f, residentMiB(::getpid()), residentMiB(childOfThisProcess(child))}); };
    std::printf("%s: %d frames of 64x48, a parameter change before each\n", name, frames);
    std::printf("  %8s %12s %12s %10s\n", "frame", "host MiB", "child MiB", "ms/frame");
    const auto start = Clock::now();
    auto last = start;
    sample(0);
    std::printf("  %8d %12.1f %12.1f %10s\n", 0, samples.back().hostMiB, samples.back().childMiB, "");
    for (int f = 1; f <= frames; ++f) {
        if (!frame(f)) {
            std::printf("  frame %d failed\n", f);
            return false;
        }
        if (f % step == 0 || f == frames) {
            sample(f);
            const auto now = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - last).count() / step;
            last = now;
            std::printf("  %8d %12.1f %12.1f %10.1f\n", f, samples.back().hostMiB, samples.back().childMiB, ms);
        }
    }
    const auto after = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.frame >= std::min(kWarmUp, frames); });
    const double hostGrowth = samples.back().hostMiB - after->hostMiB;
    const double childGrowth = samples.back().childMiB - after->childMiB;
    const bool flat = hostGrowth <= kAllowanceMiB && childGrowth <= kAllowanceMiB;
    std::printf("  from frame %d to %d: host %+.1f MiB, child %+.1f MiB: %s (allowance %.0f MiB); %.1f s in all\n\n",
                after->frame, samples.back().frame, hostGrowth, childGrowth, flat ? "flat" : "GROWS", kAllowanceMiB,
                std::chrono::duration<double>(Clock::now() - start).count());
    return flat;
}

bool runOfx(int frames)
{
    using namespace Pelqa::OfxTestHost;
    Session session(PELQA_OFX_BUNDLE);
    Image source(64, 48, PixelDepth::Byte, Components::RGBA);
    source.fill(0.3f, 0.6f, 0.2f, 1.0f);
    Image output(64, 48, PixelDepth::Byte, Components::RGBA);
    const char* presets[] = {"PELQA Natural [B&W]", "PELQA Storm [Color]", "Default"};
    return longRun("OpenFX plug-in (Artistic)", "GrafelVideoArtisticMain", frames, [&](int f) {
        const OfxStatus changed = f % 2 ? session.instance->edit("P_31", presets[(f / 2) % 3])
                                        : session.instance->edit("P_7", std::to_string(10 + f % 80));
        RenderSettings settings;
        settings.time = f;
        return changed == kOfxStatOK && session.instance->render(source, output, settings) == kOfxStatOK;
    });
}

bool runAe(int frames)
{
    using namespace Pelqa::AeTestHost;
    AeHost host(PELQA_AE_BUNDLE);
    if (host.globalSetup().err != PF_Err_NONE || host.paramsSetup().err != PF_Err_NONE)
        return false;
    const int preset = host.paramIndexByName("Preset");
    const int width = host.paramIndexByName("Width");
    World in(64, 48, false), out(64, 48, false);
    in.fillPattern(3);
    const bool ok = longRun("After Effects plug-in (Esquisse)", "GrafelVideoEsquisseMain", frames, [&](int f) {
        const CommandResult changed =
            f % 2 ? host.userChange(preset, [&](PF_ParamDef& d) { d.u.pd.value = 2 + (f / 2) % 5; })
                  : host.userChange(width, [&](PF_ParamDef& d) { d.u.fs_d.value = 10 + f % 80; });
        RenderSettings settings;
        settings.time = f;
        return changed.err == PF_Err_NONE && host.render(in, out, settings).err == PF_Err_NONE;
    });
    host.globalSetdown();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const std::string which = argc > 2 ? argv[2] : "both";
    std::string scratch = (fs::temp_directory_path() / "pelqa-longrun-XXXXXX").string();
    if (!::mkdtemp(scratch.data()))
        return 1;
    // The plug-ins' log files go to the scratch folder, not the user's.
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    bool ok = true;
    try {
        if (which == "ofx" || which == "both")
            ok = runOfx(frames) && ok;
        if (which == "ae" || which == "both")
            ok = runAe(frames) && ok;
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        ok = false;
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return ok ? 0 : 1;
}
