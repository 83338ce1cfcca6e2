// The two meeting points between threads in the child core: the About-box hand-off and the
// count of render threads that teardown waits for.

#include "channel/Message.h"
#include "child/DialogRequest.h"
#include "child/RenderThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace Pelqa::Child {
namespace {

using namespace std::chrono_literals;

TEST(DialogRequest, OneBoxAnswersEveryRequestRaisedUntilItCloses)
{
    DialogRequest requests;
    int shown = 0;
    EXPECT_TRUE(requests.serve([&] { ++shown; }).empty());
    EXPECT_EQ(shown, 0) << "shown without a request";

    requests.raise(11);
    const auto answered = requests.serve([&] {
        ++shown;
        requests.raise(12); // the master asks again while the box is open
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(answered, (std::vector<uint64_t>{11, 12}));
    EXPECT_TRUE(requests.serve([&] { ++shown; }).empty());

    requests.raise(13);
    requests.raise(14);
    EXPECT_EQ(requests.cancel(), 2u);
    EXPECT_TRUE(requests.serve([&] { ++shown; }).empty());
    EXPECT_EQ(shown, 1);
}

// Render bodies are plain functions, so they talk to the test through globals.
std::atomic<int> g_ran{0};
std::atomic<bool> g_release{false};

TEST(RenderThreads, TeardownWaitsForEveryThreadAndGivesUpOnAStuckOne)
{
    RenderThreads threads;
    for (int i = 0; i < 8; ++i) {
        auto request = std::make_unique<Pelqa::VRPC::Message>();
        ASSERT_TRUE(threads.start(
            [](std::unique_ptr<Pelqa::VRPC::Message>) {
                std::this_thread::sleep_for(20ms);
                ++g_ran;
            },
            request));
        EXPECT_EQ(request, nullptr) << "the thread owns the request";
    }
    EXPECT_TRUE(threads.waitAll(5s));
    EXPECT_EQ(g_ran.load(), 8);
    EXPECT_EQ(threads.running(), 0);

    auto request = std::make_unique<Pelqa::VRPC::Message>();
    ASSERT_TRUE(threads.start(
        [](std::unique_ptr<Pelqa::VRPC::Message>) {
            while (!g_release.load())
                std::this_thread::sleep_for(1ms);
            throw std::runtime_error("a body that throws still counts as ended");
        },
        request));
    EXPECT_FALSE(threads.waitAll(100ms));
    EXPECT_EQ(threads.running(), 1);
    g_release = true;
    EXPECT_TRUE(threads.waitAll(5s));
}

} // namespace
} // namespace Pelqa::Child
