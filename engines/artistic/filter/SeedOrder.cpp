#include "engines/artistic/filter/SeedOrder.h"

#include "engines/common/Backoff.h"

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

namespace Pelqa::Artistic {

namespace {

// The draws are handed from the drawing thread to the swapping one in blocks of this many.
constexpr int32_t kBlock = 16384;
// How far ahead the swap loop asks for the cache line of a drawn position: a swap touches a
// random place of an order of up to 33 MB, and waiting for each such line in turn is what
// makes the shuffle slow.
constexpr int32_t kAhead = 32;
// Below this many pixels the draws and the swaps run one after the other on the calling thread.
constexpr int32_t kTwoThreadsFrom = 1 << 18;
// Work sizes whose order is kept: the frames of a clip and its previews at a smaller scale,
// alternating, each find theirs.
constexpr std::size_t kCachedSizes = 3;

void drawPicks(int32_t* picks, int32_t n, std::atomic<int32_t>* ready)
{
    boost::random::mt19937 generator;
    boost::random::uniform_int_distribution<int32_t> pick(0, n - 1);
    for (int32_t from = 0; from < n; from += kBlock) {
        int32_t const to = std::min(n - from, kBlock) + from;
        for (int32_t k = from; k < to; ++k)
            picks[k] = pick(generator);
        if (ready)
            ready->store(to, std::memory_order_release); // pairs with the acquire in waitFor
    }
}

void swapInOrder(int32_t* order, int32_t const* picks, int32_t from, int32_t to)
{
    for (int32_t k = from; k < to; ++k) {
        if (k + kAhead < to)
            __builtin_prefetch(order + picks[k + kAhead], 1);
        std::swap(order[k], order[picks[k]]);
    }
}

int32_t waitFor(std::atomic<int32_t> const& ready, int32_t needed)
{
    // Pairs with the release in drawPicks: the picks below the published count are written. The
    // wait always ends: drawPicks neither throws nor waits for anything.
    int32_t have = 0;
    waitUntil([&] { return (have = ready.load(std::memory_order_acquire)) >= needed; });
    return have;
}

} // namespace

std::vector<int32_t> computeSeedOrder(int32_t n)
{
    std::vector<int32_t> order(n > 0 ? static_cast<size_t>(n) : 0u);
    if (n <= 0)
        return order;
    std::iota(order.begin(), order.end(), 0);
    // Not Fisher-Yates on purpose: the drawing's look depends on this exact sequence. The
    // positions are drawn first (on a thread of their own for large orders, a block ahead of
    // the swaps), so that the swaps can ask for their cache lines early.
    auto picks = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(n));
    std::thread drawer;
    std::atomic<int32_t> ready{0};
    if (n >= kTwoThreadsFrom) {
        try {
            drawer = std::thread(drawPicks, picks.get(), n, &ready);
        } catch (std::system_error const&) {
            // No thread to spare: draw everything here first.
        }
    }
    if (!drawer.joinable())
        drawPicks(picks.get(), n, &ready);
    for (int32_t from = 0; from < n;) {
        int32_t const to = waitFor(ready, std::min(n - from, kBlock) + from);
        swapInOrder(order.data(), picks.get(), from, to);
        from = to;
    }
    if (drawer.joinable())
        drawer.join();
    return order;
}

std::shared_ptr<std::vector<int32_t> const> seedOrder(int32_t n)
{
    using Order = std::shared_ptr<std::vector<int32_t> const>;
    struct Entry {
        int32_t n;
        std::shared_future<Order> order;
        uint64_t lastUse;
        void const* builder; // the build that fulfils order
    };
    static std::mutex mutex;
    static std::vector<Entry> cache;
    static uint64_t uses = 0;

    // The lock covers only the look-up: an order is built outside it, so that frames of other
    // sizes are not held up, while frames of the same size wait for the one build.
    std::promise<Order> promise;
    std::shared_future<Order> order;
    bool build = false;
    {
        std::lock_guard<std::mutex> guard(mutex);
        auto const found = std::find_if(cache.begin(), cache.end(), [n](Entry const& e) { return e.n == n; });
        if (found != cache.end()) {
            found->lastUse = ++uses;
            order = found->order;
        } else {
            if (cache.size() >= kCachedSizes)
                cache.erase(std::min_element(cache.begin(), cache.end(), [](Entry const& a, Entry const& b) {
                    return a.lastUse < b.lastUse;
                }));
            order = promise.get_future().share();
            cache.push_back({n, order, ++uses, &promise});
            build = true;
        }
    }
    if (build) {
        try {
            promise.set_value(std::make_shared<std::vector<int32_t> const>(computeSeedOrder(n)));
        } catch (...) {
            // Out of memory, most likely: the frames waiting for this order fail with the same
            // error, and the next frame of the size tries again.
            {
                std::lock_guard<std::mutex> guard(mutex);
                auto const mine = std::find_if(cache.begin(), cache.end(),
                                               [&](Entry const& e) { return e.builder == &promise; });
                if (mine != cache.end())
                    cache.erase(mine);
            }
            promise.set_exception(std::current_exception());
        }
    }
    return order.get();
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
