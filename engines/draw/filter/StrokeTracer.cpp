#include "engines/draw/filter/StrokeTracer.h"

#include "engines/draw/filter/ComplexTrace.h"

#include "engines/common/Parallel.h"
#include "engines/common/PlaneBuffer.h"
#include "engines/draw/filter/StrokePaint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace Pelqa::Draw {

namespace {

// Rounded half away from zero.
inline int roundAway(float v)
{
    return static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f);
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

// Atomic: another thread may add to U while the stroke is traced (relaxed loads: a stroke only
// needs each count whole; ComplexTrace tells whether a later count would change it).
template <bool Atomic, typename Draws>
struct Tracer {
    StrokePlanes const& pl;
    StrokeFamily const& f;
    int32_t const* U;
    float const* C; // read by complex candidates only
    Draws& random;
    ComplexTrace* complex; // complex strokes: their tries and what they depend on
    Modulo wMod{static_cast<uint32_t>(pl.W)};
    Modulo hMod{static_cast<uint32_t>(pl.H)};

    int64_t at(int x, int y) const { return static_cast<int64_t>(y) * pl.W + x; }

    int32_t coverage(int64_t i) const
    {
        if constexpr (Atomic)
            return std::atomic_ref<int32_t>(const_cast<int32_t&>(U[i])).load(std::memory_order_relaxed);
        else
            return U[i];
    }

    // Candidates lie anywhere in the planes, so each one would wait for memory. The draws to
    // come are known ahead (peek): far ahead, the candidate's coverage and climb end are asked
    // for; nearer, once the climb end has arrived, what the score reads there.
    static constexpr int kCandidateAhead = 16; // start points
    static constexpr int kPeakAhead = 6;

    int64_t peekCandidate(int points) const
    {
        int32_t vx = 0, vy = 0;
        if (!random.peek(2 * points, vx) || !random.peek(2 * points + 1, vy))
            return -1;
        return at(static_cast<int>(wMod.of(static_cast<uint32_t>(vx))), static_cast<int>(hMod.of(static_cast<uint32_t>(vy))));
    }

    void prefetchCandidates() const
    {
        int64_t const far = peekCandidate(kCandidateAhead);
        if (far >= 0) {
            __builtin_prefetch(U + far);
            if (pl.peaks)
                __builtin_prefetch(pl.peaks + far);
        }
        if (!pl.peaks)
            return;
        int64_t const near = peekCandidate(kPeakAhead);
        if (near >= 0) {
            int32_t const peak = pl.peaks[near];
            __builtin_prefetch(pl.E + peak);
            __builtin_prefetch(U + peak);
            if (f.mode == kComplexStroke) {
                __builtin_prefetch(C + peak);
                __builtin_prefetch(pl.T + peak);
            }
        }
    }

    float colourDistance(int64_t p, int64_t q) const
    {
        float const da = pl.a[p] - pl.a[q];
        float const db = pl.b[p] - pl.b[q];
        return std::sqrt(da * da + db * db);
    }

    // Moves (x, y) uphill in E until it is a local maximum; only a strictly greater value
    // moves it, so the climb ends.
    void climb(int& x, int& y) const
    {
        for (;;) {
            int32_t const next = climbStep(pl.E, pl.W, pl.H, x, y);
            int const nx = next % pl.W;
            int const ny = next / pl.W;
            if (nx == x && ny == y)
                return;
            x = nx;
            y = ny;
        }
    }

    // The best climbed candidate not yet covered; false when none qualified.
    bool bestCandidate(int& bx, int& by, float& best) const
    {
        int64_t bestAt = -1;
        best = -100.0f;
        for (int t = 0; t < f.tries; ++t) {
            int x = 0;
            int y = 0;
            // Covered candidates are drawn again, up to 256 draws; the last one stands.
            for (int draws = 0; draws < 256; ++draws) {
                prefetchCandidates();
                drawPoint(random, wMod, hMod, x, y);
                if (coverage(at(x, y)) <= 0)
                    break;
            }
            int64_t i = 0;
            if (pl.peaks) {
                i = pl.peaks[at(x, y)];
            } else {
                climb(x, y);
                i = at(x, y);
            }
            float score = pl.E[i];
            if (f.mode == kComplexStroke)
                score += 0.05f * (C[i] - pl.T[i]);
            if (score > best && coverage(i) == 0) {
                best = score;
                bestAt = i;
            }
        }
        if (bestAt < 0)
            return false;
        bx = static_cast<int>(bestAt % pl.W);
        by = static_cast<int>(bestAt / pl.W);
        return true;
    }

