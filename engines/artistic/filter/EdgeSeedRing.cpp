#include "engines/artistic/filter/EdgeSeedRing.h"

#include "engines/artistic/filter/SeedMask.h"
#include "engines/common/Parallel.h"

#include <algorithm>

namespace Pelqa::Artistic {

EdgeSeedRing::EdgeSeedRing(int32_t const* order, uint8_t const* mask, int32_t n, int32_t candidates)
    : order_(order)
{
    // Count per block, then each block writes its candidates from its offset: the order is
    // read at random places, which is what takes the time on large frames.
    uint32_t const blocks = std::clamp<uint32_t>(static_cast<uint32_t>(std::max(n, 0)) / 65536u, 1u, 256u);
    auto blockBegin = [&](uint32_t b) { return static_cast<int32_t>(static_cast<int64_t>(n) * b / blocks); };
    std::vector<int32_t> offsets(blocks + 1, 0);
    forEachRange(blocks, 1, [&](uint32_t from, uint32_t to) {
        for (uint32_t b = from; b < to; ++b) {
            int32_t c = 0;
            for (int32_t a = blockBegin(b); a < blockBegin(b + 1); ++a)
                c += mask[order[a]] == kEdgeCandidate;
            offsets[b + 1] = c;
        }
    });
    for (uint32_t b = 0; b < blocks; ++b)
        offsets[b + 1] += offsets[b];
    int32_t const size = std::min(offsets[blocks], std::max(candidates, 0));
    positions_.resize(static_cast<size_t>(size));
    forEachRange(blocks, 1, [&](uint32_t from, uint32_t to) {
        for (uint32_t b = from; b < to; ++b) {
            int32_t out = offsets[b];
            for (int32_t a = blockBegin(b); a < blockBegin(b + 1) && out < size; ++a)
                if (mask[order[a]] == kEdgeCandidate)
                    positions_[out++] = a;
        }
    });

    next_.resize(positions_.size());
    prev_.resize(positions_.size());
    for (int32_t k = 0; k < size; ++k) {
        next_[k] = k + 1 == size ? 0 : k + 1;
        prev_[k] = k == 0 ? size - 1 : k - 1;
    }
    remaining_ = size;
}

int32_t EdgeSeedRing::take() noexcept
{
    if (remaining_ <= 0)
        return -1;
    int32_t const node = cursor_;
    cursor_ = next_[node];
    return node;
}

void EdgeSeedRing::peek(int32_t max, std::vector<int32_t>& nodes) const
{
    nodes.clear();
    if (remaining_ <= 0)
        return;
    int32_t node = cursor_;
    do {
        nodes.push_back(node);
        node = next_[node];
    } while (static_cast<int32_t>(nodes.size()) < max && node != cursor_);
}

void EdgeSeedRing::reject(int32_t node) noexcept
{
    if (next_[node] < 0)
        return;
    int32_t const after = next_[node];
    int32_t const before = prev_[node];
    next_[before] = after;
    prev_[after] = before;
    if (cursor_ == node)
        cursor_ = after;
    next_[node] = -1;
    --remaining_;
}

} // namespace Pelqa::Artistic
