#pragma once
// The one way the engines spread work over the worker pool. A stage says what it splits (pixels,
// rows, a range of its own items, one body per worker, a few different tasks) and these calls
// decide how; no engine calls the pool itself. Every call blocks until all of its pieces have
// returned, runs one piece on the calling thread, and rethrows the first exception of a piece.
// While metering is on (ParallelMeter.h) each call also measures its pieces for the stage that
// makes it, so the scaling of every stage shows in one place.

#include "engines/common/ParallelMeter.h"
#include "engines/common/pool/JobsPool.h"
#include "engines/common/pool/WorkerCount.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

namespace Pelqa {

// Pixel loops are cheap per element: chunks of a few thousand pixels keep the queueing cost
// negligible while still filling every worker on small planes.
inline constexpr uint32_t kPixelChunk = 4096;

// fn(from, to) over consecutive pieces of [0, n), each at least minChunk long (except a shorter
// last one), at most one piece per worker; maxThreads, when not 0, uses fewer workers (for a
// loop that memory bandwidth already saturates).
template <typename Fn>
void forEachRange(std::size_t n, uint32_t minChunk, Fn&& fn, uint32_t maxThreads = 0)
{
    // Frames are at most 37.6 million pixels, three floats each: every range an engine splits
    // fits the pool's 32-bit indices; a larger one is a fault, not something to wrap around.
    if (n > std::numeric_limits<uint32_t>::max())
        throw std::length_error("forEachRange: range too long");
    uint32_t const threads = maxThreads == 0 ? workerCount() : std::min(maxThreads, workerCount());
    if (ParallelCost* const cost = Detail::threadCost()) {
        Detail::CallMeter meter(*cost, threads);
        auto measured = [&](uint32_t from, uint32_t to) { meter.run([&] { fn(from, to); }); };
        JobsPool::parallelFor(0, static_cast<uint32_t>(n), std::ref(measured), minChunk, threads);
        return;
    }
    JobsPool::parallelFor(0, static_cast<uint32_t>(n), std::ref(fn), minChunk, threads);
}

// fn(piece, from, to) over [0, n) cut into pieces of exactly pieceSize elements (the last one
// shorter), whatever the worker count: for work whose result must not depend on how many workers
// share it (per-piece random streams, per-piece partial sums joined afterwards in piece order,
// rows painted by one piece each). Which worker runs a piece, and when, is still free: pieces
// are handed out one at a time to whichever worker asks next, so pieces of unequal cost still
// keep every worker busy to the end.
template <typename Fn>
void forEachPiece(std::size_t n, uint32_t pieceSize, Fn&& fn)
{
    if (pieceSize == 0)
        throw std::invalid_argument("forEachPiece: empty pieces");
    if (n > std::numeric_limits<uint32_t>::max())
        throw std::length_error("forEachPiece: range too long");
    std::size_t const pieces = (n + pieceSize - 1) / pieceSize;
    auto piece = [&](uint32_t k) {
        std::size_t const from = std::size_t(k) * pieceSize;
        std::size_t const to = std::min(n, from + pieceSize);
        fn(k, static_cast<uint32_t>(from), static_cast<uint32_t>(to));
    };
    if (pieces <= 1) {
        if (pieces == 1)
            piece(0);
        return;
    }
    std::atomic<uint32_t> next{0};
    uint32_t const threads = static_cast<uint32_t>(std::min<std::size_t>(workerCount(), pieces));
    if (ParallelCost* const cost = Detail::threadCost()) {
        // Each piece measured by itself: alone on the machine the call takes its longest piece
        // or its work spread over the workers, whichever is longer.
        Detail::CallMeter meter(*cost, threads);
        auto measured = [&] {
            for (uint32_t k = next.fetch_add(1, std::memory_order_relaxed); k < pieces;
                 k = next.fetch_add(1, std::memory_order_relaxed))
                meter.run([&] { piece(k); });
        };
        JobsPool::runParallel(static_cast<int32_t>(threads), std::ref(measured));
        return;
    }
    auto body = [&] {
        for (uint32_t k = next.fetch_add(1, std::memory_order_relaxed); k < pieces;
             k = next.fetch_add(1, std::memory_order_relaxed))
            piece(k);
    };
    JobsPool::runParallel(static_cast<int32_t>(threads), std::ref(body));
}

// fn(from, to) over [0, n) pixels (or any cheap elements), split over the workers.
template <typename Fn>
void forEachPixelRange(std::size_t n, Fn&& fn)
{
    forEachRange(n, kPixelChunk, fn);
}

// fn(from, to) over [0, h) rows, split over the workers; nothing for h <= 0.
template <typename Fn>
void forEachRowRange(int h, Fn&& fn)
{
    if (h > 0)
        forEachRange(static_cast<std::size_t>(h), 1, fn);
}

// fn() once per worker, at the same time as far as workers are free: for bodies that share a queue
// of their own, so that they end together. Bodies that wait for each other run as a Crew
// (Crew.h), which says what such a body may count on.
template <typename Fn>
void onEveryWorker(Fn&& fn)
{
    int32_t const threads = static_cast<int32_t>(workerCount());
    if (ParallelCost* const cost = Detail::threadCost()) {
        Detail::CallMeter meter(*cost, static_cast<uint32_t>(threads), true);
        auto measured = [&] { meter.run(fn); };
        JobsPool::runParallel(threads, std::ref(measured));
        return;
    }
    JobsPool::runParallel(threads, std::ref(fn));
}

// Runs the given functions side by side (different work that does not depend on each other),
// the last one on the calling thread.
template <typename... Fn>
void sideBySide(Fn&&... fns)
{
    static_assert(sizeof...(Fn) >= 1);
    if (ParallelCost* const cost = Detail::threadCost()) {
        Detail::CallMeter meter(*cost, std::min<uint32_t>(sizeof...(Fn), workerCount()));
        JobsPool::Task const tasks[] = {[&] { meter.run(fns); }...};
        JobsPool::runTasks(tasks, static_cast<int32_t>(sizeof...(Fn)));
        return;
    }
    JobsPool::Task const tasks[] = {std::ref(fns)...};
    JobsPool::runTasks(tasks, static_cast<int32_t>(sizeof...(Fn)));
}

} // namespace Pelqa
