#include "engines/draw/filter/StrokeTracer.h"

#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace Pelqa::Draw {

namespace {

// Relaxed is enough for every access below: strokes only need each element update to be whole;
// no stroke orders its writes against another's.
template <bool Shared>
struct Canvas {
    float* C;
    int32_t* U;

    float darkness(int64_t i) const
    {
        if constexpr (Shared)
            return std::atomic_ref<float>(C[i]).load(std::memory_order_relaxed);
        else
            return C[i];
    }
    int32_t coverage(int64_t i) const
    {
        if constexpr (Shared)
            return std::atomic_ref<int32_t>(U[i]).load(std::memory_order_relaxed);
        else
            return U[i];
    }
    void cover(int64_t i) const
    {
        if constexpr (Shared)
            std::atomic_ref<int32_t>(U[i]).fetch_add(1, std::memory_order_relaxed);
        else
            ++U[i];
    }
    // C += (target - C) * weight as one update of the element.
    void blend(int64_t i, float target, float weight) const
    {
        if constexpr (Shared) {
            std::atomic_ref<float> c(C[i]);
            float old = c.load(std::memory_order_relaxed);
            while (!c.compare_exchange_weak(old, old + (target - old) * weight, std::memory_order_relaxed)) {
            }
        } else {
            C[i] += (target - C[i]) * weight;
        }
    }
};

// Rounded half away from zero.
inline int roundAway(float v)
{
    return static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

// fn(i, d2) for the pixels of rows yLo..yHi within the disk of radius r around (px, py):
// rows from trunc(max(0, py - r)) to trunc(min(H - 1, py + r + 1)), columns likewise, and of
// those the pixels closer than r (d2 < r2), row by row, left to right.
template <typename Fn>
inline void forEachDiskPixel(int W, int H, float px, float py, float r, float r2, int yLo, int yHi, Fn&& fn)
{
    // Bounds clamped as floats first, so that a far-away copy point converts safely.
    float const ylo = std::max(0.0f, py - r);
    float const yhi = std::min(static_cast<float>(H - 1), py + r + 1.0f);
    float const xlo = std::max(0.0f, px - r);
    float const xhi = std::min(static_cast<float>(W - 1), px + r + 1.0f);
    if (!(ylo <= yhi && xlo <= xhi))
        return;
    int const y0 = std::max(static_cast<int>(ylo), yLo);
    int const y1 = std::min(static_cast<int>(yhi), yHi);
    int const x0 = static_cast<int>(xlo);
    int const x1 = static_cast<int>(xhi);
    for (int y = y0; y <= y1; ++y) {
        float const dy = static_cast<float>(y) - py;
        int64_t const row = static_cast<int64_t>(y) * W;
        for (int x = x0; x <= x1; ++x) {
            float const dx = static_cast<float>(x) - px;
            float const d2 = dx * dx + dy * dy;
            if (d2 < r2)
                fn(row + x, d2);
        }
    }
}

// The pencil's fall-off at squared distance d2 from a point of a stroke of radius r.
inline float strokeWeight(float d2, float r, float tone)
{
    float const t = std::sqrt(d2) / r;
    return (1.0f - 3.0f * t * t + 2.0f * t * t * t) * tone;
}

inline float blendTarget(float t, float tSeed)
{
    return 0.25f * t + 0.25f + 0.5f * tSeed;
}

// The pixel one step of the climb moves to from (x, y) (itself at a local maximum).
int32_t climbStep(float const* E, int W, int H, int x, int y)
{
    int mx = x;
    int my = y;
    float m = E[static_cast<int64_t>(y) * W + x];
    for (int yy = std::max(0, y - 1); yy <= std::min(H - 1, y + 1); ++yy) {
        for (int xx = std::max(0, x - 1); xx <= std::min(W - 1, x + 1); ++xx) {
            float const v = E[static_cast<int64_t>(yy) * W + xx];
            if (v > m) {
                m = v;
                mx = xx;
                my = yy;
            }
        }
    }
    return my * W + mx;
}

template <bool Shared>
class Tracer {
public:
    int mode;
    int W, H, M;
    float const* E;
    float const* T;
    float const* direction;
    int32_t const* peaks;
    float const* a;
    float const* b;
    Canvas<Shared> canvas;
    float edgeThreshold, inertia, costLimit, chromaWeight;
    int coverageLimit;
    Modulo wMod, hMod;
    StrokeBlends* deferred; // simple strokes: their blends are painted later

    int64_t at(int x, int y) const { return static_cast<int64_t>(y) * W + x; }

    // Candidates lie anywhere in the planes, so each one would wait for memory. The draws to
    // come are known ahead (RandomDraws::peek): far ahead, the candidate's coverage and climb
    // end are asked for; nearer, once the climb end has arrived, what the score reads there.
    static constexpr int kCandidateAhead = 16; // start points
    static constexpr int kPeakAhead = 6;

    int64_t peekCandidate(RandomDraws& random, int points) const
    {
        int32_t vx = 0, vy = 0;
        if (!random.peek(2 * points, vx) || !random.peek(2 * points + 1, vy))
            return -1;
        return at(static_cast<int>(wMod.of(static_cast<uint32_t>(vx))), static_cast<int>(hMod.of(static_cast<uint32_t>(vy))));
    }

    void prefetchCandidates(RandomDraws& random) const
    {
        int64_t const far = peekCandidate(random, kCandidateAhead);
        if (far >= 0) {
            __builtin_prefetch(canvas.U + far);
            if (peaks)
                __builtin_prefetch(peaks + far);
        }
        if (!peaks)
            return;
        int64_t const near = peekCandidate(random, kPeakAhead);
        if (near >= 0) {
            int32_t const peak = peaks[near];
            __builtin_prefetch(E + peak);
            __builtin_prefetch(canvas.U + peak);
            if (mode == kComplexStroke) {
                __builtin_prefetch(canvas.C + peak);
                __builtin_prefetch(T + peak);
            }
        }
    }

    float colourDistance(int64_t p, int64_t q) const
    {
        float const da = a[p] - a[q];
        float const db = b[p] - b[q];
        return std::sqrt(da * da + db * db);
    }

    // Moves (x, y) uphill in E until it is a local maximum; only a strictly greater value
    // moves it, so the climb ends.
    void climb(int& x, int& y) const
    {
        for (;;) {
            int32_t const next = climbStep(E, W, H, x, y);
            int const nx = next % W;
            int const ny = next / W;
            if (nx == x && ny == y)
                return;
            x = nx;
            y = ny;
        }
    }

    // The best climbed candidate not yet covered; false when none qualified.
    bool bestCandidate(int tries, RandomDraws& random, int& bx, int& by, float& best) const
    {
        int64_t bestAt = -1;
        best = -100.0f;
        for (int t = 0; t < tries; ++t) {
            int x = 0;
            int y = 0;
            // Covered candidates are drawn again, up to 256 draws; the last one stands.
            for (int draws = 0; draws < 256; ++draws) {
                prefetchCandidates(random);
                random.drawPoint(wMod, hMod, x, y);
                if (canvas.coverage(at(x, y)) <= 0)
                    break;
            }
            int64_t i = 0;
            if (peaks) {
                i = peaks[at(x, y)];
            } else {
                climb(x, y);
                i = at(x, y);
            }
            float score = E[i];
            if (mode == kComplexStroke)
                score += 0.05f * (canvas.darkness(i) - T[i]);
            if (score > best && canvas.coverage(i) == 0) {
                best = score;
                bestAt = i;
            }
        }
        if (bestAt < 0)
            return false;
        bx = static_cast<int>(bestAt % W);
        by = static_cast<int>(bestAt / W);
        return true;
    }

    // s_FollowDirection: appends points after the last one, walking along the lines of equal
    // lightness (across the gradient) with the given signed step.
    void follow(int& count, float* xs, float* ys, float step) const
    {
        int const n0 = count;
        if (n0 >= M || n0 < 1)
            return;
        int const px = std::clamp(static_cast<int>(xs[n0 - 1]), 0, W - 1);
        int const py = std::clamp(static_cast<int>(ys[n0 - 1]), 0, H - 1);
        int64_t const p = at(px, py);
        float const tp = T[p];
        float ex = step * direction[2 * p];
        float ey = step * direction[2 * p + 1];
        float x = static_cast<float>(px);
        float y = static_cast<float>(py);
        float const maxX = static_cast<float>(W) - 0.5f;
        float const maxY = static_cast<float>(H) - 0.5f;
        float sum = 0.0f;
        for (int it = 0; it < M - n0; ++it) {
            x += ex;
            y += ey;
            // Inside exactly when the rounded pixel is; also false for a position that is no number.
            if (!(x > -0.5f && x < maxX && y > -0.5f && y < maxY))
                return;
            int64_t const q = at(roundAway(x), roundAway(y));
            int32_t const u = canvas.coverage(q);
            if (u >= coverageLimit || (mode == kShadingStroke && u > 0))
                return;
            float cost;
            if (mode == kSimpleStroke) {
                cost = std::max(0.0f, edgeThreshold - E[q]);
            } else {
                float const tone = std::max(0.0f, colourDistance(p, q) + tp - T[q]);
                cost = mode == kComplexStroke
                           ? 0.5f * std::max(0.0f, edgeThreshold - E[q]) + chromaWeight * tone
                           : tone;
            }
            sum += cost;
            if (sum > costLimit)
                return;
            float dx = step * direction[2 * q];
            float dy = step * direction[2 * q + 1];
            if (dx * ex + dy * ey < 0.0f) {
                dx = -dx;
                dy = -dy;
            }
            ex = inertia * ex + (1.0f - inertia) * dx;
            ey = inertia * ey + (1.0f - inertia) * dy;
            xs[count] = x;
            ys[count] = y;
            ++count;
        }
    }

    // s_PaintStroke: a soft disk of radius r at every point, blended towards the target tone.
    // Simple strokes with a deferred list cover now and leave their blends to it.
    void paint(int K, float const* xs, float const* ys, float r, float tone, float tSeed) const
    {
        float const r2 = r * r;
        if (deferred) {
            for (int k = 0; k < K; ++k)
                forEachDiskPixel(W, H, xs[k], ys[k], r, r2, 0, H - 1, [&](int64_t i, float) { canvas.cover(i); });
            deferred->add(K, xs, ys, r, tone, tSeed);
            return;
        }
        for (int k = 0; k < K; ++k) {
            forEachDiskPixel(W, H, xs[k], ys[k], r, r2, 0, H - 1, [&](int64_t i, float d2) {
                if (mode != kShadingStroke)
                    canvas.cover(i);
                canvas.blend(i, blendTarget(T[i], tSeed), strokeWeight(d2, r, tone));
            });
        }
    }

    int clampedRound(float v, int n) const
    {
        if (!(v == v))
            return 0;
        return std::clamp(roundAway(std::clamp(v, -1.0f, static_cast<float>(n))), 0, n - 1);
    }

    // The fan of copies of an accepted shading stroke, stepping outwards on each side while the
    // side's summed cost stays within copyCostLimit.
    void copies(int K, float const* xs, float const* ys, int64_t p, float r, float tone,
                float dispersion, float copyCostLimit, int mostCopies, RandomDraws& random) const
    {
        int const n = static_cast<int>(random.draw() % (static_cast<int64_t>(std::max(mostCopies, 0)) + 1));
        if (n == 0)
            return;
        float const dx = xs[K - 1] - xs[0];
        float const dy = ys[K - 1] - ys[0];
        float const len = std::sqrt(dx * dx + dy * dy + 0.000001f);
        float const nx = -dy / len;
        float const ny = dx / len;
        size_t const tableSize = static_cast<size_t>(n) + 1;
        std::vector<float> buffer(2 * static_cast<size_t>(K) + 4 * tableSize);
        float* sx0 = buffer.data();
        float* sy0 = sx0 + tableSize;
        float* sx1 = sy0 + tableSize;
        float* sy1 = sx1 + tableSize;
        float* cx = sy1 + tableSize;
        float* cy = cx + K;
        float const tp = T[p];
        float const fk = static_cast<float>(K);
        // An accepted stroke has at least three points; the guard keeps t defined regardless.
        float const span = K > 1 ? static_cast<float>(K - 1) : 1.0f;
        for (float side : {-1.0f, 1.0f}) {
            sx0[0] = sy0[0] = sx1[0] = sy1[0] = 0.0f;
            for (int i = 1; i <= n; ++i) {
                float const fi = static_cast<float>(i);
                for (auto [table, comp] : {std::pair{sx0, nx}, {sy0, ny}, {sx1, nx}, {sy1, ny}}) {
                    float const u1 = random.drawSigned();
                    float const u2 = random.drawSigned();
                    table[i] = (comp + 0.7f * u2) * (dispersion * (side * fi + 0.8f * u1)) * fk;
                }
            }
            float sum = 0.0f;
            for (int j = 1; j <= 2 * n; ++j) {
                int const s = j / 2;
                int const e = (j + 1) / 2;
                bool within = true;
                for (int k = 0; k < K && within; ++k) {
                    float const t = static_cast<float>(k) / span;
                    cx[k] = xs[k] + (1.0f - t) * sx0[s] + t * sx1[e];
                    cy[k] = ys[k] + (1.0f - t) * sy0[s] + t * sy1[e];
                    int64_t const q = at(clampedRound(cx[k], W), clampedRound(cy[k], H));
                    sum += std::max(0.0f, colourDistance(p, q) + tp - T[q]);
                    if (canvas.coverage(q) > 0)
                        sum += copyCostLimit;
                    within = !(sum > copyCostLimit);
                }
                if (!within)
                    break;
                paint(K, cx, cy, r, tone, tp);
            }
        }
    }
};

template <bool Shared>
void trace(Tracer<Shared> const& tr, int tries, float widthFactor, float minimumLength,
           float dispersion, float tone, float copyCostLimit, float* xs, float* ys, int mostCopies,
           int x0, int y0, RandomDraws& random)
{
    int bx = x0;
    int by = y0;
    float best = -100.0f;
    if (tr.mode != kShadingStroke) {
        // Without a qualifying candidate the radius would be negative: nothing to paint.
        if (!tr.bestCandidate(tries, random, bx, by, best))
            return;
    } else {
        if (x0 < 0 || x0 >= tr.W || y0 < 0 || y0 >= tr.H)
            return;
        int64_t const i = tr.at(x0, y0);
        if (tr.canvas.coverage(i) > 0)
            return;
        best = tr.T[i] - tr.canvas.darkness(i);
    }
    int64_t const p = tr.at(bx, by);
    float const r = widthFactor * (tr.T[p] + 1.5f * best) + 1.0f;
    // A radius that is not positive would paint with a negative falloff (or nothing at all).
    if (!(r > 0.0f))
        return;
    float const step = 0.4f * r;

    int K = 1;
    xs[0] = static_cast<float>(bx);
    ys[0] = static_cast<float>(by);
    tr.follow(K, xs, ys, step);
    std::reverse(xs, xs + K);
    std::reverse(ys, ys + K);
    tr.follow(K, xs, ys, -step);

    // The weaker the start, the longer a stroke must be. A negative strength (a shading start
    // where earlier strokes already made the canvas darker than the target) makes the quotient
    // negative, so such a stroke needs at most a few points. A strength of exactly 0 has no
    // length to ask for and is rejected (the quotient would be infinite, or not a number when
    // the minimum length is 0 too).
    float const strength = 5.0f * best + 0.25f;
    if (strength == 0.0f || !(static_cast<float>(K) > minimumLength / strength + 2.5f))
        return;
    tr.paint(K, xs, ys, r, tone, tr.T[p]);
    if (tr.mode == kShadingStroke)
        tr.copies(K, xs, ys, p, r, tone, dispersion, copyCostLimit, mostCopies, random);
}

} // namespace

void StrokeBlends::add(int K, float const* xs, float const* ys, float r, float tone, float tSeed)
{
    strokes_.push_back({static_cast<int64_t>(xs_.size()), K, r, tone, tSeed});
    xs_.insert(xs_.end(), xs, xs + K);
    ys_.insert(ys_.end(), ys, ys + K);
}

void StrokeBlends::paint(int W, int H, float const* T, float* C) const
{
    if (strokes_.empty() || W <= 0 || H <= 0)
        return;
    // Bands of rows: every band goes through all the strokes in their order and paints the
    // part of each disk inside it, so each pixel sees the same blends in the same order as
    // when the strokes were painted one after the other.
    forEachRange(static_cast<std::size_t>(H), 8, [&](uint32_t from, uint32_t to) {
        int const yLo = static_cast<int>(from);
        int const yHi = static_cast<int>(to) - 1;
        for (Stroke const& s : strokes_) {
            float const r2 = s.r * s.r;
            for (int k = 0; k < s.count; ++k) {
                float const py = ys_[static_cast<size_t>(s.first + k)];
                if (py + s.r + 1.0f < static_cast<float>(yLo) || py - s.r > static_cast<float>(yHi))
                    continue;
                forEachDiskPixel(W, H, xs_[static_cast<size_t>(s.first + k)], py, s.r, r2, yLo, yHi,
                                 [&](int64_t i, float d2) {
                                     C[i] += (blendTarget(T[i], s.tSeed) - C[i]) * strokeWeight(d2, s.r, s.tone);
                                 });
            }
        }
    });
}

void s_MakeDirections(int64_t N, float const* gx, float const* gy, float* direction)
{
    forEachPixelRange(static_cast<size_t>(std::max<int64_t>(N, 0)), [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            float const m = std::sqrt(gx[i] * gx[i] + gy[i] * gy[i]);
            bool const flat = !(m > 0.0f);
            direction[2 * static_cast<int64_t>(i)] = flat ? 0.0f : gy[i] / m;
            direction[2 * static_cast<int64_t>(i) + 1] = flat ? -1.0f : -gx[i] / m;
        }
    });
}

