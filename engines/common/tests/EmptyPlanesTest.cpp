// Every block accepts empty planes without touching memory (null pointers prove it).

#include "engines/common/BoxMean.h"
#include "engines/common/FilterTranscate.h"
#include "engines/common/Gradients.h"
#include "engines/common/GuidedFilters.h"
#include "engines/common/Rescale.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Pelqa {
namespace {

// Each size has a zero side, 0x0, 0x5 or 5x0, so every block must stop on either zero width or
// zero height before reading its null buffers.
TEST(EmptyPlanes, EveryBlockReturnsWithoutTouchingMemory)
{
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        BoxMean(3, w, h, nullptr, nullptr);
        FastSmartBluring(w, h, 3, 0.1f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
        FastSmartBluringMono(w, h, 3, 0.1f, nullptr, nullptr, nullptr, nullptr, nullptr);
        MakeGrads(0.85f, w, h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        FilterTranscate(2, 30, w, h, 1.0f, nullptr, 0, nullptr, nullptr);
        // The rescale calls name a 4x4 source through a null pointer, so the empty target alone
        // has to stop them.
        DataStorage::rescaleBicubic<float, 3>(nullptr, w, h, nullptr, 4, 4, nullptr, false, -1);
        DataStorage::rescaleBicubic<float, 1>(nullptr, w, h, nullptr, 4, 4, nullptr, false, -1);
        DataStorage::reduceBoxed<float, 1>(nullptr, w, h, nullptr, 4, 4, 2, 2, nullptr);
        DataStorage::rescaleSumming<float, 3>(nullptr, w, h, nullptr, 4, 4, nullptr, false, -1);
    }
}

TEST(EmptyPlanes, ReductionsRefuseImpossibleSizes)
{
    // A 3x3 target of 2x2 blocks needs blocks starting at 0, 2 and 4, and 4 lies beyond the
    // 4-pixel source side.
    float buf[16] = {};
    // Blocks that would start beyond the source, or a "reduction" that grows.
    EXPECT_THROW((DataStorage::reduceBoxed<float, 1>(buf, 3, 3, buf, 4, 4, 2, 2, nullptr)),
                 std::invalid_argument);
    // A block width of 0 is refused as well.
    EXPECT_THROW((DataStorage::reduceBoxed<float, 1>(buf, 2, 2, buf, 4, 4, 0, 2, nullptr)),
                 std::invalid_argument);
    // Going from 4 to 5 columns would grow the plane, which rescaleSumming refuses.
    EXPECT_THROW((DataStorage::rescaleSumming<float, 1>(buf, 5, 2, buf, 4, 4, nullptr, false, -1)),
                 std::invalid_argument);
}

} // namespace
} // namespace Pelqa
