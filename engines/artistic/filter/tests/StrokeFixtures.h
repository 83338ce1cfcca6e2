#pragma once
// Canvases, crowded strokes and plain painters for the tests of the brush, the stroke batches and
// the rounds.

#include "engines/artistic/filter/StampBrush.h"
#include "engines/artistic/filter/StrokeBatch.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace Pelqa::Artistic::Testing {

// One dab of the colour at (x, y), painted whole.
inline void stamp(int w, int h, float const* colour, float* canvas, float x, float y, float alpha, float width)
{
    paintDab(w, colour, canvas, x, y, DabPlanner(w, h, colour, width).plan(x, y, alpha));
}

// Paints a batch in its steps, one after another on this thread, and empties it.
inline void paintBatch(StrokeBatch& batch)
{
    batch.prepare();
    for (uint32_t p = 0; p < batch.dabPieces(); ++p)
        batch.makeDabs(p);
    for (bool const full : {true, false})
        for (uint32_t band = 0; band < batch.bands(full); ++band)
            batch.paintBand(full, band);
    batch.clear();
}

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
inline std::vector<StrokeShape> crowdedStrokes(int w, int h, std::vector<Pelqa::Detail::PointT<float>>& points)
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

inline StrokeLooks looksFor(float scale)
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
inline void stampInOrder(std::vector<StrokeShape> const& shapes, StrokeLooks const& looks, Canvases& c)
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
                stamp(w, h, s.colour, canvas, x, y, a, width);
            });
        }
}

inline bool sameBits(std::vector<float> const& a, std::vector<float> const& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

} // namespace Pelqa::Artistic::Testing
