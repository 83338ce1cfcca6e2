// Every block accepts empty planes without touching memory (null pointers prove it).

#include "engines/common/BoxMean.h"
#include "engines/common/FilterTranscate.h"
#include "engines/common/Gradients.h"
#include "engines/common/GuidedFilters.h"
#include "engines/common/PlaneBuffer.h"
#include "engines/common/Rescale.h"

#include <gtest/gtest.h>

namespace Pelqa {
namespace {

TEST(EmptyPlanes, EveryBlockReturnsWithoutTouchingMemory)
{
    // Both sides zero, zero width alone, and zero height alone: each shape must make every block
    // return before any pointer is read or written.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        BoxMean(3, w, h, nullptr, nullptr);
        FastSmartBluring(w, h, 3, 0.1f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
        FastSmartBluringMono(w, h, 3, 0.1f, nullptr, nullptr, nullptr, nullptr, nullptr);
        MakeGrads(0.85f, w, h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        FilterTranscate(2, 30, w, h, 1.0f, nullptr, 0, nullptr, nullptr);
        // The destination sizes here are 4 by 4, so only the empty source can stop these calls
        // before they touch the null buffers.
        DataStorage::rescaleBicubic<float, 3>(nullptr, w, h, nullptr, 4, 4, nullptr, false, -1);
        DataStorage::rescaleBicubic<float, 1>(nullptr, w, h, nullptr, 4, 4, nullptr, false, -1);
        DataStorage::reduceBoxed<float, 1>(nullptr, w, h, nullptr, 4, 4, 2, 2, nullptr);
        DataStorage::rescaleSumming<float, 3>(nullptr, w, h, nullptr, 4, 4, nullptr, false, -1);
    }
}

TEST(EmptyPlanes, ReductionsRefuseImpossibleSizes)
{
    // Sixteen floats hold a 4 by 4 plane, so every call below has real memory, and the throws must
    // come from the size checks themselves.
    float buf[16] = {};
    // Blocks that would start beyond the source, or a "reduction" that grows.
    EXPECT_THROW((DataStorage::reduceBoxed<float, 1>(buf, 3, 3, buf, 4, 4, 2, 2, nullptr)),
                 std::invalid_argument);
    // A block size of zero is refused as well.
    EXPECT_THROW((DataStorage::reduceBoxed<float, 1>(buf, 2, 2, buf, 4, 4, 0, 2, nullptr)),
                 std::invalid_argument);
    // A 5 by 2 source summed into 4 by 4 would grow the height from 2 to 4, which a summing
    // reduction cannot do.
    EXPECT_THROW((DataStorage::rescaleSumming<float, 1>(buf, 5, 2, buf, 4, 4, nullptr, false, -1)),
                 std::invalid_argument);
}

// 3 << 20 is 3,145,728 floats; the loop below samples every 4093rd element for zero.
TEST(PlaneBuffer, ZeroFilledWritableAndMovable)
{
    // Below and above the size from which buffers come straight from the kernel.
    for (std::size_t count : {std::size_t(0), std::size_t(1000), std::size_t(3) << 20}) {
        PlaneBuffer<float> a(count);
        ASSERT_EQ(a.size(), count);
        for (std::size_t i = 0; i < count; i += 4093)
            ASSERT_EQ(a[i], 0.0f);
        // A zero count has no first or last element to write.
        if (count) {
            a[count - 1] = 2.5f;
            a[0] = 1.5f;
        }
        PlaneBuffer<float> b(std::move(a));
        // The moved-from buffer gives up its storage, so its data pointer is null.
        EXPECT_EQ(a.data(), nullptr);
        if (count) {
            EXPECT_EQ(b[0], 1.5f);
            EXPECT_EQ(b[count - 1], 2.5f);
        }
        // Moving back must restore the full size, including for the zero count.
        a = std::move(b);
        EXPECT_EQ(a.size(), count);
    }
}

} // namespace
} // namespace Pelqa
