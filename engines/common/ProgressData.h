#pragma once
// Progress and cancel record that the engines and the resampling templates accept.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Pelqa::DataStorage {

// The owner derives from it and implements notify(). Work is reported as weighted steps
// inside nested ranges: a range maps its own 0..1 onto the weight of the step that holds it.
// notify() is called from worker threads, concurrently, once per unit of work; it must be
// thread-safe and must not block for long. cancel is read without the lock.
class ProgressData {
public:
    ProgressData() = default;
    ProgressData(ProgressData const&) = delete;
    ProgressData& operator=(ProgressData const&) = delete;
    virtual ~ProgressData() = default;

    // One unit of the current step is done.
    virtual void notify() = 0;

    // Closes the current step and starts one that covers `weight` of the current range
    // (limited to what is left of it).
    void nextStep(double weight);
    // Number of units in the current step; also resets the units done.
    void setSteps(int count);
    // The current step becomes a range of its own, 0..1 inside the step.
    void pushRange();
    // Leaves the innermost range; the step that held it counts as complete.
    void popRange();

    // For notify(): counts one unit done and returns the overall progress, 0..1.
    double advance();
    // The overall progress, 0..1.
    double overall() const;

    std::atomic<bool> cancel{false};
    // When set, nextStep, pushRange and popRange do nothing.
    bool disabled = false;

private:
    struct RangeFrame {
        int steps;
        double savedBase;
        double fraction;
        double weight;
        double scale;
        uint8_t flag;
    };

    void closeStepLocked();
    double overallLocked() const;

    int steps_ = 0;
    int done_ = 0;
    mutable std::mutex mutex_;
    double base_ = 0.0;
    double savedBase_ = 0.0;
    double fraction_ = 0.0;
    double weight_ = 1.0;
    double scale_ = 1.0;
    std::vector<RangeFrame> ranges_;
    uint8_t flag_ = 0;
};

} // namespace Pelqa::DataStorage
