#pragma once
// Marks (dabs, strokes) recorded one after another and painted afterwards band by band of rows:
// each band visits, in the order they were recorded, the marks whose rows reach it, and paints only
// its own rows of them. Every pixel then receives its marks in the order recorded, however the
// rows are cut into bands and whichever worker paints a band: the same as one painter painting
// each mark the moment it was recorded. The marks are the caller's; this keeps the rows each one
// may touch.

#include "engines/common/Parallel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pelqa {

class OrderedBands {
public:
    // Mark i may touch rows firstRow..lastRow; none when lastRow < firstRow.
    void add(int firstRow, int lastRow) { rows_.push_back({firstRow, lastRow}); }
    // For marks laid out side by side: room for `marks` marks, whose rows set() fills (each mark
    // from one thread).
    void resize(std::size_t marks) { rows_.resize(marks); }
    void set(std::size_t mark, int firstRow, int lastRow) { rows_[mark] = {firstRow, lastRow}; }
    void clear() { rows_.clear(); }
    std::size_t size() const { return rows_.size(); }

    // fn(i) for the marks that may touch rows [firstRow, endRow), in the order recorded.
    template <typename Fn>
    void forEachIn(int firstRow, int endRow, Fn&& fn) const
    {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (!(rows_[i].last < firstRow || rows_[i].first >= endRow))
                fn(i);
    }

    // paint(firstRow, endRow) for bands of rows [0, height), at least minRows each, over the
    // workers; nothing for height <= 0.
    template <typename Paint>
    static void paintBands(int height, uint32_t minRows, Paint&& paint)
    {
        if (height <= 0)
            return;
        forEachRange(static_cast<std::size_t>(height), minRows, [&](uint32_t from, uint32_t to) {
            paint(static_cast<int>(from), static_cast<int>(to));
        });
    }

private:
    struct Rows {
        int first;
        int last;
    };
    std::vector<Rows> rows_;
};

} // namespace Pelqa
