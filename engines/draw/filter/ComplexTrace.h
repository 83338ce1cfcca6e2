#pragma once
// What a complex stroke's course depends on, kept so that the stroke can be brought up to date
// cheaply when the coverage grows under it.
//
// A complex stroke starts at the best of its tries: each try draws candidate points from values
// of its own (try t draws the stroke's points t * 256 onwards, StrokeDraws::point) until one is
// uncovered (its stop), climbs to a peak, and counts when that peak is uncovered (eligible). Then
// the stroke walks from the best peak while the coverage stays under the limit. Coverage only
// grows, so the stroke changes only where a stop or an eligible peak gets covered, or a walk
// pixel reaches the limit: a covered stop makes its try draw on from where it stopped, a covered
// peak makes its try ineligible, and a new best or a blocked walk makes the stroke walk again.

#include "engines/draw/filter/StrokeTracer.h"

#include <cstdint>
#include <vector>

namespace Pelqa::Draw {

// The pixels a stroke depends on, each with what depends on it (several entries per pixel).
class StrokeDependencies {
public:
    enum Kind : uint32_t { kStop = 0, kPeak = 1, kWalk = 2 };

    StrokeDependencies() { rehash(1024); }

    void clear()
    {
        for (uint32_t slot : used_)
            keys_[slot] = 0;
        used_.clear();
    }
    // what: the try, or the walk's number.
    void add(int64_t q, Kind kind, uint32_t what)
    {
        if (2 * (used_.size() + 1) > keys_.size())
            rehash(2 * keys_.size());
        uint32_t s = home(q);
        while (keys_[s] != 0)
            s = (s + 1) & mask_;
        keys_[s] = static_cast<uint64_t>(q) + 1;
        values_[s] = kind << 30 | what;
        used_.push_back(s);
    }
    // fn(kind, what) for every entry of pixel q.
    template <typename Fn>
    void forEach(int64_t q, Fn&& fn) const
    {
        uint64_t const key = static_cast<uint64_t>(q) + 1;
        for (uint32_t s = home(q); keys_[s] != 0; s = (s + 1) & mask_)
            if (keys_[s] == key)
                fn(static_cast<Kind>(values_[s] >> 30), values_[s] & ((1u << 30) - 1));
    }

private:
    uint32_t home(int64_t q) const
    {
        return static_cast<uint32_t>((static_cast<uint64_t>(q) * 0x9e3779b97f4a7c15ull) >> 32) & mask_;
    }
    void rehash(std::size_t capacity)
    {
        std::vector<std::pair<uint64_t, uint32_t>> entries;
        for (uint32_t slot : used_)
            entries.emplace_back(keys_[slot], values_[slot]);
        keys_.assign(capacity, 0);
        values_.assign(capacity, 0);
        mask_ = static_cast<uint32_t>(capacity - 1);
        used_.clear();
        for (auto const& [key, value] : entries)
            add(static_cast<int64_t>(key - 1), static_cast<Kind>(value >> 30), value & ((1u << 30) - 1));
    }

    std::vector<uint64_t> keys_; // pixel + 1; 0 marks an empty slot
    std::vector<uint32_t> values_;
    std::vector<uint32_t> used_; // filled slots, to clear
    uint32_t mask_ = 0;
};

// The frame cut into tiles of kTile x kTile pixels, for telling quickly whether the pixels a
// commit changed can concern a stroke at all.
struct StrokeTiles {
    static constexpr int kTile = 16;
    int W = 0;
    int across = 0;
    int count = 0;