    // s_FollowDirection: appends points after the last one, walking along the lines of equal
    // lightness (across the gradient) with the given signed step.
    void follow(int& count, float* xs, float* ys, float step) const
    {
        int const n0 = count;
        if (n0 >= pl.M || n0 < 1)
            return;
        int const px = std::clamp(static_cast<int>(xs[n0 - 1]), 0, pl.W - 1);
        int const py = std::clamp(static_cast<int>(ys[n0 - 1]), 0, pl.H - 1);
        int64_t const p = at(px, py);
        float const tp = pl.T[p];
        float ex = step * pl.direction[2 * p];
        float ey = step * pl.direction[2 * p + 1];
        float x = static_cast<float>(px);
        float y = static_cast<float>(py);
        float const maxX = static_cast<float>(pl.W) - 0.5f;
        float const maxY = static_cast<float>(pl.H) - 0.5f;
        float sum = 0.0f;
        for (int it = 0; it < pl.M - n0; ++it) {
            x += ex;
            y += ey;
            // Inside exactly when the rounded pixel is; also false for a position that is no number.
            if (!(x > -0.5f && x < maxX && y > -0.5f && y < maxY))
                return;
            int64_t const q = at(roundAway(x), roundAway(y));
            int32_t const u = coverage(q);
            if (u >= f.coverageLimit || (f.mode == kShadingStroke && u > 0))
                return;
            float cost;
            if (f.mode == kSimpleStroke) {
                cost = std::max(0.0f, f.edgeThreshold - pl.E[q]);
            } else {
                float const tone = std::max(0.0f, colourDistance(p, q) + tp - pl.T[q]);
                cost = f.mode == kComplexStroke
                           ? 0.5f * std::max(0.0f, f.edgeThreshold - pl.E[q]) + f.chromaWeight * tone
                           : tone;
            }
            sum += cost;
            if (sum > f.costLimit)
                return;
            // Had q reached the limit, the walk would have stopped on it.
            if (complex)
                complex->depend(q, StrokeDependencies::kWalk, complex->walk);
            float dx = step * pl.direction[2 * q];
            float dy = step * pl.direction[2 * q + 1];
            if (dx * ex + dy * ey < 0.0f) {
                dx = -dx;
                dy = -dy;
            }
            ex = f.inertia * ex + (1.0f - f.inertia) * dx;
            ey = f.inertia * ey + (1.0f - f.inertia) * dy;
            xs[count] = x;
            ys[count] = y;
            ++count;
        }
    }

    // The start, the radius, the walk both ways and the length test. For shading strokes
    // (x0, y0) is the start and startC the canvas there.
    bool trace(int x0, int y0, float startC, float* xs, float* ys, StrokeShape& shape) const
    {
        int bx = x0;
        int by = y0;
        float best = -100.0f;
        if (f.mode != kShadingStroke) {
            // Without a qualifying candidate the radius would be negative: nothing to paint.
            if (!bestCandidate(bx, by, best))
                return false;
        } else {
            if (x0 < 0 || x0 >= pl.W || y0 < 0 || y0 >= pl.H)
                return false;
            int64_t const i = at(x0, y0);
            if (coverage(i) > 0)
                return false;
            best = pl.T[i] - startC;
        }
        return walk(bx, by, best, xs, ys, shape);
    }

    // From the start (bx, by) of strength best: the radius, the walk both ways and the length test.
    bool walk(int bx, int by, float best, float* xs, float* ys, StrokeShape& shape) const
    {
        int64_t const p = at(bx, by);
        float const r = f.widthFactor * (pl.T[p] + 1.5f * best) + 1.0f;
        // A radius that is not positive would paint with a negative falloff (or nothing at all).
        if (!(r > 0.0f))
            return false;
        float const step = 0.4f * r;

        int K = 1;
        xs[0] = static_cast<float>(bx);
        ys[0] = static_cast<float>(by);
        follow(K, xs, ys, step);
        std::reverse(xs, xs + K);
        std::reverse(ys, ys + K);
        follow(K, xs, ys, -step);

        // The weaker the start, the longer a stroke must be. A negative strength (a shading start
        // where earlier strokes already made the canvas darker than the target) makes the quotient
        // negative, so such a stroke needs at most a few points. A strength of exactly 0 has no
        // length to ask for and is rejected (the quotient would be infinite, or not a number when
        // the minimum length is 0 too).
        float const strength = 5.0f * best + 0.25f;
        if (strength == 0.0f || !(static_cast<float>(K) > f.minimumLength / strength + 2.5f))
            return false;
        shape = {K, r, f.tone, pl.T[p]};
        return true;
    }

