#include "engines/classic/filter/FilterClassic.h"

#include "engines/classic/filter/ClassicColour.h"
#include "engines/classic/filter/HatchCanvas.h"
#include "engines/classic/filter/HatchStrokes.h"
#include "engines/classic/filter/StrokeStarts.h"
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
#include <cstring>

namespace Pelqa {

namespace {

bool timingFromEnvironment()
{
    char const* v = std::getenv("PELQA_CLASSIC_TIMING");
    return v != nullptr && v[0] == '1';
}

std::atomic<ClassicTimingSink> g_timingSink{nullptr};

using Clock = std::chrono::steady_clock;

// The stages in the order the drawing is made; their names are the labels of the timing line.
enum Stage {
    kInit, kFn1, kRnd, kYuv, kRescale, kBlur, kGrads, kCond, kDir, kCanvas, kFfn, kStrokes,
    kOut, kPost, kStageCount
};

class StageClock {
public:
    StageClock() : start_(Clock::now()), last_(start_) {}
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
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }

private:
    Clock::time_point start_;
    Clock::time_point last_;
    long long ms_[kStageCount] = {};
};

void writeTimingLine(StageClock const& c, PostProcessTimings const& pp)
{
    auto ms = [](std::chrono::nanoseconds d) { return static_cast<long long>(d.count() / 1000000); };
    char line[512];
    std::snprintf(line, sizeof line,
                  "FilterClassic: total %lldms, init %lld, fn_1 %lld, rnd %lld, YUV %lld, "
                  "rescale %lld, blur %lld, grads %lld, cond %lld, dir %lld, canvas %lld, "
                  "ffN %lld, strokes %lld, out %lld, PP %lld (PP.a %lld, PP.b %lld, PP.c %lld, "
                  "PP.d %lld, PP.e %lld)",
                  c.total(), c[kInit], c[kFn1], c[kRnd], c[kYuv], c[kRescale], c[kBlur],
                  c[kGrads], c[kCond], c[kDir], c[kCanvas], c[kFfn], c[kStrokes], c[kOut],
                  c[kPost], ms(pp.alloc), ms(pp.load), ms(pp.blur), ms(pp.reload),
                  ms(pp.combine));
    if (ClassicTimingSink sink = g_timingSink.load(std::memory_order_acquire))
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line);
}

// Progress weights of the stages, counts over preBlur ? 35 : 33: the strokes take 30.
class StageProgress {
public:
    StageProgress(DataStorage::ProgressData* progress, bool preBlur)
        : progress_(progress), sum_(preBlur ? 35.0 : 33.0)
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

template <typename T>
PlaneBuffer<T> uninitialised(int64_t n)
{
    return PlaneBuffer<T>(static_cast<size_t>(std::max<int64_t>(n, 0)), PlaneBuffer<T>::Fill::Uninitialised);
}

// trunc(v) of a float that should be a small non-negative count, limited so that the
// conversion stays defined.
int64_t truncCount(float v, int64_t limit)
{
    if (!(v > 0.0f))
        return 0;
    return v >= static_cast<float>(limit) ? limit : static_cast<int64_t>(v);
}

unsigned char clampByte(float v)
{
    return static_cast<unsigned char>(!(v > 0.0f) ? 0 : v >= 255.0f ? 255 : static_cast<int>(v));
}

// Rounded to the nearest integer, halves upward, and clamped to 0..255.
int roundByte(float v)
{
    return std::clamp(static_cast<int>(std::floor(std::clamp(v, -1.0f, 256.0f) + 0.5f)), 0, 255);
}

// The colour of a drawn pixel: the canvas as luminance with the chroma the strokes laid, the
// saturation optionally raised.
void colourPixel(float Y, float cb, float cr, float saturation, unsigned char* d)
{
    int r = roundByte(Y + 1.402f * cr);
    int g = roundByte(Y - 0.34414f * cb - 0.71414f * cr);
    int b = roundByte(Y + 1.772f * cb);
    if (saturation > 0.0f) {
        float h, s, v;
        RGBintoHSV(r, g, b, &h, &s, &v);
        s = std::min(100.0f, s + (100.0f - s) * s * saturation * 0.0002f);
        HSVintoRGB(&r, &g, &b, h, s, v);
        r = std::clamp(r, 0, 255);
        g = std::clamp(g, 0, 255);
        b = std::clamp(b, 0, 255);
    }
    d[1] = static_cast<unsigned char>(r);
    d[2] = static_cast<unsigned char>(g);
    d[3] = static_cast<unsigned char>(b);
}

} // namespace

std::atomic<bool> classicTimingLog{timingFromEnvironment()};

void setClassicTimingSink(ClassicTimingSink sink)
{
    g_timingSink.store(sink, std::memory_order_release);
}

int32_t classicStrokeCount(float planned, int64_t workPixels)
{
    int64_t const limit = std::min<int64_t>(kMaxStrokesPerPixel * std::max<int64_t>(workPixels, 0),
                                            INT32_MAX);
    return static_cast<int32_t>(truncCount(planned, limit));
}

