#include "engines/draw/filter/StrokeBlends.h"

#include "engines/draw/filter/StrokePaint.h"

#include <algorithm>
#include <cmath>

namespace Pelqa::Draw {

void StrokeBlends::addRows(float yMin, float yMax)
{
    // The band test `yMax < first row || yMin > last row` on whole rows: ceil and floor keep it
    // exact. Bounds are limited first, so that a far-away copy converts safely; a bound that is no
    // number reaches every row, as it passes that test.
    constexpr float kFar = 1.0e9f;
    int const first = yMin >= -kFar ? static_cast<int>(std::ceil(std::min(yMin, kFar))) : -static_cast<int>(kFar);
    int const last = yMax <= kFar ? static_cast<int>(std::floor(std::max(yMax, -kFar))) : static_cast<int>(kFar);
    rows_.add(first, last);
}

void StrokeBlends::add(int K, float const* xs, float const* ys, float r, float tone, float tSeed)
{
    if (K <= 0)
        return;
    auto const [lo, hi] = std::minmax_element(ys, ys + K);
    lastStroke_ = strokes_.size();
    lastYMin_ = *lo - r;
    lastYMax_ = *hi + r + 1.0f;
    strokes_.push_back({static_cast<int64_t>(xs_.size()), K, r, tone, tSeed, false, 0.0f, 0.0f, 0.0f, 0.0f});
    addRows(lastYMin_, lastYMax_);
    xs_.insert(xs_.end(), xs, xs + K);
    ys_.insert(ys_.end(), ys, ys + K);
}

void StrokeBlends::addCopy(float sx0, float sy0, float sx1, float sy1)
{
    if (strokes_.empty())
        return;
    Stroke copy = strokes_[lastStroke_];
    copy.copy = true;
    copy.sx0 = sx0;
    copy.sy0 = sy0;
    copy.sx1 = sx1;
    copy.sy1 = sy1;
    strokes_.push_back(copy);
    // The copy runs between its two offsets: its rows lie within the stroke's moved by the lesser
    // and the greater of them (a row more either way for the rounding of the moved points).
    addRows(lastYMin_ + std::min(sy0, sy1) - 1.0f, lastYMax_ + std::max(sy0, sy1) + 1.0f);
}

void StrokeBlends::clear()
{
    strokes_.clear();
    rows_.clear();
    lastStroke_ = 0;
    xs_.clear();
    ys_.clear();
}

void StrokeBlends::paint(int W, int H, float const* T, float* C) const
{
    if (strokes_.empty() || W <= 0 || H <= 0)
        return;
    OrderedBands::paintBands(H, 8, [&](int yLo, int yEnd) {
        int const yHi = yEnd - 1;
        float const bandLo = static_cast<float>(yLo);
        float const bandHi = static_cast<float>(yHi);
        rows_.forEachIn(yLo, yEnd, [&](std::size_t stroke) {
            Stroke const& s = strokes_[stroke];
            float const r2 = s.r * s.r;
            float const span = s.count > 1 ? static_cast<float>(s.count - 1) : 1.0f;
            float const* xs = xs_.data() + s.first;
            float const* ys = ys_.data() + s.first;
            for (int k = 0; k < s.count; ++k) {
                float px = xs[k];
                float py = ys[k];
                if (s.copy) {
                    px = copyPoint(px, k, span, s.sx0, s.sx1);
                    py = copyPoint(py, k, span, s.sy0, s.sy1);
                }
                if (py + s.r + 1.0f < bandLo || py - s.r > bandHi)
                    continue;
                forEachDiskPixel(W, H, px, py, s.r, r2, yLo, yHi, [&](int64_t i, float d2) {
                    C[i] = blended(C[i], blendTarget(T[i], s.tSeed), strokeWeight(d2, s.r, s.tone));
                });
            }
        });
    });
}

} // namespace Pelqa::Draw