    // Complex strokes: where the climb from a candidate ends.
    int64_t peakOf(int64_t candidate) const
    {
        if (pl.peaks)
            return pl.peaks[candidate];
        int x = static_cast<int>(candidate % pl.W);
        int y = static_cast<int>(candidate / pl.W);
        climb(x, y);
        return at(x, y);
    }

    int64_t candidate(uint32_t t, uint32_t draw) const
    {
        int32_t x = 0, y = 0;
        random.point(static_cast<uint64_t>(t) * 256 + draw, wMod, hMod, x, y);
        return at(x, y);
    }

    // Try t of a complex stroke from its draw tr.draws on (a try whose stop has been covered):
    // candidates are drawn until one is uncovered, 256 at most in all; the last one drawn stands
    // even when it is covered.
    void runTry(uint32_t t, StrokeTry& tr) const
    {
        int64_t last = tr.stop;
        tr.stop = -1;
        while (tr.draws < 256) {
            last = candidate(t, tr.draws);
            ++tr.draws;
            if (coverage(last) <= 0) {
                tr.stop = last;
                break;
            }
        }
        tr.peak = peakOf(last);
        settle(t, tr);
    }

    // The first try with the highest score among those whose peak is uncovered, and the walk
    // from it.
    void walkFromBest() const
    {
        ComplexTrace& ct = *complex;
        ct.best = -1;
        float bestScore = -100.0f;
        for (size_t t = 0; t < ct.tries.size(); ++t) {
            StrokeTry const& tr = ct.tries[t];
            if (tr.eligible && tr.score > bestScore) {
                bestScore = tr.score;
                ct.best = static_cast<int>(t);
            }
        }
        ct.walk = (ct.walk + 1) & ((1u << 30) - 1);
        ct.walkBlocked = false;
        ct.changed = false;
        ct.kept = false;
        ct.footprint.clear();
        ct.footprintTiles.clear();
        if (ct.best < 0)
            return;
        int64_t const p = ct.tries[static_cast<size_t>(ct.best)].peak;
        ct.kept = walk(static_cast<int>(p % pl.W), static_cast<int>(p / pl.W), bestScore, ct.xs.data(), ct.ys.data(),
                       ct.shape);
        if (!ct.kept)
            return;
        float const r2 = ct.shape.r * ct.shape.r;
        for (int k = 0; k < ct.shape.K; ++k)
            forEachDiskPixel(pl.W, pl.H, ct.xs[static_cast<size_t>(k)], ct.ys[static_cast<size_t>(k)], ct.shape.r, r2,
                             0, pl.H - 1, [&](int64_t i, float) { ct.footprint.push_back(static_cast<int32_t>(i)); });
        if (!ct.keepDependencies)
            return;
        // The tiles the points' disks reach; neighbouring points mostly share them, so a tile is
        // looked for among the last few listed only (a repeat costs nothing but room).
        int const T = StrokeTiles::kTile;
        for (int k = 0; k < ct.shape.K; ++k) {
            DiskBounds const b =
                diskBounds(pl.W, pl.H, ct.xs[static_cast<size_t>(k)], ct.ys[static_cast<size_t>(k)], ct.shape.r);
            if (b.empty())
                continue;
            for (int ty = b.y0 / T; ty <= b.y1 / T; ++ty) {
                for (int tx = b.x0 / T; tx <= b.x1 / T; ++tx) {
                    int32_t const tile = ty * ct.tiles.across + tx;
                    size_t const n = ct.footprintTiles.size();
                    auto const recent = ct.footprintTiles.end() - static_cast<std::ptrdiff_t>(std::min<size_t>(n, 8));
                    if (std::find(recent, ct.footprintTiles.end(), tile) == ct.footprintTiles.end())
                        ct.footprintTiles.push_back(tile);
                }
            }
        }
    }