bool FilterClassic(Detail::SizeT<int> const& size, int64_t frameNumber, unsigned char const* src,
                   int srcStride, unsigned char* dst, int dstStride, int,
                   GrafelClassic_paramsCalc const& p, float scale,
                   Detail::PointT<int> const& step, DataStorage::ProgressData* progress)
{
    using namespace Classic;
    StageClock clock;
    StageProgress stageProgress(progress, p.preBlur);

    // [init] Work size: the frame divided by the simplicity, each side at least one pixel so
    // that tiny frames still draw. A simplicity below 1 (or not a number) would enlarge the
    // work image past the frame: it draws at frame size instead.
    int const W = std::max(size.width, 0);
    int const H = std::max(size.height, 0);
    int64_t const n = static_cast<int64_t>(W) * H;
    if (n == 0)
        return true;
    float const f = std::isfinite(p.simplicity) && p.simplicity > 1.0f ? p.simplicity : 1.0f;
    bool const oneCanvas = f == 1.0f;
    int const ww = oneCanvas ? W : static_cast<int>(std::max<int64_t>(1, truncCount(static_cast<float>(W) / f, W)));
    int const wh = oneCanvas ? H : static_cast<int>(std::max<int64_t>(1, truncCount(static_cast<float>(H) / f, H)));
    int64_t const nw = static_cast<int64_t>(ww) * wh;
    int32_t const N = nw <= INT32_MAX ? classicStrokeCount(p.numberOfStrokes, nw) : 0;

    auto rgb = uninitialised<float>(3 * n);
    float* const R = rgb.data();
    float* const G = R + n;
    float* const B = G + n;
    PlaneBuffer<float> fullCanvasStorage;
    if (!oneCanvas)
        fullCanvasStorage = uninitialised<float>(n);
    PlaneBuffer<float> chroma;
    if (p.colored)
        chroma = uninitialised<float>(2 * n);
    auto work = uninitialised<float>((oneCanvas ? 6 : 7) * nw);
    float* const scratch1 = work.data();
    float* const scratch2 = scratch1 + nw;
    float* const tone = scratch2 + nw;
    float* const magnitude = tone + nw;
    float* const gx = magnitude + nw;
    float* const gy = gx + nw;
    // The work grey; after the canvas stage it holds the deficit.
    float* const grey = oneCanvas ? R : gy + nw;
    float* const workCanvas = magnitude;
    float* const fullCanvas = oneCanvas ? workCanvas : fullCanvasStorage.data();
    float* const cu = p.colored ? chroma.data() : nullptr;
    float* const cv = p.colored ? chroma.data() + n : nullptr;
    auto starts = uninitialised<int32_t>(N);
    auto dx = uninitialised<float>(N);
    auto dy = uninitialised<float>(N);
    clock.end(kInit);

    // [fn_1] The frame's channels as floats 0..255.
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            unsigned char const* s = src + static_cast<int64_t>(y) * srcStride;
            int64_t const off = static_cast<int64_t>(y) * W;
            for (int x = 0; x < W; ++x, s += 4) {
                R[off + x] = s[1];
                G[off + x] = s[2];
                B[off + x] = s[3];
            }
        }
    });
    // The full-size repaint is f times wider: its darkness is matched to the work strokes.
    float const region2 = 2.0f * p.strokeRegion;
    float const ratio = hatchProfileArea(truncCount(region2, 1 << 20)) /
                        (hatchProfileArea(truncCount(region2 * f, 1 << 20)) * f);
    clock.end(kFn1);

    // [rnd] Start pixels from the frame's own generator with its default seed: the first
    // grade * N strokes start at the same pixels in every frame, the others move with the
    // frame number.
    strokeStarts(N, nw, p.grade, frameNumber, starts.data());
    clock.end(kRnd);

    // [YUV]
    if (stageProgress.cancelled())
        return false;
    stageProgress.begin(1, 1);
    RGBintoYUV(W, H, R, G, B, R, G, B);
    stageProgress.notify();
    clock.end(kYuv);

    // [rescale] The luminance down to the work size.
    if (!oneCanvas)
        DataStorage::rescaleBicubic<float, 1>(grey, ww, wh, R, W, H, nullptr, false, -1);
    clock.end(kRescale);

    // [blur] Edge-preserving smoothing of the work grey into the tone plane.
    if (p.preBlur) {
        if (stageProgress.cancelled())
            return false;
        stageProgress.begin(2, 1);
        FastSmartBluringMono(ww, wh, p.blurRadius, p.blurSigma, grey, tone, scratch1, scratch2,
                             magnitude);
        stageProgress.notify();
    } else {
        std::memcpy(tone, grey, sizeof(float) * static_cast<size_t>(nw));
    }
    if (stageProgress.cancelled())
        return false;
    stageProgress.begin(1, 1);
    clock.end(kBlur);

    // [grads]
    float const sigma = static_cast<float>(1.6 * std::pow(static_cast<double>(scale), 0.75));
    MakeGrads(sigma, ww, wh, tone, gx, gy, magnitude, scratch1, scratch2);
    stageProgress.notify();
    clock.end(kGrads);

    // [cond]
    float const theta = (p.direction + 90.0f) * 3.1415927f / 180.0f;
    clock.end(kCond);

    // [dir] Only at the stroke starts.
    hatchDirections(ww, wh, gx, gy, magnitude, p.edgesAccuracy, theta, starts.data(), N,
                    dx.data(), dy.data());
    clock.end(kDir);

    // [canvas] The tone target.
    if (stageProgress.cancelled())
        return false;
    stageProgress.begin(1, 1);
    HatchKernelWidths const widths = hatchKernelWidths(p.edgesThickness, scale);
    MakeCanvas(widths.narrow, widths.wide, kCanvasCentre, kCanvasBelow, kCanvasAbove, ww, wh,
               tone, scratch1, scratch2);
    stageProgress.notify();
    clock.end(kCanvas);

    // [ffN] White canvases, the whole tone still missing, no chroma yet.
    forEachPixelRange(static_cast<size_t>(nw), [&](uint32_t from, uint32_t to) {
        std::fill(workCanvas + from, workCanvas + to, 255.0f);
        for (uint32_t i = from; i < to; ++i)
            grey[i] = 255.0f - tone[i];
    });
    if (!oneCanvas || p.colored) {
        forEachPixelRange(static_cast<size_t>(n), [&](uint32_t from, uint32_t to) {
            if (!oneCanvas)
                std::fill(fullCanvas + from, fullCanvas + to, 255.0f);
            if (cu) {
                std::fill(cu + from, cu + to, 0.0f);
                std::fill(cv + from, cv + to, 0.0f);
            }
        });
    }
    if (stageProgress.cancelled())
        return false;
    stageProgress.begin(30, N);
    clock.end(kFfn);

    // [strokes] Every worker hatches its own share of the strokes into the shared planes.
    HatchTiles workTiles(ww, wh);
    std::unique_ptr<HatchTiles> fullTiles;
    if (!oneCanvas)
        fullTiles = std::make_unique<HatchTiles>(W, H);
    std::atomic<int64_t> drawn{0};
    HatchFrame frame;
    frame.workWidth = ww;
    frame.workHeight = wh;
    frame.fullWidth = W;
    frame.fullHeight = H;
    frame.f = f;
    frame.oneCanvas = oneCanvas;
    frame.workCanvas = workCanvas;
    frame.tone = tone;
    frame.deficit = grey;
    frame.fullCanvas = fullCanvas;
    frame.cu = cu;
    frame.cv = cv;
    frame.u = G;
    frame.v = B;
    frame.starts = starts.data();
    frame.dx = dx.data();
    frame.dy = dy.data();
    frame.strokeCount = N;
    frame.lightness = p.lightness;
    frame.maxStrokeLength = p.maxStrokeLength;
    frame.halfWidth = p.strokeRegion;
    frame.darkness = p.strokeDarkness;
    frame.fullDarkness = p.strokeDarkness * ratio;
    frame.stepY = step.y;
    frame.workTiles = &workTiles;
    frame.fullTiles = oneCanvas ? &workTiles : fullTiles.get();
    frame.progress = progress;
    frame.drawn = &drawn;
    if (N > 0 && hatchCanPaint(frame))
        JobsPool::parallelFor(0, static_cast<uint32_t>(N), [&](uint32_t a, uint32_t b) {
            drawHatchStrokes(frame, static_cast<int32_t>(a), static_cast<int32_t>(b));
        }, 1, workerCount());
    if (stageProgress.cancelled())
        return false;
    clock.end(kStrokes);

    // [out] Grey, or the canvas as luminance with the strokes' chroma; the source's alpha.
    float const saturation = p.saturation;
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            unsigned char const* s = src + static_cast<int64_t>(y) * srcStride;
            unsigned char* d = dst + static_cast<int64_t>(y) * dstStride;
            int64_t const off = static_cast<int64_t>(y) * W;
            for (int x = 0; x < W; ++x, s += 4, d += 4) {
                d[0] = s[0];
                float const c = fullCanvas[off + x];
                if (cu) {
                    colourPixel(c, cu[off + x], cv[off + x], saturation, d);
                } else {
                    unsigned char const g = clampByte(c);
                    d[1] = g;
                    d[2] = g;
                    d[3] = g;
                }
            }
        }
    });
    clock.end(kOut);

    // [PP] Pencil shading from the source. The drawing's planes go back to the cache first.
    rgb = {};
    work = {};
    chroma = {};
    fullCanvasStorage = {};
    PostProcessTimings pp;
    if (p.postProcessing) {
        PostProcessSettings settings;
        settings.blurRadius = p.postBlur;
        settings.epsRoot = p.blurSigma;
        settings.noise = p.postNoise;
        settings.contrast = p.postContrast;
        PostProcessFrame({W, H}, src, srcStride, dst, dstStride, settings, &pp);
    }
    clock.end(kPost);

    if (classicTimingLog.load(std::memory_order_relaxed))
        writeTimingLine(clock, pp);
    return true;
}

} // namespace Pelqa
