#include "engines/common/PlaneBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace Pelqa {
namespace {

TEST(PlaneBuffer, ZeroFilledWritableAndMovable)
{
    // Below and above the size from which buffers come straight from the kernel.
    for (std::size_t count : {std::size_t(0), std::size_t(1000), std::size_t(3) << 20}) {
        PlaneBuffer<float> a(count);
        ASSERT_EQ(a.size(), count);
        for (std::size_t i = 0; i < count; i += 4093)
            ASSERT_EQ(a[i], 0.0f);
        if (count) {
            a[count - 1] = 2.5f;
            a[0] = 1.5f;
        }
        PlaneBuffer<float> b(std::move(a));
        EXPECT_EQ(a.data(), nullptr);
        if (count) {
            EXPECT_EQ(b[0], 1.5f);
            EXPECT_EQ(b[count - 1], 2.5f);
        }
        a = std::move(b);
        EXPECT_EQ(a.size(), count);
    }
}

TEST(PlaneBuffer, ReusedMappingsComeBackZeroed)
{
    // A released large buffer is kept for the next frame of the same size; a zero-filled
    // request must not see what the previous frame left in it.
    std::size_t const count = std::size_t(5) << 20;
    [[maybe_unused]] float* first = nullptr;
    {
        PlaneBuffer<float> a(count, PlaneBuffer<float>::Fill::Uninitialised);
        first = a.data();
        std::fill_n(a.data(), count, 7.0f);
    }
    PlaneBuffer<float> b(count);
#ifndef PELQA_SANITIZED
    EXPECT_EQ(b.data(), first); // the mapping was reused
#endif
    for (std::size_t i = 0; i < count; i += 1021)
        ASSERT_EQ(b[i], 0.0f) << i;
    EXPECT_EQ(b[count - 1], 0.0f);
}

TEST(PlaneBuffer, CachedMappingsAreUnmappedAfterAnIdleWhile)
{
#ifdef PELQA_SANITIZED
    GTEST_SKIP() << "sanitizer builds cache nothing";
#else
    Detail::setPlaneCacheIdleTime(std::chrono::milliseconds(200));
    {
        PlaneBuffer<float> a(std::size_t(3) << 20, PlaneBuffer<float>::Fill::Uninitialised);
    }
    EXPECT_GE(Detail::cachedPlaneBytes(), (std::size_t(3) << 20) * sizeof(float));
    // Released within a few idle times; bounded so that a stuck trimmer fails rather than hangs.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Detail::cachedPlaneBytes() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Detail::cachedPlaneBytes(), 0u);
    Detail::setPlaneCacheIdleTime(std::chrono::seconds(10));
#endif
}

} // namespace
} // namespace Pelqa