    // Every try of a complex stroke from the start. Candidates lie anywhere in the planes, so
    // each would wait for memory: the tries go forward together, a round of draws at a time, and
    // each round asks for all of its pixels before it reads any.
    void runAllTries() const
    {
        ComplexTrace& ct = *complex;
        uint32_t const n = static_cast<uint32_t>(ct.tries.size());
        std::vector<uint32_t>& active = ct.active;
        std::vector<int64_t>& last = ct.last;
        active.resize(n);
        last.resize(n);
        for (uint32_t t = 0; t < n; ++t)
            active[t] = t;
        for (uint32_t d = 0; d < 256 && !active.empty(); ++d) {
            for (uint32_t t : active) {
                int64_t const c = candidate(t, d);
                last[t] = c;
                __builtin_prefetch(U + c);
                if (pl.peaks)
                    __builtin_prefetch(pl.peaks + c);
            }
            size_t still = 0;
            for (uint32_t t : active) {
                StrokeTry& tr = ct.tries[t];
                tr.draws = d + 1;
                if (coverage(last[t]) <= 0)
                    tr.stop = last[t];
                else
                    active[still++] = t;
            }
            active.resize(still);
        }
        for (uint32_t t = 0; t < n; ++t) {
            int64_t const peak = peakOf(last[t]);
            ct.tries[t].peak = peak;
            __builtin_prefetch(pl.E + peak);
            __builtin_prefetch(U + peak);
            __builtin_prefetch(C + peak);
            __builtin_prefetch(pl.T + peak);
        }
        for (uint32_t t = 0; t < n; ++t)
            settle(t, ct.tries[t]);
    }

    // The score and eligibility of a try whose candidates are drawn, and what they depend on.
    void settle(uint32_t t, StrokeTry& tr) const
    {
        tr.score = pl.E[tr.peak] + 0.05f * (C[tr.peak] - pl.T[tr.peak]);
        tr.eligible = coverage(tr.peak) == 0;
        tr.stale = false;
        if (tr.stop >= 0)
            complex->depend(tr.stop, StrokeDependencies::kStop, t);
        if (tr.eligible)
            complex->depend(tr.peak, StrokeDependencies::kPeak, t);
    }

    int clampedRound(float v, int n) const
    {
        if (!(v == v))
            return 0;
        return std::clamp(roundAway(std::clamp(v, -1.0f, static_cast<float>(n))), 0, n - 1);
    }

    // The fan of copies of an accepted shading stroke, stepping outwards on each side while the
    // side's summed cost stays within copyCostLimit: the offsets of every copy to paint, in the
    // order they are painted. Copies read only the coverage, which shading strokes leave alone.
    void copies(int64_t start, StrokeShape const& shape, float const* xs, float const* ys,
                std::vector<CopyOffsets>& out) const
    {
        out.clear();
        int const K = shape.K;
        int const n = static_cast<int>(random.draw() % (static_cast<int64_t>(std::max(f.mostCopies, 0)) + 1));
        if (n == 0)
            return;
        float const dx = xs[K - 1] - xs[0];
        float const dy = ys[K - 1] - ys[0];
        float const len = std::sqrt(dx * dx + dy * dy + 0.000001f);
        float const nx = -dy / len;
        float const ny = dx / len;
        size_t const tableSize = static_cast<size_t>(n) + 1;
        std::vector<float> tables(4 * tableSize);
        float* sx0 = tables.data();
        float* sy0 = sx0 + tableSize;
        float* sx1 = sy0 + tableSize;
        float* sy1 = sx1 + tableSize;
        float const tp = shape.tSeed;
        float const fk = static_cast<float>(K);
        // An accepted stroke has at least three points; the guard keeps t defined regardless.
        float const span = K > 1 ? static_cast<float>(K - 1) : 1.0f;
        for (float side : {-1.0f, 1.0f}) {
            sx0[0] = sy0[0] = sx1[0] = sy1[0] = 0.0f;
            for (int i = 1; i <= n; ++i) {
                float const fi = static_cast<float>(i);
                for (auto [table, comp] : {std::pair{sx0, nx}, {sy0, ny}, {sx1, nx}, {sy1, ny}}) {
                    float const u1 = drawSigned(random);
                    float const u2 = drawSigned(random);
                    table[i] = (comp + 0.7f * u2) * (f.dispersion * (side * fi + 0.8f * u1)) * fk;
                }
            }
            float sum = 0.0f;
            for (int j = 1; j <= 2 * n; ++j) {
                int const s = j / 2;
                int const e = (j + 1) / 2;
                bool within = true;
                for (int k = 0; k < K && within; ++k) {
                    float const cx = copyPoint(xs[k], k, span, sx0[s], sx1[e]);
                    float const cy = copyPoint(ys[k], k, span, sy0[s], sy1[e]);
                    int64_t const q = at(clampedRound(cx, pl.W), clampedRound(cy, pl.H));
                    sum += std::max(0.0f, colourDistance(start, q) + tp - pl.T[q]);
                    if (coverage(q) > 0)
                        sum += f.copyCostLimit;
                    within = !(sum > f.copyCostLimit);
                }
                if (!within)
                    break;
                out.push_back({sx0[s], sy0[s], sx1[e], sy1[e]});
            }
        }
    }
};

} // namespace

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

