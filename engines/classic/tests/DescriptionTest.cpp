#include "engines/classic/ClassicHandlers.h"
#include "engines/classic/ClassicParams.h"

#include "engines/common/params/tests/EditionTestSupport.h"

#include <gtest/gtest.h>

using Pelqa::ParamsTest::readFile;

// The whole description as the plug-ins receive it: the preset chooser 27 first with every
// preset name, then ids 1 to 26 (20 not offered) with their labels, flags, ranges and defaults.
TEST(ClassicDescription, MatchesTheGoldenText)
{
    const std::string golden = readFile(CLASSIC_TEST_DIR "/description.golden");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Pelqa::Classic::paramsDescription(), golden);
}

// The block's member defaults are what "Default" and the renderer start from; they must be the
// table's.
TEST(ClassicDescription, BlockDefaultsAreTheTables)
{
    EXPECT_EQ(Pelqa::Params::tableDefaults(Pelqa::Classic::paramTable()), Pelqa::Classic::GrafelClassic_paramsUi{});
}

TEST(ClassicDescription, LabelsAndRangesOutsideTheSliders)
{
    using Pelqa::Classic::paramLabel;
    using Pelqa::Classic::paramRange;
    for (int32_t id : {-1, 0, 1, 2, 5, 6, 15, 19, 20, 22, 26, 27, 28}) {
        const auto range = paramRange(id);
        EXPECT_EQ(range.uiMin, 0) << id;
        EXPECT_EQ(range.uiMax, 100) << id;
        EXPECT_EQ(range.def, 0.f) << id;
    }
    EXPECT_EQ(paramLabel(20).toStdString(), "Posterize Time") << "named, though never offered";
    EXPECT_EQ(paramLabel(27).toStdString(), "Preset");
    EXPECT_TRUE(paramLabel(5).isEmpty());
    EXPECT_TRUE(paramLabel(28).isEmpty());
    EXPECT_EQ(Pelqa::Classic::paramsDescription().find("id 20\n"), std::string::npos);
}
