#include "engines/artistic/ArtisticHandlers.h"
#include "engines/artistic/ArtisticParams.h"

#include "engines/common/params/tests/EditionTestSupport.h"

#include <gtest/gtest.h>

using Pelqa::ParamsTest::readFile;

// The whole description as the plug-ins receive it: the preset chooser first with every preset
// name, then ids 1 to 30 with their labels, flags, ranges and defaults.
TEST(ArtisticDescription, MatchesTheGoldenText)
{
    const std::string golden = readFile(ARTISTIC_TEST_DIR "/description.golden");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Pelqa::Artistic::paramsDescription(), golden);
}

// The block's member defaults are what "Default" presets and the renderer start from; they must
// be the table's.
TEST(ArtisticDescription, BlockDefaultsAreTheTables)
{
    EXPECT_EQ(Pelqa::Params::tableDefaults(Pelqa::Artistic::paramTable()), Pelqa::Artistic::GrafelArtistic_paramsUi{});
}

TEST(ArtisticDescription, RangesOutsideTheTable)
{
    using Pelqa::Artistic::paramRange;
    for (int32_t id : {-1, 0, 1, 2, 4, 6, 30, 31, 32}) {
        const auto range = paramRange(id);
        EXPECT_EQ(range.uiMin, 0) << id;
        EXPECT_EQ(range.uiMax, 100) << id;
        EXPECT_EQ(range.def, 0.f) << id;
    }
    EXPECT_TRUE(Pelqa::Artistic::paramLabel(4).isEmpty());
    EXPECT_TRUE(Pelqa::Artistic::paramLabel(32).isEmpty());
}
