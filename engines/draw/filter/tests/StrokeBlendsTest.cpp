// Blends recorded in drawing order and painted afterwards by bands of rows give the canvas that
// painting each stroke at once gives, to the bit.

#include "engines/draw/filter/StrokeBlends.h"
#include "engines/draw/filter/tests/PaintNow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace Pelqa::Draw {
namespace {

TEST(StrokeBlends, PaintedByBandsEqualsEachStrokePaintedAtOnce)
{
    int const W = 90, H = 140;
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> T(size_t(W) * H);
    for (float& t : T)
        t = unit(gen);
    StrokeBlends blends;
    std::vector<float> expected(T.size(), 0.0f);
    for (int s = 0; s < 40; ++s) {
        int const K = 1 + int(gen() % 30);
        std::vector<float> xs(static_cast<size_t>(K)), ys(static_cast<size_t>(K));
        float x = unit(gen) * W, y = unit(gen) * H;
        for (int k = 0; k < K; ++k, x += 2.0f * unit(gen) - 1.0f, y += 1.5f) {
            xs[size_t(k)] = x;
            ys[size_t(k)] = y;
        }
        StrokeShape const shape{K, 1.0f + 4.0f * unit(gen), 0.2f + 0.6f * unit(gen), unit(gen)};
        // Copies stepping outwards the same way, the way shading strokes fan out, some of them
        // leaving the frame.
        std::vector<CopyOffsets> copies;
        float const step = 60.0f * unit(gen) - 30.0f;
        for (int c = 1; c <= int(gen() % 6); ++c)
            copies.push_back({0.3f * step * float(c), step * float(c), -0.2f * step * float(c), step * float(c) + 4.0f});
        blends.add(K, xs.data(), ys.data(), shape.r, shape.tone, shape.tSeed);
        for (CopyOffsets const& o : copies)
            blends.addCopy(o.sx0, o.sy0, o.sx1, o.sy1);
        Testing::paintNow(W, H, T.data(), shape, xs.data(), ys.data(), copies, expected.data());
    }
    std::vector<float> canvas(T.size(), 0.0f);
    blends.paint(W, H, T.data(), canvas.data());
    EXPECT_NE(expected, std::vector<float>(T.size(), 0.0f));
    EXPECT_EQ(canvas, expected);
}

} // namespace
} // namespace Pelqa::Draw
