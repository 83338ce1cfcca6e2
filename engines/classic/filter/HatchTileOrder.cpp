#include "engines/classic/filter/HatchTileOrder.h"

#include "engines/classic/filter/HatchStrokes.h"
#include "engines/common/Crew.h"
#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Pelqa::Classic {

double hatchStrokeReach(HatchFrame const& fr)
{
    double const W = fr.workWidth, H = fr.workHeight;
    // The tracer goes at most half the longest length (the survivor's factor is below 1.5)
    // each way, and never further than its step limit; it ends one step past its last test.
    double half = 0.5 * 1.5 * static_cast<double>(fr.maxStrokeLength);
    if (!(half <= W + H + 2.0))
        half = W + H + 2.0;
    half = std::max(half, 0.0) + 0.5;
    // Stamps run half a pixel past the end; their windows reach the widest half width (the
    // taper's middle) plus the rounding of their bounds, and are painted in blocks of four
    // columns. The bilinear reads of the tracer stay within that.
    double const width = static_cast<double>(fr.halfWidth) / 0.85;
    double reach = half + 0.5 + width + 2.0 + 3.0;
    if (!fr.oneCanvas) {
        // The frame-size repaint: the same stroke f times larger, shifted down by up to the
        // vertical step, in frame pixels; back in work pixels.
        double const f = fr.f;
        double const shift = std::max(fr.stepY, 1) - 1;
        reach = std::max(reach, (f * (half + 0.5 + width) + 2.0 + 3.0 + shift) / f);
    }
    return std::isfinite(reach) ? reach : W + H;
}

HatchTiling hatchTiling(int workWidth, int workHeight, double reach)
{
    HatchTiling t;
    t.width = std::max(workWidth, 1);
    int const longest = std::max({workWidth, workHeight, 1});
    // Strokes of tiles two apart start at least side + 1 pixels apart.
    double const side = std::ceil(2.0 * reach) + 1.0;
    // A reach that is not a number, or spans the frame: one tile.
    t.side = side < longest ? std::max(kMinTileSide, static_cast<int>(side)) : longest;
    t.side = std::min(t.side, longest);
    t.columns = (std::max(workWidth, 1) + t.side - 1) / t.side;
    t.rows = (std::max(workHeight, 1) + t.side - 1) / t.side;
    return t;
}

void groupStartsByTile(HatchTiling const& tiling, int32_t const* starts, int32_t count, int32_t* sorted,
                       int32_t* first)
{
    int32_t const tiles = tiling.count();
    std::fill(first, first + tiles + 1, 0);
    if (count <= 0)
        return;
    // A counting sort in pieces of the strokes: each piece counts its strokes per tile, then
    // writes them to the places that its tile's strokes of the pieces before it leave free. A
    // few dozen pieces at most, so that the counts stay small next to the strokes.
    constexpr int64_t kMostPieces = 64;
    constexpr int64_t kLeastPiece = 16384;
    uint32_t const pieceSize = static_cast<uint32_t>(
        std::max<int64_t>(kLeastPiece, (int64_t(count) + kMostPieces - 1) / kMostPieces));
    std::size_t const pieces = (static_cast<std::size_t>(count) + pieceSize - 1) / pieceSize;
    // places[k * tiles + t]: the strokes of tile t in piece k, then where they go.
    std::vector<int32_t> places(pieces * static_cast<std::size_t>(tiles), 0);
    forEachPiece(static_cast<std::size_t>(count), pieceSize, [&](uint32_t k, uint32_t from, uint32_t to) {
        int32_t* counts = places.data() + std::size_t(k) * tiles;
        for (uint32_t i = from; i < to; ++i)
            ++counts[tiling.tileOf(starts[i])];
    });
    int32_t at = 0;
    for (int32_t t = 0; t < tiles; ++t) {
        first[t] = at;
        for (std::size_t k = 0; k < pieces; ++k) {
            int32_t const n = places[k * tiles + t];
            places[k * tiles + t] = at;
            at += n;
        }
    }
    first[tiles] = at;
    forEachPiece(static_cast<std::size_t>(count), pieceSize, [&](uint32_t k, uint32_t from, uint32_t to) {
        int32_t* next = places.data() + std::size_t(k) * tiles;
        for (uint32_t i = from; i < to; ++i)
            sorted[next[tiling.tileOf(starts[i])]++] = starts[i];
    });
}