void s_ClimbPeaks(int W, int H, float const* E, int32_t* peaks)
{
    if (W <= 0 || H <= 0)
        return;
    int64_t const N = static_cast<int64_t>(W) * H;
    forEachRowRange(H, [&](uint32_t from, uint32_t to) {
        for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y) {
            int32_t* out = peaks + static_cast<int64_t>(y) * W;
            if (y == 0 || y == H - 1 || W < 3) {
                for (int x = 0; x < W; ++x)
                    out[x] = climbStep(E, W, H, x, y);
                continue;
            }
            // Inside the frame the window is whole: the same scan without the clipping.
            out[0] = climbStep(E, W, H, 0, y);
            float const* rows[3] = {E + static_cast<int64_t>(y - 1) * W, E + static_cast<int64_t>(y) * W,
                                    E + static_cast<int64_t>(y + 1) * W};
            for (int x = 1; x < W - 1; ++x) {
                int best = 4;   // the centre, (dy, dx) = (0, 0) as 3 * 1 + 1
                float m = rows[1][x];
                for (int k = 0; k < 9; ++k) {
                    float const v = rows[k / 3][x + k % 3 - 1];
                    if (v > m) {
                        m = v;
                        best = k;
                    }
                }
                out[x] = (y + best / 3 - 1) * W + x + best % 3 - 1;
            }
            out[W - 1] = climbStep(E, W, H, W - 1, y);
        }
    });
    // Pointer jumping: each round doubles how far every entry has gone along its climb, so a
    // climb of length L is done in about log2(L) rounds. Rounds read one plane and write the
    // other, so that no entry is read while it is written.
    PlaneBuffer<int32_t> other(static_cast<size_t>(N), PlaneBuffer<int32_t>::Fill::Uninitialised);
    int32_t* from = peaks;
    int32_t* to = other.data();
    for (;;) {
        std::atomic<bool> moved{false};
        forEachPixelRange(static_cast<size_t>(N), [&](uint32_t lo, uint32_t hi) {
            bool any = false;
            for (uint32_t i = lo; i < hi; ++i) {
                int32_t const next = from[from[i]];
                any |= next != from[i];
                to[i] = next;
            }
            if (any)
                moved.store(true, std::memory_order_relaxed);
        });
        std::swap(from, to);
        if (!moved.load(std::memory_order_relaxed))
            break;
    }
    if (from != peaks)
        std::copy(from, from + N, peaks);
}

