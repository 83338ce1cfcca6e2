#include "engines/artistic/filter/StampBrush.h"
#include "engines/artistic/filter/StrokeBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Pelqa::Artistic::StrokeBatch;
using Pelqa::Artistic::StrokeCanvas;
using Pelqa::Artistic::StrokeLooks;
using Pelqa::Artistic::StrokeShape;

struct Canvases {
    int ww, wh, fw, fh;
    std::vector<float> work;
    std::vector<float> full;
    Canvases(int w, int h, float scale)
        : ww(w), wh(h), fw(static_cast<int>(w * scale)), fh(static_cast<int>(h * scale)),
          work(static_cast<size_t>(ww) * wh * 3), full(static_cast<size_t>(fw) * fh * 3)
    {
        // Not white: every dab changes what it touches.
        for (size_t i = 0; i < work.size(); ++i)
            work[i] = 0.6f + 0.3f * static_cast<float>((i * 7919) % 97) / 97.0f;
        for (size_t i = 0; i < full.size(); ++i)
            full[i] = 0.6f + 0.3f * static_cast<float>((i * 104729) % 89) / 89.0f;
    }
};

// Many overlapping straight and edge strokes over a small frame, crossing the row bands the batch
// paints in and its borders.
std::vector<StrokeShape> crowdedStrokes(int w, int h, std::vector<Pelqa::Detail::PointT<float>>& points)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> ux(-3.f, static_cast<float>(w) + 3.f);
    std::uniform_real_distribution<float> uy(-3.f, static_cast<float>(h) + 3.f);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    std::vector<StrokeShape> shapes;
    points.reserve(40 * 30);
    for (int k = 0; k < 160; ++k) {
        StrokeShape s;
        for (float& c : s.colour)
            c = 0.8f * unit(rng);
        if (k % 4 == 3) {
            // An edge stroke: a curve of up to 30 points.
            int const n = 1 + static_cast<int>(29 * unit(rng));
            float x = ux(rng);
            float y = uy(rng);
            s.points = points.data() + points.size();
            s.pointCount = n;
            for (int i = 0; i < n; ++i) {
                points.push_back({x, y});
                x += 0.7f + 0.3f * unit(rng);
                y += 0.9f * unit(rng) - 0.2f;
            }
        } else {
            s.e = {ux(rng), uy(rng)};
            s.f = {ux(rng), uy(rng)};
            float const dx = s.e.x - s.f.x;
            float const dy = s.e.y - s.f.y;
            s.length = std::sqrt(dx * dx + dy * dy);
        }
        shapes.push_back(s);
    }
    return shapes;
}

StrokeLooks looksFor(float scale)
{
    StrokeLooks looks;
    looks.step = 0.8f;
    looks.scale = scale;
    looks.strokeWidth = 1.7f;
    looks.strokeAlpha = 0.6f;
    looks.edgeWidth = 2.3f;
    looks.edgeAlpha = 0.4f;
    return looks;
}

// One painter stamping every dab of every stroke in turn, as the stages used to paint.
void stampInOrder(std::vector<StrokeShape> const& shapes, StrokeLooks const& looks, Canvases& c)
{
    for (StrokeShape const& s : shapes)
        for (bool const full : {false, true}) {
            if (full && looks.scale == 1.0f)
                continue;
            int const w = full ? c.fw : c.ww;
            int const h = full ? c.fh : c.wh;
            float* canvas = full ? c.full.data() : c.work.data();
            float const width = Pelqa::Artistic::dabWidth(s, looks, full);
            Pelqa::Artistic::forEachDab(s, looks, full, [&](float x, float y, float a) {
                Pelqa::StampBrush(w, h, s.colour, canvas, x, y, a, width);
            });
        }
}

bool sameBits(std::vector<float> const& a, std::vector<float> const& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(StrokeBatch, PaintsLikeOnePainterStampingItsStrokesInOrder)
{
    for (bool const baseline : {false, true}) {
        Pelqa::Artistic::useBaselineBrushOnly(baseline);
        for (float const scale : {1.0f, 2.5f}) {
            std::vector<Pelqa::Detail::PointT<float>> points;
            // 75 x 53: neither side a multiple of the bands or cells.
            Canvases expected(75, 53, scale);
            std::vector<StrokeShape> const shapes = crowdedStrokes(expected.ww, expected.wh, points);
            StrokeLooks const looks = looksFor(scale);
            Canvases actual = expected;
            stampInOrder(shapes, looks, expected);
            StrokeBatch batch({actual.work.data(), actual.ww, actual.wh}, {actual.full.data(), actual.fw, actual.fh},
                              looks);
            // Two batches: the second paints over the first.
            for (size_t k = 0; k < shapes.size(); ++k) {
                batch.add(shapes[k]);
                if (k + 1 == shapes.size() / 2)
                    batch.paint();
            }
            batch.paint();
            EXPECT_TRUE(sameBits(expected.work, actual.work)) << "scale " << scale << " baseline " << baseline;
            if (scale != 1.0f) {
                EXPECT_TRUE(sameBits(expected.full, actual.full)) << "scale " << scale << " baseline " << baseline;
            }
        }
    }
    Pelqa::Artistic::useBaselineBrushOnly(false);
}

// Every pixel of the work canvas, brought up to date from its value before the batch with the
// strokes added so far, is what painting them leaves there; a pixel no stroke comes near is left.
TEST(StrokeBatch, ReplayGivesEachPixelWhatPaintingGivesIt)
{
    for (bool const baseline : {false, true}) {
        Pelqa::Artistic::useBaselineBrushOnly(baseline);
        std::vector<Pelqa::Detail::PointT<float>> points;
        Canvases canvases(75, 53, 2.0f);
        std::vector<StrokeShape> const all = crowdedStrokes(canvases.ww, canvases.wh, points);
        std::vector<StrokeShape> const shapes(all.begin(), all.begin() + 40);
        StrokeLooks const looks = looksFor(2.0f);
        std::vector<float> const before = canvases.work;
        StrokeBatch batch({canvases.work.data(), canvases.ww, canvases.wh},
                          {canvases.full.data(), canvases.fw, canvases.fh}, looks);
        for (StrokeShape const& s : shapes)
            batch.add(s);
        std::vector<float> replayed = before;
        int covered = 0;
        for (int y = 0; y < canvases.wh; ++y)
            for (int x = 0; x < canvases.ww; ++x) {
                covered += batch.replay(x, y, replayed.data() + 3 * (static_cast<size_t>(y) * canvases.ww + x));
            }
        EXPECT_GT(covered, 0);
        batch.paint();
        EXPECT_TRUE(sameBits(replayed, canvases.work)) << "baseline " << baseline;
    }
    Pelqa::Artistic::useBaselineBrushOnly(false);
}

} // namespace
