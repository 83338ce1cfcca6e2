#include "engines/draw/DrawHandlers.h"
#include "engines/draw/DrawParams.h"

#include "engines/common/params/tests/EditionTestSupport.h"

#include <gtest/gtest.h>

using Pelqa::ParamsTest::readFile;

// The whole description as the plug-ins receive it: the preset chooser first with every preset
// name, then ids 1 to 27 with their labels, flags, ranges and defaults; endgroups carry no name.
TEST(DrawDescription, MatchesTheGoldenText)
{
    const std::string golden = readFile(DRAW_TEST_DIR "/description.golden");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Pelqa::Draw::paramsDescription(), golden);
}

TEST(DrawDescription, LabelsAndRangesOutsideTheTable)
{
    using Pelqa::Draw::paramLabel;
    using Pelqa::Draw::paramRange;
    for (int32_t id : {-1, 0, 1, 3, 5, 23, 27, 28, 29}) {
        const auto range = paramRange(id);
        EXPECT_EQ(range.uiMin, 0) << id;
        EXPECT_EQ(range.uiMax, 100) << id;
        EXPECT_EQ(range.def, 0.f) << id;
    }
    for (int32_t id : {0, 3, 7, 12, 15, 21, 27, 29})
        EXPECT_TRUE(paramLabel(id).isEmpty()) << id;
    // The post-processing labels are shared with the Classic edition's translations.
    EXPECT_EQ(paramLabel(22), "PostProcessing Group");
    EXPECT_EQ(paramLabel(14), "Level of Details");
    EXPECT_EQ(paramLabel(28), "Preset");
}

// The block's member defaults are what "Default" and the renderer start from; they must be the
// table's.
TEST(DrawDescription, BlockDefaultsAreTheTables)
{
    EXPECT_EQ(Pelqa::Params::tableDefaults(Pelqa::Draw::paramTable()), Pelqa::Draw::GrafelDraw_paramsUi{});
}