    void frame(int width, int height)
    {
        W = width;
        across = (width + kTile - 1) / kTile;
        count = across * ((height + kTile - 1) / kTile);
    }
    int32_t of(int64_t q) const
    {
        return static_cast<int32_t>((q / W) / kTile * across + (q % W) / kTile);
    }
};

// One try of a complex stroke.
struct StrokeTry {
    uint32_t draws = 0;   // candidate points drawn
    int64_t stop = -1;    // the uncovered candidate it stopped on; -1: all its draws were covered
    int64_t peak = 0;     // where the climb from its last candidate ends
    float score = 0.0f;
    bool eligible = false; // the peak is uncovered
    bool stale = false;    // its stop has been covered since
};

// A complex stroke as traced, with what it depends on.
struct ComplexTrace {
    uint32_t stroke = 0;
    std::vector<StrokeTry> tries;
    int best = -1; // the try it starts from
    std::vector<float> xs, ys;
    StrokeShape shape;
    bool kept = false;
    // The pixels its disks cover, once per covering point, in painting order: what its commit
    // adds to the coverage.
    std::vector<int32_t> footprint;
    std::vector<int32_t> footprintTiles; // the tiles it touches (a tile may be listed twice)
    StrokeTiles tiles;
    std::vector<uint64_t> dependencyTiles; // a bit for every tile holding a pixel it depends on
    std::vector<uint32_t> dependencyWords;  // the words of dependencyTiles that are not 0
    StrokeDependencies dependencies;
    uint32_t walk = 0; // number of the current walk (30 bits); walk pixels of older ones no longer count
    bool changed = false; // a try changed since the best was picked
    bool walkBlocked = false;
    int32_t seen = 0; // for the caller: the commits it is up to date with
    std::vector<uint32_t> active; // scratch of the tracing
    std::vector<int64_t> last;

    // Off when no other stroke can commit between this one's tracing and its commit (one worker):
    // then nothing it depends on can change, and nothing need be kept.
    bool keepDependencies = true;

    void depend(int64_t q, StrokeDependencies::Kind kind, uint32_t what)
    {
        if (!keepDependencies)
            return;
        dependencies.add(q, kind, what);
        int32_t const tile = tiles.of(q);
        uint64_t& word = dependencyTiles[static_cast<size_t>(tile) / 64];
        if (word == 0)
            dependencyWords.push_back(static_cast<uint32_t>(tile) / 64);
        word |= uint64_t(1) << (tile % 64);
    }
    // Starts afresh on a frame of width x height.
    void forget(int width, int height)
    {
        dependencies.clear();
        tiles.frame(width, height);
        size_t const words = (static_cast<size_t>(tiles.count) + 63) / 64;
        if (dependencyTiles.size() != words) {
            dependencyTiles.assign(words, 0);
        } else {
            for (uint32_t w : dependencyWords)
                dependencyTiles[w] = 0;
        }
        dependencyWords.clear();
    }
    // Whether any of these tiles holds a pixel it depends on.
    bool concerns(int32_t const* tileList, int n) const
    {
        for (int i = 0; i < n; ++i)
            if (dependencyTiles[static_cast<size_t>(tileList[i]) / 64] >> (tileList[i] % 64) & 1)
                return true;
        return false;
    }

    // Coverage news: pixel q was just covered, or reached the coverage limit.
    void covered(int64_t q)
    {
        dependencies.forEach(q, [&](StrokeDependencies::Kind kind, uint32_t t) {
            StrokeTry& tr = tries[t];
            if (kind == StrokeDependencies::kStop && tr.stop == q) {
                tr.stale = true;
                changed = true;
            } else if (kind == StrokeDependencies::kPeak && tr.peak == q && tr.eligible) {
                tr.eligible = false;
                changed = true;
            }
        });
    }
    void reachedLimit(int64_t q)
    {
        dependencies.forEach(q, [&](StrokeDependencies::Kind kind, uint32_t w) {
            if (kind == StrokeDependencies::kWalk && w == walk)
                walkBlocked = true;
        });
    }
};

// Traces complex stroke `stroke` from scratch on coverage U that another thread may be adding to
// meanwhile (every read of U is an atomic load; U and the canvas C are only read).
void traceComplexStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t const* U, float const* C,
                        uint32_t stroke, ComplexTrace& trace);

// Brings a traced stroke up to date after the news it has been told (covered, reachedLimit),
// reading the coverage as it is now.
void updateComplexStroke(StrokePlanes const& planes, StrokeFamily const& family, int32_t const* U,
                         float const* C, ComplexTrace& trace);

} // namespace Pelqa::Draw
