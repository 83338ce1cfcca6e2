/*
 * Weighted progress through nested ranges, kept under one mutex. nextStep and popRange fold
 * finished steps into fraction_, and pushRange saves the enclosing level in ranges_ and restarts
 * at 0. overallLocked maps the innermost level outwards through the saved frames.
 */
#include "engines/common/ProgressData.h"

#include <algorithm>

namespace Pelqa::DataStorage {

// Credits the units done so far, capped at the whole step, to fraction_. A step with no units
// done, or no unit count, adds nothing.
void ProgressData::closeStepLocked()
{
    if (done_ > 0 && steps_ > 0) {
        fraction_ += std::min(1.0, double(done_) / double(steps_)) * weight_;
        done_ = 0;
    }
}

void ProgressData::nextStep(double weight)
{
    if (disabled)
        return;
    std::lock_guard lock(mutex_);
    closeStepLocked();
    // Caps the new step at what is left: at fraction_ 0.8, a weight of 0.3 becomes 0.2.
    weight_ = fraction_ + weight > 1.0 ? 1.0 - fraction_ : weight;
}

void ProgressData::setSteps(int count)
{
    std::lock_guard lock(mutex_);
    steps_ = count;
    done_ = 0;
}

void ProgressData::pushRange()
{
    if (disabled)
        return;
    std::lock_guard lock(mutex_);
    closeStepLocked();
    ranges_.push_back({steps_, savedBase_, fraction_, weight_, scale_, flag_});
    // The new range's progress is tracked apart from the step that holds it: overall() maps
    // it through the enclosing frames.
    scale_ *= weight_;
    done_ = 0;
    savedBase_ = base_;
    fraction_ = 0.0;
    weight_ = 1.0;
}

void ProgressData::popRange()
{
    if (disabled)
        return;
    std::lock_guard lock(mutex_);
    if (ranges_.empty())
        return;
    RangeFrame const frame = ranges_.back();
    ranges_.pop_back();
    done_ = 0;
    steps_ = frame.steps;
    savedBase_ = frame.savedBase;
    weight_ = frame.weight;
    scale_ = frame.scale;
    flag_ = frame.flag;
    fraction_ = frame.fraction + frame.weight;
    if (weight_ == 1.0 && fraction_ == 1.0)
        fraction_ = 0.0;
}

double ProgressData::overallLocked() const
{
    double inner = fraction_;
    if (steps_ > 0)
        inner += std::min(1.0, double(done_) / double(steps_)) * weight_;
    // Map the innermost range's share outwards through the frames that hold it.
    for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
        inner = it->fraction + it->weight * inner;
    return std::clamp(inner, 0.0, 1.0);
}

double ProgressData::advance()
{
    std::lock_guard lock(mutex_);
    ++done_;
    return overallLocked();
}

double ProgressData::overall() const
{
    std::lock_guard lock(mutex_);
    return overallLocked();
}

} // namespace Pelqa::DataStorage
