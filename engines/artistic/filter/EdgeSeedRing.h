#pragma once
// Hands out the edge-stroke seeds: the pixels of the shuffled order whose mask marks them as
// edge candidates, in that order, wrapping around, until every one has been rejected.

#include <cstdint>
#include <vector>

namespace Pelqa::Artistic {

// The candidates form a ring: a rejected one is unlinked, so no hand-out walks past it again.
// On nearly flat frames (fades, black frames) that keeps every hand-out O(1) where a scan of
// the order would pass over almost every pixel for every stroke. Not synchronised: the thread that
// decides the strokes takes, peeks and rejects; seedOf may be called from any thread.
class EdgeSeedRing {
public:
    // order: n work pixel indices; mask: one byte per pixel, candidates are 0; candidates: how
    // many pixels have mask 0. The candidates are gathered over the worker pool.
    EdgeSeedRing(int32_t const* order, uint8_t const* mask, int32_t n, int32_t candidates);

    // Candidates not rejected yet.
    int32_t remaining() const noexcept { return remaining_; }

    // The next candidate (a node of the ring), or -1 when none is left.
    int32_t take() noexcept;

    // The next nodes take() would hand out, at most max of them and each once, as long as none
    // is rejected meanwhile (rejecting one of them leaves the others in that order).
    void peek(int32_t max, std::vector<int32_t>& nodes) const;

    // The work pixel of a node.
    int32_t seedOf(int32_t node) const noexcept { return order_[positions_[node]]; }

    // Takes the node out of the ring; a node rejected twice counts once.
    void reject(int32_t node) noexcept;

private:
    int32_t const* order_;
    std::vector<int32_t> positions_; // positions in order of the candidates, ascending
    std::vector<int32_t> next_;      // -1 once rejected
    std::vector<int32_t> prev_;
    int32_t cursor_ = 0;
    int32_t remaining_ = 0;
};

} // namespace Pelqa::Artistic
