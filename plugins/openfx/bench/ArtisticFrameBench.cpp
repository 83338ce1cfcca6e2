// What the OpenFX plug-in adds to an Artistic frame: one picture scaled to 1920x1080 (and
// 3840x2160), drawn with the default look by the engine called in this process and by the real
// plug-in bundle through the test host (its child program draws with the same record: the
// "Default" preset's variant for the size, sampling 1/1), in alternation so that both meet the
// same load. Prints the median milliseconds of each, their difference, and, when Python's OpenCV
// is installed, its pencilSketch on the same frame in the same run (with its own threads and with
// one), for comparison only: nothing here links OpenCV.
//
//   ofx-artistic-bench [--frames N] [--sizes 1080,2160]
// PELQA_WORKERS sets the worker count of both the engine here and the child.

#include "engines/artistic/ArtisticCalc.h"
#include "engines/artistic/ArtisticEdition.h"
#include "engines/artistic/filter/FilterArtistic.h"
#include "engines/common/bench/FilterBench.h"
#include "engines/common/params/ResolutionClass.h"
#include "tools/ofxhost/TestHost.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Pelqa;
using namespace Pelqa::OfxTestHost;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// pencilSketch's milliseconds per frame (median of `frames`) on `png`, with OpenCV's own thread
// count and with one thread; negative when Python or its OpenCV is not there.
std::pair<double, double> pencilSketchMs(const fs::path& png, int frames)
{
    const std::string script =
        "import sys, time\n"
        "try:\n"
        "    import cv2\n"
        "except ImportError:\n"
        "    print('-1 -1'); sys.exit(0)\n"
        "img = cv2.imread(sys.argv[1])\n"
        "def run(threads):\n"
        "    cv2.setNumThreads(threads)\n"
        "    cv2.pencilSketch(img, sigma_s=60, sigma_r=0.07, shade_factor=0.05)\n"
        "    t = []\n"
        "    for _ in range(int(sys.argv[2])):\n"
        "        s = time.perf_counter()\n"
        "        cv2.pencilSketch(img, sigma_s=60, sigma_r=0.07, shade_factor=0.05)\n"
        "        t.append((time.perf_counter() - s) * 1000)\n"
        "    t.sort(); return t[len(t) // 2]\n"
        "print(run(-1), run(1))\n";
    const fs::path scriptPath = png.parent_path() / "pencil.py";
    if (FILE* f = std::fopen(scriptPath.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    const std::string command =
        "/usr/bin/python3 " + scriptPath.string() + " " + png.string() + " " + std::to_string(frames) + " 2>/dev/null";
    double all = -1.0, one = -1.0;
    if (FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "%lf %lf", &all, &one) != 2)
            all = one = -1.0;
        pclose(p);
    }
    return {all, one};
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 5;
    std::vector<std::pair<int, int>> sizes = {{1920, 1080}, {3840, 2160}};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--sizes") == 0) {
            const std::string list = argv[i + 1];
            sizes.clear();
            if (list.find("1080") != std::string::npos)
                sizes.push_back({1920, 1080});
            if (list.find("2160") != std::string::npos)
                sizes.push_back({3840, 2160});
        }
    }
    char tmpl[] = "/tmp/pelqa-artistic-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = tmpl;
    int status = 0;
    try {
        std::printf("Artistic frame, default look, %d frame(s) each after a first one; median ms\n", frames);
        std::printf("%-11s %10s %10s %10s %14s %14s %9s %6s\n", "size", "engine", "plug-in", "added",
                    "pencilSketch", "(one thread)", "ratio", "load");
        Session s(PELQA_OFX_BUNDLE);
        for (auto [w, h] : sizes) {
            QImage picture(QString::fromUtf8(PELQA_TESTDATA_DIR "/coffee.png"));
            if (picture.isNull())
                throw std::runtime_error("cannot read coffee.png");
            picture = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32);
            const fs::path png = dir / ("frame-" + std::to_string(h) + ".png");
            picture.save(QString::fromStdString(png.string()));

            // The engine's frame: A, R, G, B rows, top first.
            std::vector<unsigned char> argb(size_t(w) * h * 4), drawn(argb.size());
            // The host's frame: 8-bit RGBA, OpenFX rows from the bottom; opaque.
            Image source(w, h, PixelDepth::Byte, Components::RGBA);
            Image output(w, h, PixelDepth::Byte, Components::RGBA);
            for (int y = 0; y < h; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    unsigned char* e = &argb[(size_t(y) * w + x) * 4];
                    e[0] = 255;
                    e[1] = uint8_t(qRed(row[x]));
                    e[2] = uint8_t(qGreen(row[x]));
                    e[3] = uint8_t(qBlue(row[x]));
                    uint8_t* o = source.pixel(x, h - 1 - y);
                    o[0] = e[1];
                    o[1] = e[2];
                    o[2] = e[3];
                    o[3] = 255;
                }
            }
            const auto* ui = Bench::presetVariant(Artistic::Core::presetList(), "Default", Params::resolutionClass(w, h));
            if (!ui)
                throw std::runtime_error("no Default preset");
            const GrafelArtistic_paramsCalc calc = Artistic::makeParamsCalc(*ui, w, h, {1, 1}, {1, 1});
            auto engineFrame = [&] {
                const auto t0 = Clock::now();
                FilterArtistic({w, h}, argb.data(), w * 4, drawn.data(), w * 4, 0, calc, nullptr);
                return msSince(t0);
            };
            bool ok = true;
            auto pluginFrame = [&](double time) {
                RenderSettings settings;
                settings.time = time;
                const auto t0 = Clock::now();
                ok = s.instance->render(source, output, settings) == 0 && ok;
                return msSince(t0);
            };
            // First frames apart: they build the tables, map the planes, start the child's pool.
            engineFrame();
            pluginFrame(0);
            std::vector<double> engine, plugin;
            for (int f = 1; f <= frames; ++f) {
                engine.push_back(engineFrame());
                plugin.push_back(pluginFrame(f));
            }
            const auto [sketchAll, sketchOne] = pencilSketchMs(png, std::max(3, frames / 2));
            const double e = median(engine), p = median(plugin);
            double load = 0.0;
            getloadavg(&load, 1);
            char sketch[32] = "-", sketch1[32] = "-", ratio[32] = "-";
            if (sketchAll > 0) {
                std::snprintf(sketch, sizeof sketch, "%.1f", sketchAll);
                std::snprintf(sketch1, sizeof sketch1, "%.1f", sketchOne);
                std::snprintf(ratio, sizeof ratio, "%.1fx", sketchOne / p);
            }
            std::printf("%4dx%-6d %10.1f %10.1f %10.1f %14s %14s %9s %6.1f%s\n", w, h, e, p, p - e, sketch,
                        sketch1, ratio, load, ok ? "" : "  (failed renders)");
            std::fflush(stdout);
            if (!ok)
                status = 1;
        }
        std::printf("ratio: pencilSketch with one thread over the plug-in's frame\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ofx-artistic-bench: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}
