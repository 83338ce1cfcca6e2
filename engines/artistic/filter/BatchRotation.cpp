#include "engines/artistic/filter/BatchRotation.h"

#include "engines/common/Backoff.h"

namespace Pelqa::Artistic {

BatchRotation::BatchRotation(StrokeCanvas const& work, StrokeCanvas const& full, StrokeLooks const& looks,
                             StrokeBatch::Replays replays, bool readsWork)
    : readsWork_(readsWork)
{
    for (auto& batch : batches_)
        batch = std::make_unique<StrokeBatch>(work, full, looks, replays);
    canvases_[1].full = true;
}

void BatchRotation::queueBehind()
{
    StrokeBatch const& batch = painting();
    if (batch.size() == 0)
        return;
    if (!sized_) {
        // The first batch with strokes: every batch has the same bands on a canvas.
        sized_ = true;
        size_t room = 0;
        for (Canvas& canvas : canvases_) {
            if (!canvas.full && readsWork_)
                continue;
            canvas.bands = batch.bands(canvas.full);
            canvas.bandTurns = std::make_unique<std::atomic<uint32_t>[]>(canvas.bands);
            room += static_cast<size_t>(kBatches) * canvas.bands;
        }
        backlog_.resize(room);
    }
    if (backlog_.empty())
        return;
    // The ring has room: the deciding batch has no band left in it (nextRound), so only the
    // batch behind this one may still have bands there.
    uint64_t const first = queued_.load(std::memory_order_relaxed);
    uint64_t end = first;
    for (Canvas& canvas : canvases_) {
        for (uint32_t k = 0; k < canvas.bands; ++k)
            backlog_[end++ % backlog_.size()] = {static_cast<uint8_t>(painting_), canvas.full, k, canvas.turns};
        ++canvas.turns;
    }
    unpainted_[painting_].store(static_cast<uint32_t>(end - first), std::memory_order_relaxed);
    queued_.store(end, std::memory_order_release);
}

void BatchRotation::nextRound()
{
    int const behind = kBatches - deciding_ - painting_;
    painting_ = deciding_;
    deciding_ = behind;
    waitForBands(behind);
    batches_[behind]->clear();
}

bool BatchRotation::paintSpare()
{
    uint64_t taken = taken_.load(std::memory_order_relaxed);
    do {
        if (taken >= queued_.load(std::memory_order_acquire))
            return false;
    } while (!taken_.compare_exchange_weak(taken, taken + 1, std::memory_order_relaxed));
    Band const band = backlog_[taken % backlog_.size()];
    // The batch before on this band was taken earlier; it may still be painting.
    std::atomic<uint32_t>& turn = canvases_[band.full ? 1 : 0].bandTurns[band.band];
    waitUntil([&] { return turn.load(std::memory_order_acquire) == band.turn; });
    batches_[band.batch]->paintBand(band.full, band.band);
    turn.store(band.turn + 1, std::memory_order_release);
    unpainted_[band.batch].fetch_sub(1, std::memory_order_release);
    return true;
}

void BatchRotation::waitForBands(int batch)
{
    Backoff backoff;
    while (unpainted_[batch].load(std::memory_order_acquire) != 0) {
        if (paintSpare())
            backoff = Backoff();
        else
            backoff.pause();
    }
}

void BatchRotation::finish()
{
    for (int batch = 0; batch < kBatches; ++batch)
        waitForBands(batch);
}

} // namespace Pelqa::Artistic
