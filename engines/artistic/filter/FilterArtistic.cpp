#include "engines/artistic/filter/FilterArtistic.h"

#include "engines/artistic/filter/CanvasTiles.h"
#include "engines/artistic/filter/FrameRandom.h"
#include "engines/artistic/filter/SeedOrder.h"
#include "engines/artistic/filter/SeedMask.h"
#include "engines/artistic/filter/StrokeStages.h"
#include "engines/common/ColourMath.h"
#include "engines/common/FilterTranscate.h"
#include "engines/common/Gradients.h"
#include "engines/common/GuidedFilters.h"
#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"
#include "engines/common/PostProcess.h"
#include "engines/common/ProgressData.h"
#include "engines/common/Rescale.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace Pelqa {

namespace {

bool timingFromEnvironment()
{
    char const* v = std::getenv("PELQA_ARTISTIC_TIMING");
    return v != nullptr && v[0] == '1';
}

std::atomic<ArtisticTimingSink> g_timingSink{nullptr};

using Clock = std::chrono::steady_clock;

// The stages in the order the drawing is made; their names are the labels of the timing line.
enum Stage {
    kInit, kTranscat, kRescale, kLum, kBlur, kGrads, kFill, kMask, kShuffle, kNume, kGrade,
    kUngrade, kOut, kPost, kStageCount
};

class StageClock {
public:
    StageClock() : start_(Clock::now()), last_(start_) {}
    // Ends the running stage and books its time.
    void end(Stage s)
    {
        Clock::time_point const now = Clock::now();
        ms_[s] = millis(now - last_);
        last_ = now;
    }
    long long total() const { return millis(Clock::now() - start_); }
    long long operator[](Stage s) const { return ms_[s]; }
    static long long millis(Clock::duration d)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count() / 1000000;
    }

private:
    Clock::time_point start_;
    Clock::time_point last_;
    long long ms_[kStageCount] = {};
};

void writeTimingLine(StageClock const& clock, PostProcessTimings const& pp)
{
    auto ms = [](std::chrono::nanoseconds d) { return static_cast<long long>(d.count() / 1000000); };
    char line[512];
    std::snprintf(line, sizeof line,
                  "FilterArtistic: total %lldms, init %lld, transcat %lld, rescale %lld, lum %lld, "
                  "blur %lld, grads %lld, fill_1 %lld, mask %lld, shuffle %lld, nume %lld, "
                  "grade %lld, ungrade %lld, out %lld, PP %lld (PP.init %lld, PP.blur %lld, "
                  "PP.init2 %lld, PP.do %lld)",
                  clock.total(), clock[kInit], clock[kTranscat], clock[kRescale], clock[kLum],
                  clock[kBlur], clock[kGrads], clock[kFill], clock[kMask], clock[kShuffle],
                  clock[kNume], clock[kGrade], clock[kUngrade], clock[kOut], clock[kPost],
                  ms(pp.alloc + pp.load), ms(pp.blur), ms(pp.reload), ms(pp.combine));
    if (ArtisticTimingSink sink = g_timingSink.load(std::memory_order_acquire))
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

// Progress weights of the stages: the stroke stages are where the time goes.
class StageProgress {
public:
    StageProgress(DataStorage::ProgressData* progress, bool preBlur)
        : progress_(progress), sum_(preBlur ? 46.0 : 44.0)
    {
    }
    bool cancelled() const { return progress_ && progress_->cancel.load(std::memory_order_relaxed); }
    void begin(double weight, int steps)
    {
        if (!progress_)
            return;
        progress_->nextStep(weight / sum_);
        progress_->setSteps(steps);
    }
    void notify()
    {
        if (progress_)
            progress_->notify();
    }

private:
    DataStorage::ProgressData* progress_;
    double sum_;
};

// Per-frame planes come from the plane cache: the next frame of the same size finds them mapped
// and skips the first-touch page faults, which cost more than most stages of a frame.
template <typename T>
PlaneBuffer<T> uninitialised(int64_t n)
{
    return PlaneBuffer<T>(static_cast<size_t>(std::max<int64_t>(n, 0)), PlaneBuffer<T>::Fill::Uninitialised);
}

// int(v) for a stroke count; a share outside 0..1 or not a number gives no strokes rather than
// an undefined conversion.
int32_t strokeTarget(float v)
{
    if (!(v >= 1.0f))
        return 0;
    return v < 2147483520.0f ? static_cast<int32_t>(v) : 2147483520;
}

unsigned char toByte(float v)
{
    // Rounded half away from zero; the clamp first keeps the conversion defined.
    v = std::clamp(v, -1.0f, 256.0f);
    int const i = static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f);
    return static_cast<unsigned char>(std::clamp(i, 0, 255));
}

