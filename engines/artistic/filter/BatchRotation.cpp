#include "engines/artistic/filter/BatchRotation.h"

#include <immintrin.h>

namespace Pelqa::Artistic {

BatchRotation::BatchRotation(StrokeCanvas const& work, StrokeCanvas const& full, StrokeLooks const& looks,
                             StrokeBatch::Replays replays)
{
    for (auto& batch : batches_)
        batch = std::make_unique<StrokeBatch>(work, full, looks, replays);
}

void BatchRotation::queueFullCanvas()
{
    StrokeBatch const& batch = painting();
    uint32_t const bands = batch.bands(true);
    if (bands == 0)
        return;
    if (backlog_.empty()) {
        // Every batch has the same bands; nothing is queued before this.
        bands_ = bands;
        backlog_.resize(static_cast<size_t>(kBatches) * bands);
        bandTurns_ = std::make_unique<std::atomic<uint32_t>[]>(bands);
    }
    // The ring has room: the deciding batch has no band left in it (nextRound), so only the
    // batch behind this one may still have bands there.
    unpainted_[painting_].store(bands, std::memory_order_relaxed);
    uint64_t const first = queued_.load(std::memory_order_relaxed);
    for (uint32_t k = 0; k < bands; ++k)
        backlog_[(first + k) % backlog_.size()] = {static_cast<uint8_t>(painting_), k, turns_};
    ++turns_;
    queued_.store(first + bands, std::memory_order_release);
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
    std::atomic<uint32_t>& turn = bandTurns_[band.band];
    while (turn.load(std::memory_order_acquire) != band.turn)
        _mm_pause();
    batches_[band.batch]->paintBand(true, band.band);
    turn.store(band.turn + 1, std::memory_order_release);
    unpainted_[band.batch].fetch_sub(1, std::memory_order_release);
    return true;
}

void BatchRotation::waitForBands(int batch)
{
    while (unpainted_[batch].load(std::memory_order_acquire) != 0)
        if (!paintSpare())
            _mm_pause();
}

void BatchRotation::finish()
{
    for (int batch = 0; batch < kBatches; ++batch)
        waitForBands(batch);
}

} // namespace Pelqa::Artistic
