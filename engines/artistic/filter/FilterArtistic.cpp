#include "engines/artistic/filter/FilterArtistic.h"

#include "engines/common/FrameRandom.h"
#include "engines/artistic/filter/SeedOrder.h"
#include "engines/artistic/filter/SeedMask.h"
#include "engines/artistic/filter/StrokeStages.h"
#include "engines/common/ArgbOutput.h"
#include "engines/common/ColourMath.h"
#include "engines/common/FilterTranscate.h"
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
#include <memory>

namespace Pelqa {

namespace {

// The stages in the order the drawing is made; their names are the labels of the timing line.
enum Stage {
    kInit, kTranscat, kRescale, kLum, kBlur, kGrads, kFill, kMask, kShuffle, kNume, kGrade,
    kUngrade, kOut, kPost, kStageCount
};

char const* const kStageLabels[kStageCount] = {
    "init", "transcat", "rescale", "lum", "blur", "grads", "fill_1", "mask", "shuffle", "nume",
    "grade", "ungrade", "out", "PP",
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

} // namespace

TimingSwitch artisticTimingLog{"PELQA_ARTISTIC_TIMING"};

bool FilterArtistic(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                    unsigned char* dst, int dstStride, int, GrafelArtistic_paramsCalc const& params,
                    DataStorage::ProgressData* progress)
{
    using namespace Artistic;
    GrafelArtistic_paramsCalc const& p = params;
    StageClock<kStageCount> clock("FilterArtistic", kStageLabels);
    // Progress weights of the stages: the stroke stages are where the time goes.
    StageProgress stageProgress(progress, p.preBlur ? 46.0 : 44.0);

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
        writeCanvasArgb({w, h}, src, srcStride, dst, dstStride, fullCanvas.data(), p.blackWhite);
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

    if (artisticTimingLog.on()) {
        TimingEntry const ppParts[] = {{"PP.init", clock.millis(pp.alloc + pp.load)},
                                       {"PP.blur", clock.millis(pp.blur)},
                                       {"PP.init2", clock.millis(pp.reload)},
                                       {"PP.do", clock.millis(pp.combine)}};
        writeTimingLine("FilterArtistic", clock, kStageLabels, ppParts);
    }
    return true;
}

} // namespace Pelqa
