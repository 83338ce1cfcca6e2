#include "engines/draw/filter/StrokeBlends.h"

#include "engines/common/Parallel.h"
#include "engines/draw/filter/StrokePaint.h"

#include <algorithm>

namespace Pelqa::Draw {

void StrokeBlends::add(int K, float const* xs, float const* ys, float r, float tone, float tSeed)
{
    if (K <= 0)
        return;
    auto const [lo, hi] = std::minmax_element(ys, ys + K);
    lastStroke_ = strokes_.size();
    strokes_.push_back({static_cast<int64_t>(xs_.size()), K, r, tone, tSeed, false, 0.0f, 0.0f, 0.0f, 0.0f,
                        *lo - r, *hi + r + 1.0f});
    xs_.insert(xs_.end(), xs, xs + K);
    ys_.insert(ys_.end(), ys, ys + K);
}

void StrokeBlends::addCopy(float sx0, float sy0, float sx1, float sy1)
{
    if (strokes_.empty())
        return;
    Stroke const& stroke = strokes_[lastStroke_];
    Stroke copy = stroke;
    copy.copy = true;
    copy.sx0 = sx0;
    copy.sy0 = sy0;
    copy.sx1 = sx1;
    copy.sy1 = sy1;
    // The copy runs between its two offsets: its rows lie within the stroke's moved by the lesser
    // and the greater of them (a row more either way for the rounding of the moved points).
    copy.yMin = stroke.yMin + std::min(sy0, sy1) - 1.0f;
    copy.yMax = stroke.yMax + std::max(sy0, sy1) + 1.0f;
    strokes_.push_back(copy);
}

void StrokeBlends::clear()
{
    strokes_.clear();
    lastStroke_ = 0;
    xs_.clear();
    ys_.clear();
}

void StrokeBlends::paint(int W, int H, float const* T, float* C) const
{
    if (strokes_.empty() || W <= 0 || H <= 0)
        return;
    forEachRange(static_cast<std::size_t>(H), 8, [&](uint32_t from, uint32_t to) {
        int const yLo = static_cast<int>(from);
        int const yHi = static_cast<int>(to) - 1;
        float const bandLo = static_cast<float>(yLo);
        float const bandHi = static_cast<float>(yHi);
        for (Stroke const& s : strokes_) {
            if (s.yMax < bandLo || s.yMin > bandHi)
                continue;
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
        }
    });
}

} // namespace Pelqa::Draw