// dst = source alpha and the canvas (frame size) in colour or as grey.
void writeOutput(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                 unsigned char* dst, int dstStride, float const* canvas, bool blackWhite)
{
    int const w = size.width;
    forEachRowRange(size.height, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            unsigned char const* s = src + static_cast<int64_t>(y) * srcStride;
            unsigned char* d = dst + static_cast<int64_t>(y) * dstStride;
            float const* c = canvas + static_cast<int64_t>(y) * w * 3;
            for (int x = 0; x < w; ++x, c += 3, s += 4, d += 4) {
                d[0] = s[0];
                if (blackWhite) {
                    unsigned char const g = toByte(RgbToLightness(c[2], c[1], c[0]) * 255.0f);
                    d[1] = g;
                    d[2] = g;
                    d[3] = g;
                } else {
                    d[1] = toByte(c[2] * 255.0f);
                    d[2] = toByte(c[1] * 255.0f);
                    d[3] = toByte(c[0] * 255.0f);
                }
            }
        }
    });
}

} // namespace

std::atomic<bool> artisticTimingLog{timingFromEnvironment()};

void setArtisticTimingSink(ArtisticTimingSink sink)
{
    g_timingSink.store(sink, std::memory_order_release);
}

bool FilterArtistic(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                    unsigned char* dst, int dstStride, int, GrafelArtistic_paramsCalc const& params,
                    DataStorage::ProgressData* progress)
{
    using namespace Artistic;
    GrafelArtistic_paramsCalc const& p = params;
    StageClock clock;
    StageProgress stageProgress(progress, p.preBlur);

    // [init] Work size and buffers. A scale that is not a finite positive number draws at
    // frame size rather than dividing by it.
    int const w = std::max(size.width, 0);
    int const h = std::max(size.height, 0);
    int64_t const n = static_cast<int64_t>(w) * h;
    bool const validScale = std::isfinite(p.scale) && p.scale > 0.0f;
    bool const scaled = validScale && p.scale != 1.0f;
    float const S = scaled ? p.scale : 1.0f;
    int const ww = scaled ? static_cast<int>(std::min(static_cast<float>(w) / S, 1.0e9f)) : w;
    int const wh = scaled ? static_cast<int>(std::min(static_cast<float>(h) / S, 1.0e9f)) : h;
    int64_t const nw = static_cast<int64_t>(ww) * wh;
    bool const hasWork = nw > 0;

    // The full-size canvas doubles as the integer scratch of the colour-gated mean, which is
    // done with it before the canvas is first written as floats.
    auto fullImage = uninitialised<float>(3 * n);
    auto fullCanvas = uninitialised<float>(3 * n);
    PlaneBuffer<float> workImage;
    PlaneBuffer<float> workCanvasStorage;
    float* image = fullImage.data();
    float* canvas = fullCanvas.data();
    if (scaled) {
        workImage = uninitialised<float>(3 * nw);
        workCanvasStorage = uninitialised<float>(3 * nw);
        image = workImage.data();
        canvas = workCanvasStorage.data();
    }
    auto lightness = uninitialised<float>(nw);
    auto gx = uninitialised<float>(nw);
    auto gy = uninitialised<float>(nw);
    auto angles = uninitialised<float>(nw);
    auto mask = uninitialised<uint8_t>(nw);
    clock.end(kInit);

    // [transcat] Colour-gated local mean of the frame: flattens colours within regions.
    if (stageProgress.cancelled())
        return false;
    stageProgress.begin(1, 1);
    if (n > 0)
        FilterTranscate(p.transcateRadius, p.colourThreshold, w, h, 1.0f, src, srcStride,
                        fullImage.data(), reinterpret_cast<int*>(fullCanvas.data()));
    stageProgress.notify();
    clock.end(kTranscat);

    // [rescale] Down to the work image, whose pixel count falls with the square of the scale.
    if (scaled) {
        if (hasWork)
            DataStorage::rescaleBicubic<float, 3>(image, ww, wh, fullImage.data(), w, h, nullptr,
                                                  false, -1);
        fullImage = {}; // not read again; back to the cache for the next frame
    }
    clock.end(kRescale);

    // [lum] Lightness of the work image, and the work image to 0..1.
    stageProgress.begin(1, 1);
    forEachPixelRange(static_cast<size_t>(nw), [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float* c = image + 3 * static_cast<int64_t>(i);
            float const b = c[0] / 255.0f;
            float const g = c[1] / 255.0f;
            float const r = c[2] / 255.0f;
            lightness[i] = RgbToLightness(r, g, b);
            c[0] = b;
            c[1] = g;
            c[2] = r;
        }
    });
    stageProgress.notify();
    clock.end(kLum);

    // [blur] Edge-preserving smoothing; the later planes serve as its scratch.
    if (stageProgress.cancelled())
        return false;
    if (p.preBlur) {
        stageProgress.begin(2, 1);
        if (hasWork) {
            auto scratch = uninitialised<float>(nw);
            FastSmartBluring(ww, wh, p.blurRadius, p.blurEps, image, image, canvas, gx.data(),
                             gy.data(), angles.data(), scratch.data());
        }
        stageProgress.notify();
    }
    clock.end(kBlur);

    // [grads] Gradient field of the lightness.
    if (stageProgress.cancelled())
        return false;
    stageProgress.begin(2, 1);
    if (hasWork)
        MakeGrads(0.85f, ww, wh, lightness.data(), gx.data(), gy.data(), nullptr, canvas, canvas + nw);
    lightness = {};
    stageProgress.notify();
    clock.end(kGrads);

    // [fill_1] The canvases start white.
    forEachPixelRange(static_cast<size_t>(3 * nw), [&](uint32_t from, uint32_t to) {
        std::fill(canvas + from, canvas + to, 1.0f);
    });
    if (scaled && n > 0) {
        float* full = fullCanvas.data();
        forEachPixelRange(static_cast<size_t>(3 * n), [&](uint32_t from, uint32_t to) {
            std::fill(full + from, full + to, 1.0f);
        });
    }
    clock.end(kFill);

    // [mask] Strong gradients may seed edge strokes.
    float const level2 = p.edgeLevel * p.edgeLevel;
    std::atomic<int64_t> edgeCandidates{0};
    forEachPixelRange(static_cast<size_t>(nw), [&](uint32_t from, uint32_t to) {
        int64_t c = 0;
        for (uint32_t i = from; i < to; ++i) {
            bool const weak = gx[i] * gx[i] + gy[i] * gy[i] <= level2;
            mask[i] = weak ? kNoEdgeSeed : kEdgeCandidate;
            c += !weak;
        }
        edgeCandidates.fetch_add(c, std::memory_order_relaxed);
    });
    clock.end(kMask);

    // [shuffle] The frame's generator starts from the same seed every frame; the angles take
    // its first draws and the random strokes the rest.
    FrameRandom random(0);
    fillStrokeAngles(random, angles.data(), static_cast<int32_t>(nw), p.angle, p.angleJitter);
    int32_t const gradeTarget = strokeTarget(p.grade * static_cast<float>(p.strokeCount));
    int32_t const ungradeTarget = strokeTarget((1.0f - p.grade) * static_cast<float>(p.strokeCount));
    // Strokes need a forward step; without one no stroke could end.
    bool const canTrace = hasWork && std::isfinite(p.step) && p.step > 0.0f;
    bool const edges = canTrace && p.edgeStrokeCount > 0 && edgeCandidates.load() > 0;
    std::shared_ptr<std::vector<int32_t> const> order;
    if (edges || (canTrace && gradeTarget > 0))
        order = seedOrder(static_cast<int32_t>(nw));
    clock.end(kShuffle);

    // Tile locks of the canvases, so that every worker may paint anywhere.
    int const painters = strokeWorkers();
    CanvasTiles workTiles(canvas, ww, wh, painters);
    std::unique_ptr<CanvasTiles> fullTiles;
    if (scaled)
        fullTiles = std::make_unique<CanvasTiles>(fullCanvas.data(), w, h, painters);

    StrokeFrame frame;
    frame.full = {w, h};
    frame.work = {ww, wh};
    frame.scale = S;
    frame.image = image;
    frame.workCanvas = canvas;
    frame.fullCanvas = fullCanvas.data();
    frame.gx = gx.data();
    frame.gy = gy.data();
    frame.mask = mask.data();
    frame.order = order ? order->data() : nullptr;
    frame.angles = angles.data();
    frame.params = &p;
    frame.progress = progress;
    frame.random = &random;
    frame.workTiles = &workTiles;
    frame.fullTiles = scaled ? fullTiles.get() : &workTiles;

    // [nume] Curved strokes along the strong edges.
    if (stageProgress.cancelled())
        return false;
    stageProgress.begin(20, p.edgeStrokeCount);
    if (edges)
        drawEdgeStrokes(frame, static_cast<int32_t>(edgeCandidates.load()));
    clock.end(kNume);

    // [grade] Straight strokes in shuffled order where the drawing still differs.
    if (stageProgress.cancelled())
        return false;
    if (gradeTarget > 0) {
        stageProgress.begin(20 * p.grade, gradeTarget);
        if (canTrace)
            drawGradeStrokes(frame, gradeTarget);
    }
    clock.end(kGrade);

    // [ungrade] Straight strokes at the best of several random places.
    if (stageProgress.cancelled())
        return false;
    if (ungradeTarget > 0) {
        stageProgress.begin(20 * (1 - p.grade), ungradeTarget);
        if (canTrace)
            drawUngradeStrokes(frame, ungradeTarget);
    }
    clock.end(kUngrade);

    // [out]
    if (stageProgress.cancelled())
        return false;
    // The work planes are done with: hand them back before the post-processing takes its own.
    order.reset();
    gx = {};
    gy = {};
    angles = {};
    mask = {};
    workImage = {};
    if (scaled)
        workCanvasStorage = {};
    else
        fullImage = {};
    if (n > 0)
        writeOutput({w, h}, src, srcStride, dst, dstStride, fullCanvas.data(), p.blackWhite);
    fullCanvas = {};
    clock.end(kOut);

    // [PP] Pencil shading from the source.
    PostProcessTimings pp;
    if (p.postProcessing && n > 0) {
        PostProcessSettings settings;
        settings.blurRadius = p.postBlur;
        settings.epsRoot = p.blurEps;
        settings.noise = p.postNoise;
        settings.contrast = p.postContrast;
        PostProcessFrame({w, h}, src, srcStride, dst, dstStride, settings, &pp);
    }
    clock.end(kPost);

    if (artisticTimingLog.load(std::memory_order_relaxed))
        writeTimingLine(clock, pp);
    return true;
}

} // namespace Pelqa
