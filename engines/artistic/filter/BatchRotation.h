#pragma once
// The batches of a stroke stage in turn, and the painting that runs behind the decisions.
//
// A round decides one batch while the batch of the round before is painted. Only a canvas that
// the next round looks at has to be painted before that round: the work canvas, when the stage's
// decisions read it. The rest (the full-size canvas, and the work canvas of a stage that never
// reads it), nearly all of the painting, joins a backlog of bands that the workers paint whenever
// the rounds have no piece for them; a batch is reused only once its bands are painted, and
// three batches in turn give the backlog a round's time. Each band still receives the batches in
// the order they were decided, so every pixel gets its dabs in the order one painter gives them.
//
// Its waits need no way out of a failed stage: a band is painted by the same call that takes it,
// and painting neither throws nor waits for anything but the band's batch before it, which was
// taken earlier.

#include "engines/artistic/filter/StrokeBatch.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pelqa::Artistic {

class BatchRotation {
public:
    // readsWork: the stage's rounds read the work canvas (it is then painted in the rounds).
    BatchRotation(StrokeCanvas const& work, StrokeCanvas const& full, StrokeLooks const& looks,
                  StrokeBatch::Replays replays, bool readsWork);
    BatchRotation(BatchRotation const&) = delete;
    BatchRotation& operator=(BatchRotation const&) = delete;

    // The batch the current round decides, and the one decided in the round before (painted
    // during the current round).
    StrokeBatch& deciding() { return *batches_[deciding_]; }
    StrokeBatch& painting() { return *batches_[painting_]; }

    // The work-canvas bands of the painting batch that the rounds paint: none when they are
    // left to the backlog.
    uint32_t workBands() { return readsWork_ ? painting().bands(false) : 0; }
    // The painting batch's dabs are laid out: the bands that the rounds do not paint join the
    // backlog.
    void queueBehind();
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
        bool full;
        uint32_t band;
        uint32_t turn; // how many batches were queued on this canvas before this one
    };
    // One canvas's part of the backlog.
    struct Canvas {
        bool full = false;
        uint32_t bands = 0;
        uint32_t turns = 0; // batches queued so far
        std::unique_ptr<std::atomic<uint32_t>[]> bandTurns; // per band: batches painted on it so far
    };

    void waitForBands(int batch);

    std::unique_ptr<StrokeBatch> batches_[kBatches];
    bool readsWork_;
    int deciding_ = 0;
    int painting_ = 1;
    Canvas canvases_[2]; // work, full
    bool sized_ = false;
    // The backlog: a ring with room for every batch's bands; bands are queued and taken in order.
    std::vector<Band> backlog_;
    std::atomic<uint64_t> queued_{0};
    std::atomic<uint64_t> taken_{0};
    std::atomic<uint32_t> unpainted_[kBatches] = {}; // queued bands of each batch not painted yet
};

} // namespace Pelqa::Artistic
