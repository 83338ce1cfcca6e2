#pragma once
// The progress record as a filter's stages report to it: each stage is one weighted step
// (weights summed over the whole filter), and the cancel flag is read between stages. Without a
// record (the render path passes none) every call does nothing.

#include "engines/common/ProgressData.h"

#include <atomic>

namespace Pelqa {

class StageProgress {
public:
    StageProgress(DataStorage::ProgressData* progress, double weightSum)
        : progress_(progress), sum_(weightSum)
    {
    }
    bool cancelled() const { return progress_ && progress_->cancel.load(std::memory_order_relaxed); }
    // Starts a stage worth `weight` of the sum with `steps` units of work.
    void begin(double weight, int steps)
    {
        if (!progress_)
            return;
        progress_->nextStep(weight / sum_);
        progress_->setSteps(steps);
    }
    void notify()
    {
        if (progress_)
            progress_->notify();
    }

private:
    DataStorage::ProgressData* progress_;
    double sum_;
};

} // namespace Pelqa
