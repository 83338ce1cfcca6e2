#include "engines/draw/filter/FilterDraw.h"

#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"
#include "engines/common/PostProcess.h"
#include "engines/common/StageClock.h"
#include "engines/draw/filter/DrawImageBlocks.h"
#include "engines/draw/filter/DrawOutput.h"
#include "engines/draw/filter/DrawRandom.h"
#include "engines/draw/filter/OrderedStrokes.h"
#include "engines/draw/filter/StrokeBlends.h"
#include "engines/draw/filter/StrokeTracer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pelqa {

namespace {

using namespace Draw;

// The stages in the order the drawing is made; their names are the labels of the timing line.
enum Stage {
    kInit, kCoorXY, kLoad, kBlur, kLab, kGrads, kInvLum, kSimple, kComplex, kSpread, kTheta,
    kShade, kOut, kPost, kStageCount
};

char const* const kStageLabels[kStageCount] = {
    "init", "coorXY", "load", "blur", "lab", "grads", "invLum", "simple", "complex", "spread",
    "theta", "shade", "out", "PP",
};

// Per-frame planes come from the plane cache, so the next frame skips first-touch page faults.
template <typename T>
PlaneBuffer<T> plane(int64_t n)
{
    return PlaneBuffer<T>(static_cast<size_t>(n), PlaneBuffer<T>::Fill::Uninitialised);
}

// A count times the frame scale, rounded half away from zero; a negative or non-number product
// gives 0 and a huge one saturates, so the conversion is always defined.
int32_t scaledCount(float count, float s)
{
    float const v = count * s;
    if (!(v > 0.0f))
        return 0;
    return static_cast<int32_t>(std::min(v + 0.5f, 2147483520.0f));
}

} // namespace

TimingSwitch drawTimingLog{"PELQA_DRAW_TIMING"};

StrokeBudget strokeBudget(int width, int height, GrafelDraw_paramsCalc const& c)
{
    int64_t const n = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    float const s = std::sqrt(static_cast<float>(n)) / 1800.0f;
    return {scaledCount(static_cast<float>(c.simpleCount), s), scaledCount(static_cast<float>(c.complexCount), s),
            scaledCount(static_cast<float>(c.shadingCount), s), scaledCount(static_cast<float>(c.maxLenBase), s)};
}