uint32_t hatchTileRank(int32_t tile)
{
    // An invertible mix of 32 bits: every tile gets a rank of its own.
    uint32_t x = static_cast<uint32_t>(tile);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

void drawTileSteps(HatchTiling const& tiling, std::function<bool(int32_t)> const& step)
{
    int32_t const n = tiling.count();
    if (n <= 0)
        return;
    int const columns = tiling.columns, rows = tiling.rows;
    // fn(neighbour) for each neighbour of tile t.
    auto forNeighbours = [columns, rows](int32_t t, auto&& fn) {
        int const tx = t % columns, ty = t / columns;
        for (int y = std::max(0, ty - 1); y <= std::min(rows - 1, ty + 1); ++y)
            for (int x = std::max(0, tx - 1); x <= std::min(columns - 1, tx + 1); ++x)
                if (x != tx || y != ty)
                    fn(y * columns + x);
    };
    struct Tile {
        uint32_t rank;
        int32_t steps = 0;  // steps drawn
        bool done = false;  // no step left
        bool taken = false; // queued or being drawn
    };
    std::vector<Tile> tiles(static_cast<std::size_t>(n));
    for (int32_t t = 0; t < n; ++t)
        tiles[static_cast<std::size_t>(t)].rank = hatchTileRank(t);
    // Step p of tile t follows step p of its earlier neighbours and step p - 1 of its later ones,
    // as it does when the steps are drawn one after another, tile by tile in rank order. A
    // neighbour that is done has drawn everything it ever draws.
    auto canDraw = [&](int32_t t) {
        Tile const& me = tiles[static_cast<std::size_t>(t)];
        if (me.done || me.taken)
            return false;
        bool ok = true;
        forNeighbours(t, [&](int32_t nb) {
            Tile const& other = tiles[static_cast<std::size_t>(nb)];
            ok = ok && (other.done || other.steps >= me.steps + (other.rank < me.rank ? 1 : 0));
        });
        return ok;
    };
    std::mutex lock;
    std::condition_variable more;
    // Ready tiles, the one earliest in the one-after-another order first: the steps advance
    // evenly over the frame, so that no tile holds up its neighbours for long.
    struct Ready {
        int32_t step;
        uint32_t rank;
        int32_t tile;
        bool operator<(Ready const& o) const { return step != o.step ? step > o.step : rank > o.rank; }
    };
    // A tile is queued at most once at a time: with room for all of them, queuing never
    // allocates, so that a step is the only thing in the workers' loop that can throw.
    std::vector<Ready> ready;
    ready.reserve(static_cast<std::size_t>(n));
    int32_t left = n;
    auto offer = [&](int32_t t) {
        Tile& tile = tiles[static_cast<std::size_t>(t)];
        if (canDraw(t)) {
            tile.taken = true;
            ready.push_back({tile.steps, tile.rank, t});
            std::push_heap(ready.begin(), ready.end());
        }
    };
    for (int32_t t = 0; t < n; ++t)
        offer(t);
    // A failed step stops the crew: the tiles after it would wait for ever, so every worker
    // leaves, woken here since it sleeps on the condition rather than in a wait of the crew.
    Crew crew;
    crew.run([&] {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            more.wait(held, [&] { return !ready.empty() || left == 0 || crew.failed(); });
            if (ready.empty() || crew.failed())
                return;
            std::pop_heap(ready.begin(), ready.end());
            int32_t const t = ready.back().tile;
            ready.pop_back();
            held.unlock();
            bool again = false;
            try {
                again = step(t);
            } catch (...) {
                crew.fail(std::current_exception());
                held.lock();
                more.notify_all();
                return;
            }
            held.lock();
            Tile& me = tiles[static_cast<std::size_t>(t)];
            ++me.steps;
            me.taken = false;
            if (!again) {
                me.done = true;
                if (--left == 0)
                    more.notify_all();
            }
            std::size_t const before = ready.size();
            offer(t);
            forNeighbours(t, offer);
            for (std::size_t k = before + 1; k < ready.size(); ++k)
                more.notify_one();
        }
    });
}

void drawHatchTiles(HatchFrame const& frame, HatchTiling const& tiling, int32_t const* first)
{
    std::vector<HatchChunk> chunks;
    chunks.reserve(static_cast<std::size_t>(tiling.count()));
    for (int32_t t = 0; t < tiling.count(); ++t)
        chunks.emplace_back(frame, first[t], first[t + 1]);
    drawTileSteps(tiling,
                  [&](int32_t t) { return drawHatchSlice(frame, chunks[static_cast<std::size_t>(t)]); });
}

} // namespace Pelqa::Classic
