#pragma once
// The batches of a stroke stage in turn, and the painting of the full-size canvas behind them.
//
// A round decides one batch while the batch of the round before is painted. Only the work canvas
// has to be painted before the next round looks at it; no decision reads the full-size canvas,
// which holds most of the painting. So its bands join a backlog that the workers paint whenever
// the rounds have no piece for them, and a batch is reused only once its bands are painted:
// three batches in turn give the backlog a round's time. Each band of the full canvas still
// receives the batches in the order they were decided, so every pixel gets its dabs in the order
// one painter gives them.

#include "engines/artistic/filter/StrokeBatch.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pelqa::Artistic {

class BatchRotation {
public:
    BatchRotation(StrokeCanvas const& work, StrokeCanvas const& full, StrokeLooks const& looks,
                  StrokeBatch::Replays replays);
    BatchRotation(BatchRotation const&) = delete;
    BatchRotation& operator=(BatchRotation const&) = delete;

    // The batch the current round decides, and the one decided in the round before (painted
    // during the current round).
    StrokeBatch& deciding() { return *batches_[deciding_]; }
    StrokeBatch& painting() { return *batches_[painting_]; }

    // The painting batch's dabs are laid out: its full-canvas bands join the backlog.
    void queueFullCanvas();
    // The round is over and its work canvas painted: the batch it decided is painted next, and a
    // batch whose bands are all painted (painting backlog bands meanwhile) is emptied for the
    // next round's decisions.
    void nextRound();

    // Paints one band of the backlog; false when no band is waiting to be taken. Any thread,
    // several at once.
    bool paintSpare();
    // Paints (with whoever else paints the backlog) until the backlog is empty.
    void finish();

private:
    static constexpr int kBatches = 3;
    struct Band {
        uint8_t batch;
        uint32_t band;
        uint32_t turn; // how many batches were queued on the full canvas before this one
    };

    void waitForBands(int batch);

    std::unique_ptr<StrokeBatch> batches_[kBatches];
    int deciding_ = 0;
    int painting_ = 1;
    uint32_t bands_ = 0; // full-canvas bands of a batch
    uint32_t turns_ = 0; // batches queued so far
    // The backlog: a ring of room for every batch's bands; bands are queued and taken in order.
    std::vector<Band> backlog_;
    std::atomic<uint64_t> queued_{0};
    std::atomic<uint64_t> taken_{0};
    std::atomic<uint32_t> unpainted_[kBatches] = {};        // queued bands of each batch not painted yet
    std::unique_ptr<std::atomic<uint32_t>[]> bandTurns_; // per band: batches painted on it so far
};

} // namespace Pelqa::Artistic
