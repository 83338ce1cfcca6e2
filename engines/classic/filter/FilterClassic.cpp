#include "engines/classic/filter/FilterClassic.h"

#include "engines/classic/filter/ClassicColour.h"
#include "engines/classic/filter/HatchCanvas.h"
#include "engines/classic/filter/HatchStrokes.h"
#include "engines/classic/filter/HatchTileOrder.h"
#include "engines/classic/filter/StrokeStarts.h"
#include "engines/common/ArgbOutput.h"
#include "engines/common/ByteConvert.h"
#include "engines/common/Gradients.h"
#include "engines/common/GuidedFilters.h"
#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"
#include "engines/common/PostProcess.h"
#include "engines/common/ProgressData.h"
#include "engines/common/Rescale.h"
#include "engines/common/StageClock.h"
#include "engines/common/StageProgress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace Pelqa {

namespace {

// The stages in the order the drawing is made; their names are the labels of the timing line.
enum Stage {
    kInit, kFn1, kRnd, kYuv, kRescale, kBlur, kGrads, kCond, kDir, kCanvas, kFfn, kStrokes,
    kOut, kPost, kStageCount
};

char const* const kStageLabels[kStageCount] = {
    "init", "fn_1", "rnd", "YUV", "rescale", "blur", "grads", "cond", "dir", "canvas", "ffN",
    "strokes", "out", "PP",
};

// Per-frame planes come from the plane cache: the next frame of the same size finds them mapped.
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

// The colour of a drawn pixel: the canvas as luminance with the chroma the strokes laid, the
// saturation optionally raised.
void colourPixel(float Y, float cb, float cr, float saturation, unsigned char* rgb)
{
    int r = roundToByte(Y + 1.402f * cr);
    int g = roundToByte(Y - 0.34414f * cb - 0.71414f * cr);
    int b = roundToByte(Y + 1.772f * cb);
    if (saturation > 0.0f) {
        float h, s, v;
        RGBintoHSV(r, g, b, &h, &s, &v);
        s = std::min(100.0f, s + (100.0f - s) * s * saturation * 0.0002f);
        HSVintoRGB(&r, &g, &b, h, s, v);
        r = std::clamp(r, 0, 255);
        g = std::clamp(g, 0, 255);
        b = std::clamp(b, 0, 255);
    }
    rgb[0] = static_cast<unsigned char>(r);
    rgb[1] = static_cast<unsigned char>(g);
    rgb[2] = static_cast<unsigned char>(b);
}

} // namespace

TimingSwitch classicTimingLog{"PELQA_CLASSIC_TIMING"};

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
    StageClock<kStageCount> clock("FilterClassic", kStageLabels);
    // Progress weights of the stages: the strokes take 30 of them.
    StageProgress stageProgress(progress, p.preBlur ? 35.0 : 33.0);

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
    auto unsorted = uninitialised<int32_t>(N);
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
    strokeStarts(N, nw, p.grade, frameNumber, unsorted.data());
    // The strokes in the order they are drawn: tile by tile.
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
    frame.paintsPerStroke = hatchPaintsPerStroke(N, nw);
    frame.progress = progress;
    frame.drawn = &drawn;
    HatchTiling const tiling = hatchTiling(ww, wh, hatchStrokeReach(frame));
    std::vector<int32_t> tileStrokes(static_cast<std::size_t>(tiling.count()) + 1);
    groupStartsByTile(tiling, unsorted.data(), N, starts.data(), tileStrokes.data());
    unsorted = {};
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

    // [strokes] Tile by tile in the fixed order, tiles far apart side by side.
    if (N > 0 && hatchCanPaint(frame))
        drawHatchTiles(frame, tiling, tileStrokes.data());
    if (stageProgress.cancelled())
        return false;
    clock.end(kStrokes);

    // [out] Grey, or the canvas as luminance with the strokes' chroma; the source's alpha.
    float const saturation = p.saturation;
    writeArgbFrame({W, H}, src, srcStride, dst, dstStride, [&](int64_t i, unsigned char* pixel) {
        if (cu) {
            colourPixel(fullCanvas[i], cu[i], cv[i], saturation, pixel);
        } else {
            unsigned char const g = truncToByte(fullCanvas[i]);
            pixel[0] = g;
            pixel[1] = g;
            pixel[2] = g;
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

    if (classicTimingLog.on()) {
        TimingEntry const ppParts[] = {{"PP.a", clock.millis(pp.alloc)},
                                       {"PP.b", clock.millis(pp.load)},
                                       {"PP.c", clock.millis(pp.blur)},
                                       {"PP.d", clock.millis(pp.reload)},
                                       {"PP.e", clock.millis(pp.combine)}};
        writeTimingLine("FilterClassic", clock, kStageLabels, ppParts);
    }
    return true;
}

} // namespace Pelqa