void coverStroke(int W, int H, int32_t* U, StrokeShape const& shape, float const* xs, float const* ys)
{
    float const r2 = shape.r * shape.r;
    for (int k = 0; k < shape.K; ++k)
        forEachDiskPixel(W, H, xs[k], ys[k], shape.r, r2, 0, H - 1, [&](int64_t i, float) { ++U[i]; });
}

void s_TraceStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t* U, float* xs, float* ys,
                   SequenceDraws& random, StrokeBlends& blends)
{
    if (planes.W <= 0 || planes.H <= 0 || planes.M < 1)
        return;
    Tracer<false, SequenceDraws> const tr{planes, family, U, nullptr, random, nullptr};
    StrokeShape shape;
    if (!tr.trace(0, 0, 0.0f, xs, ys, shape))
        return;
    coverStroke(planes.W, planes.H, U, shape, xs, ys);
    blends.add(shape.K, xs, ys, shape.r, shape.tone, shape.tSeed);
}

void traceComplexStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t const* U, float const* C,
                        uint32_t stroke, ComplexTrace& trace)
{
    trace.stroke = stroke;
    trace.forget(planes.W, planes.H);
    // The dependencies name a try in 30 bits; the renderer asks for 200.
    trace.tries.assign(static_cast<size_t>(std::clamp(family.tries, 0, 1 << 20)), StrokeTry{});
    trace.xs.resize(static_cast<size_t>(std::max(planes.M, 1)));
    trace.ys.resize(static_cast<size_t>(std::max(planes.M, 1)));
    trace.kept = false;
    trace.best = -1;
    if (planes.W <= 0 || planes.H <= 0 || planes.M < 1)
        return;
    StrokeDraws random(StrokeFamilyKey::kComplex, stroke);
    Tracer<true, StrokeDraws> const tr{planes, family, U, C, random, &trace};
    tr.runAllTries();
    tr.walkFromBest();
}

void updateComplexStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t const* U,
                         float const* C, ComplexTrace& trace)
{
    if (!trace.changed && !trace.walkBlocked)
        return;
    StrokeDraws random(StrokeFamilyKey::kComplex, trace.stroke);
    Tracer<true, StrokeDraws> const tr{planes, family, U, C, random, &trace};
    int const before = trace.best;
    StrokeTry const previous = before >= 0 ? trace.tries[static_cast<size_t>(before)] : StrokeTry{};
    for (uint32_t t = 0; t < trace.tries.size(); ++t)
        if (trace.tries[t].stale)
            tr.runTry(t, trace.tries[t]);
    if (trace.walkBlocked) {
        tr.walkFromBest();
        return;
    }
    // The walk stands when the stroke still starts from the same peak with the same score.
    trace.changed = false;
    int best = -1;
    float bestScore = -100.0f;
    for (size_t t = 0; t < trace.tries.size(); ++t) {
        StrokeTry const& s = trace.tries[t];
        if (s.eligible && s.score > bestScore) {
            bestScore = s.score;
            best = static_cast<int>(t);
        }
    }
    bool const same = best == before && (best < 0 || (trace.tries[static_cast<size_t>(best)].peak == previous.peak &&
                                                       trace.tries[static_cast<size_t>(best)].score == previous.score));
    if (!same)
        tr.walkFromBest();
}

bool traceShadingStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t const* U, int x0,
                        int y0, float startC, float* xs, float* ys, StrokeDraws& random, StrokeShape& shape,
                        std::vector<CopyOffsets>& copies)
{
    copies.clear();
    if (planes.W <= 0 || planes.H <= 0 || planes.M < 1)
        return false;
    Tracer<false, StrokeDraws> const tr{planes, family, U, nullptr, random, nullptr};
    if (!tr.trace(x0, y0, startC, xs, ys, shape))
        return false;
    tr.copies(static_cast<int64_t>(y0) * planes.W + x0, shape, xs, ys, copies);
    return true;
}

} // namespace Pelqa::Draw