bool FilterDraw(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                unsigned char* dst, int dstStride, GrafelDraw_paramsCalc const& c,
                DataStorage::ProgressData*)
{
    StageClock<kStageCount> clock("FilterDraw", kStageLabels);
    PostProcessTimings pp;

    // [init] Frame scale, stroke counts and the longest stroke, all in proportion to the
    // frame's side; the frame's own random sequence starts from seed 0.
    int const W = std::max(size.width, 0);
    int const H = std::max(size.height, 0);
    int64_t const N = static_cast<int64_t>(W) * H;
    if (N == 0)
        return true;
    StrokeBudget const budget = strokeBudget(W, H, c);
    int32_t const nSimple = budget.simple;
    int32_t const nComplex = budget.complex;
    int32_t const nShade = budget.shading;
    // A stroke needs room for its start point: frames under 13 pixels get none.
    int32_t const M = budget.maxPoints;
    float const w2 = 2.0f * c.strokeWidth;
    FrameRandom random(0);
    std::vector<int32_t> shadeX(static_cast<size_t>(nShade));
    std::vector<int32_t> shadeY(static_cast<size_t>(nShade));
    clock.end(kInit);

    // [coorXY] Start points of the shading strokes.
    for (int32_t i = 0; i < nShade; ++i) {
        shadeX[i] = random.next() % W;
        shadeY[i] = random.next() % H;
    }
    clock.end(kCoorXY);

    // [load] B, G, R to 0..1 floats; the source alpha is only copied at the end.
    auto colour = plane<float>(4 * N);
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        for (uint32_t y = from; y < to; ++y) {
            unsigned char const* row = src + static_cast<int64_t>(y) * srcStride;
            float* out = colour.data() + 4 * static_cast<int64_t>(y) * W;
            for (int x = 0; x < W; ++x, row += 4, out += 4) {
                out[0] = static_cast<float>(row[3]) / 255.0f;
                out[1] = static_cast<float>(row[2]) / 255.0f;
                out[2] = static_cast<float>(row[1]) / 255.0f;
                out[3] = 0.0f;
            }
        }
    });
    clock.end(kLoad);

    // [blur] Edge-preserving smoothing guided by the intensity, written over the colour image
    // (the last pass no longer reads it).
    s_SmartBluringImage(W, H, 4, c.guideEpsRoot * c.guideEpsRoot, colour.data(), colour.data());
    clock.end(kBlur);

    // [lab] Lightness and chroma; T later takes the place of L.
    auto T = plane<float>(N);
    auto A = plane<float>(N);
    auto B = plane<float>(N);
    s_transformRGBtoLAB(N, colour.data(), T.data(), A.data(), B.data());
    colour = {};
    clock.end(kLab);

    // [grads]
    auto gx = plane<float>(N);
    auto gy = plane<float>(N);
    auto E = plane<float>(N);
    s_MakeGradientXY(c.gradSigma, W, H, T.data(), gx.data(), gy.data(), E.data());
    clock.end(kGrads);

    // [invLum] Target darkness, empty canvas and coverage, directions of the raw gradient, and
    // where each candidate's climb up the edge strength ends.
    auto C = plane<float>(N);
    auto U = plane<int32_t>(N);
    auto direction = plane<float>(2 * N);
    auto peaks = plane<int32_t>(N);
    forEachPixelRange(static_cast<size_t>(N), [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            T[i] = (1.0f - T[i]) * c.refine;
            C[i] = 0.0f;
            U[i] = 0;
        }
    });
    s_MakeDirections(N, gx.data(), gy.data(), direction.data());
    bool const strokes = M > 0 && (nSimple > 0 || nComplex > 0);
    if (strokes)
        s_ClimbPeaks(W, H, E.data(), peaks.data());
    clock.end(kInvLum);

    StrokePlanes const planes{W, H, M, E.data(), T.data(), direction.data(), strokes ? peaks.data() : nullptr,
                              A.data(), B.data()};
    // The values each stroke family is traced with; the last four are the same for all.
    auto family = [&](int mode, int tries, float edgeThreshold, float widthFactor, float minimumLength,
                      float dispersion, float inertia, float tone, float costLimit) {
        return StrokeFamily{mode, tries, edgeThreshold, widthFactor, minimumLength, dispersion, inertia, tone,
                            costLimit, c.copyCostLimit, c.coverageLimit, c.maxCopies, c.chromaWeight};
    };

    // The shading strokes walk the directions of the spread gradient; the post-processing
    // shades the drawing with a blur of the source.
    PostProcessSettings ppSettings;
    ppSettings.blurRadius = c.postBlur;
    // 64-bit sum: the squared diagonal of a large frame exceeds 32 bits.
    int64_t const diagonal2 = static_cast<int64_t>(W) * W + static_cast<int64_t>(H) * H;
    ppSettings.epsRoot = std::sqrt(static_cast<float>(diagonal2)) / 2200.0f * 2.0f * 0.08f;
    ppSettings.noise = c.postNoise;
    ppSettings.contrast = c.postContrast;
    PostProcessSource ppSource;
    auto shadeDirection = plane<float>(2 * N);
    StageClock<kStageCount>::Clock::duration spreadTime{}, thetaTime{};

    // The canvas blends of the simple and complex strokes, in the order they are drawn; no stroke
    // of the two stages reads the canvas where one of them has painted, so they are painted after
    // both.
    StrokeBlends blends;

    // [simple] One after another on this thread: each stroke sees the coverage of all the
    // earlier ones. The stage is the frame sequence's last user, so it reads the draws to come
    // ahead (and asks for their pixels early).
    // Schedule: [spread], [theta] and the source half of [PP] depend on nothing the strokes
    // change, so the other workers do them while this thread traces the simple strokes.
    auto simpleStage = [&] {
        if (M <= 0 || nSimple <= 0)
            return;
        StrokeFamily const simple = family(kSimpleStroke, c.simpleTries, c.simpleEdgeThreshold, w2,
                                           c.simpleMinLength, 0.0f, c.simpleInertia, c.simpleTone,
                                           c.simpleCostLimit);
        std::vector<float> xs(static_cast<size_t>(M));
        std::vector<float> ys(static_cast<size_t>(M));
        SequenceDraws draws(random);
        Modulo const wMod(static_cast<uint32_t>(W)), hMod(static_cast<uint32_t>(H));
        for (int32_t i = 0; i < nSimple; ++i) {
            // A simple stroke starts at the best of its own candidates; the start point is still
            // drawn, since every later draw of the sequence follows it.
            int x0 = 0;
            int y0 = 0;
            drawPoint(draws, wMod, hMod, x0, y0);
            s_TraceStroke(planes, simple, U.data(), xs.data(), ys.data(), draws, blends);
        }
    };
    // [spread] Weak-edge regions take their direction from the strong edges around them.
    // [theta] Directions of the spread gradient, beside the raw ones the strokes still walk.
    auto spreadStage = [&] {
        auto const start = StageClock<kStageCount>::Clock::now();
        sideBySide([&] { Spread(W, H, c.spreadThreshold, gx.data(), E.data()); },
                   [&] { Spread(W, H, c.spreadThreshold, gy.data(), E.data()); });
        auto const spread = StageClock<kStageCount>::Clock::now();
        s_MakeDirections(N, gx.data(), gy.data(), shadeDirection.data());
        spreadTime = spread - start;
        thetaTime = StageClock<kStageCount>::Clock::now() - spread;
    };
    auto sourceBlur = [&] {
        if (c.postProcessing)
            ppSource.prepare({W, H}, src, srcStride, ppSettings, &pp);
    };
    sideBySide(sourceBlur, spreadStage, simpleStage);
    gx = {};
    gy = {};
    clock.end(kSimple);

    // [complex] On every worker, as if one after another (OrderedStrokes.h); then the canvas
    // takes the blends of both stages.
    if (M > 0 && nComplex > 0) {
        StrokeFamily const complex = family(kComplexStroke, c.complexTries, c.complexEdgeThreshold, 0.85f * w2,
                                            c.complexMinLength, 0.0f, c.complexInertia, c.complexTone,
                                            c.complexCostLimit);
        drawComplexStrokes(planes, complex, nComplex, U.data(), C.data(), blends);
    }
    blends.paint(W, H, T.data(), C.data());
    blends.clear();
    clock.end(kComplex);

    // [spread] and [theta] ran beside [simple].
    peaks = {};
    direction = {};
    clock.took(kSpread, spreadTime);
    clock.took(kTheta, thetaTime);

    // [shade] From the points drawn at the start, on every worker, as if one after another.
    StrokePlanes shadePlanes = planes;
    shadePlanes.direction = shadeDirection.data();
    shadePlanes.peaks = nullptr;
    if (M > 0 && nShade > 0) {
        StrokeFamily const shading = family(kShadingStroke, 0, 0.0f, 1.7f * w2, c.shadingMinLength, c.dispersion,
                                            c.shadingInertia, c.shadingTone, c.shadingCostLimit);
        drawShadingStrokes(shadePlanes, shading, nShade, shadeX.data(), shadeY.data(), U.data(), C.data(), blends);
        blends.paint(W, H, T.data(), C.data());
        blends.clear();
    }
    clock.end(kShade);

    // [out] A refine that is no positive number would divide by zero; the renderer never
    // sends one, a hand-made record draws as the least refined.
    float const refine = c.refine > 0.0f ? c.refine : 1.0f;
    E = {};
    shadeDirection = {};
    U = {};
    if (c.blackWhite)
        writeGreyFrame(W, H, src, srcStride, dst, dstStride, C.data(), refine);
    else
        writeColourFrame(W, H, src, srcStride, dst, dstStride, C.data(), A.data(), B.data(), refine);
    C = {};
    T = {};
    A = {};
    B = {};
    clock.end(kOut);

    // [PP] Pencil shading from the source, whose blur is ready.
    if (c.postProcessing)
        ppSource.apply({W, H}, src, srcStride, dst, dstStride, ppSettings, &pp);
    clock.end(kPost);

    if (drawTimingLog.on()) {
        TimingEntry const ppParts[] = {{"PP.init", clock.millis(pp.alloc + pp.load)},
                                       {"PP.blur", clock.millis(pp.blur)},
                                       {"PP.init2", clock.millis(pp.reload)},
                                       {"PP.do", clock.millis(pp.combine)}};
        writeTimingLine("FilterDraw", clock, kStageLabels, ppParts);
    }
    return true;
}

} // namespace Pelqa
