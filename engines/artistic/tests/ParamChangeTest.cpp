#include "engines/artistic/ArtisticHandlers.h"

#include "ArtisticTestSupport.h"

#include "engines/common/params/ResolutionClass.h"

#include <gtest/gtest.h>

using namespace ArtisticTest;
using Pelqa::Artistic::onParamChanged;

namespace {

const std::string kGrafelbook = "PELQA Grafelbook [B&W]";

// The forced answer for a block: every value a preset sets, in id order, with "force".
std::string forcedAnswer(const GrafelArtistic_paramsUi& ui)
{
    return Pelqa::ParamsTest::forcedAnswer(ui, valueRows());
}

std::string presetAnswer(int32_t p)
{
    return Pelqa::ParamsTest::presetAnswer(31, p);
}

} // namespace

// Choosing a preset forces the variant of the frame's size class: the class changes exactly at
// the longer sides 1280 and 2048.
TEST(ArtisticParamChange, ChosenPresetForcesTheVariantOfTheFrameSize)
{
    struct Case {
        int32_t width, height, variant;
    };
    const Case cases[] = {{1279, 720, 2}, {720, 1279, 2}, {1280, 720, 1}, {2047, 1080, 1}, {2048, 858, 0}, {0, 0, 2}};
    const int32_t p = presetValue(kGrafelbook);
    // The values shown before the choice do not matter.
    const std::string values = valuesText(GrafelArtistic_paramsUi{}, p);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const int32_t cls = Pelqa::Params::resolutionClass(c.width, c.height);
        ASSERT_EQ(cls, c.variant);
        EXPECT_EQ(onParamChanged(31, values, cls), forcedAnswer(variantOf(kGrafelbook, c.variant)));
    }
    // "Default" on an HD frame: the table's defaults.
    const std::string defaults = forcedAnswer(GrafelArtistic_paramsUi{});
    EXPECT_NE(defaults.find("id 7\n    value 50\n    force true"), std::string::npos);
    EXPECT_EQ(onParamChanged(31, valuesText({}, 2), 1), defaults);
}

TEST(ArtisticParamChange, EditsReselectTheMatchingPresetOrCustom)
{
    const int32_t grafelbook = presetValue(kGrafelbook);
    const GrafelArtistic_paramsUi hd = variantOf(kGrafelbook, 1);
    GrafelArtistic_paramsUi edited = hd;
    edited.strokeWidth += 1;

    struct Case {
        const char* what;
        int32_t id;
        GrafelArtistic_paramsUi values;
        int32_t p;
        std::string answer;
    };
    const Case cases[] = {
        {"edit matching a preset while Custom is shown", 12, hd, 1, presetAnswer(grafelbook)},
        {"Custom picked while the values match a preset", 31, hd, 1, presetAnswer(grafelbook)},
        {"edit matching Default", 12, GrafelArtistic_paramsUi{}, 1, presetAnswer(2)},
        {"edit breaking the shown preset", 12, edited, grafelbook, presetAnswer(1)},
        {"edit still matching the shown preset", 12, hd, grafelbook, ""},
        {"edit matching another preset than the shown one", 12, hd, 2, presetAnswer(grafelbook)},
        {"edit matching nothing while Custom is shown", 12, edited, 1, ""},
        {"preset value beyond the list", 12, edited, 99, ""},
        {"preset value beyond the list chosen", 31, hd, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(onParamChanged(c.id, valuesText(c.values, c.p), 1), c.answer);
    }
}

TEST(ArtisticParamChange, UnreadableValuesAnswerNothing)
{
    EXPECT_EQ(onParamChanged(12, "param\n{\n    id 12\n", 1), "");
    EXPECT_EQ(onParamChanged(31, "", 0), "");
    // A class outside 0..2 is read as SD rather than indexing past the variants.
    EXPECT_EQ(onParamChanged(31, valuesText({}, presetValue(kGrafelbook)), 7),
              forcedAnswer(variantOf(kGrafelbook, 2)));
}