void s_TraceStroke(int mode, int W, int H, int tries, int M, int32_t* U, float edgeThreshold,
                   float widthFactor, float minimumLength, float dispersion, float inertia,
                   float tone, float costLimit, float copyCostLimit, float const* E, float const* T,
                   float* xs, float* ys, float const* direction, float* C, int coverageLimit,
                   int mostCopies, int x0, int y0, float const* a, float const* b,
                   float chromaWeight, RandomDraws& random, int32_t const* peaks,
                   StrokeBlends* deferred)
{
    if (W <= 0 || H <= 0 || M < 1 || mode < kSimpleStroke || mode > kShadingStroke)
        return;
    auto run = [&](auto shared) {
        constexpr bool kShared = decltype(shared)::value;
        Tracer<kShared> const tr{mode, W, H, M, E, T, direction, peaks, a, b, Canvas<kShared>{C, U},
                                 edgeThreshold, inertia, costLimit, chromaWeight, coverageLimit,
                                 Modulo(static_cast<uint32_t>(W)), Modulo(static_cast<uint32_t>(H)),
                                 mode == kSimpleStroke ? deferred : nullptr};
        trace(tr, tries, widthFactor, minimumLength, dispersion, tone, copyCostLimit, xs, ys,
              mostCopies, x0, y0, random);
    };
    if (mode == kSimpleStroke)
        run(std::false_type{});
    else
        run(std::true_type{});
}

} // namespace Pelqa::Draw
