#include "engines/common/PlaneBuffer.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Pelqa
