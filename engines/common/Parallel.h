#pragma once
// How the engines spread per-pixel and per-row loops over the worker pool, in one place.

#include "appkit/JobsPool.h"
#include "engines/common/WorkerCount.h"

#include <cstddef>
#include <cstdint>

namespace Pelqa {

// Pixel loops are cheap per element: chunks of a few thousand pixels keep the queueing cost
// negligible while still filling every worker on small planes.
inline constexpr uint32_t kPixelChunk = 4096;

// fn(from, to) over [0, n) pixels, split over the engines' workers.
template <typename Fn>
void forEachPixelRange(std::size_t n, Fn&& fn)
{
    JobsPool::parallelFor(0, static_cast<uint32_t>(n), fn, kPixelChunk, workerCount());
}

// fn(from, to) over [0, h) rows, split over the engines' workers.
template <typename Fn>
void forEachRowRange(int h, Fn&& fn)
{
    if (h <= 0)
        return;
    JobsPool::parallelFor(0, static_cast<uint32_t>(h), fn, 1, workerCount());
}

} // namespace Pelqa
