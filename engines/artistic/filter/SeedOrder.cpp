#include "engines/artistic/filter/SeedOrder.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <mutex>
#include <utility>

namespace Pelqa::Artistic {

std::vector<int32_t> computeSeedOrder(int32_t n)
{
    std::vector<int32_t> order(n > 0 ? static_cast<size_t>(n) : 0u);
    if (n <= 0)
        return order;
    for (int32_t k = 0; k < n; ++k)
        order[k] = k;
    // Not Fisher-Yates on purpose: the drawing's look depends on this exact sequence.
    boost::random::mt19937 generator;
    boost::random::uniform_int_distribution<int32_t> pick(0, n - 1);
    for (int32_t k = 0; k < n; ++k)
        std::swap(order[k], order[pick(generator)]);
    return order;
}

std::shared_ptr<std::vector<int32_t> const> seedOrder(int32_t n)
{
    static std::mutex mutex;
    static std::shared_ptr<std::vector<int32_t> const> last;
    // Held while computing, so that frames of one clip arriving together build it once.
    std::lock_guard<std::mutex> guard(mutex);
    if (!last || static_cast<int64_t>(last->size()) != n)
        last = std::make_shared<std::vector<int32_t> const>(computeSeedOrder(n));
    return last;
}

void fillStrokeAngles(FrameRandom& random, float* angles, int32_t n, float angle, float jitter)
{
    constexpr float kTwoPow31Inv = 1.0f / 2147483648.0f;
    std::lock_guard<std::mutex> guard(random.lock());
    for (int32_t k = 0; k < n; ++k) {
        float const unit = static_cast<float>(random.next()) * 2.0f * kTwoPow31Inv - 1.0f;
        angles[k] = unit * jitter + angle;
    }
}

} // namespace Pelqa::Artistic
