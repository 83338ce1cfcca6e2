#include "engines/draw/DrawHandlers.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

using namespace DrawTest;
using Pelqa::Draw::onParamChanged;

namespace {

const std::string kNatural = "PELQA Natural [B&W]";

// The forced answer for a block: every value in the forcing order 5, 2, 6, 9, ... with "force".
std::string forcedAnswer(const GrafelDraw_paramsUi& ui)
{
    return Pelqa::ParamsTest::forcedAnswer(ui, valueRows());
}

std::string presetAnswer(int32_t p)
{
    return Pelqa::ParamsTest::presetAnswer(28, p);
}

} // namespace

TEST(DrawParamChange, ChoosingAPresetForcesItsVariantForTheFrameSize)
{
    // "Default" on a 1920 x 1080 frame (HD): all fifteen default values, forced, 5 first.
    const std::string defaults = forcedAnswer(GrafelDraw_paramsUi{});
    EXPECT_EQ(defaults.rfind("param\n{\n    id 5\n    value true\n    force true\n}\nparam\n{\n    id 2\n", 0), 0u);
    EXPECT_EQ(onParamChanged(28, valuesText(GrafelDraw_paramsUi{}, 2), 1), defaults);
    const int32_t p = presetValue(kNatural);
    for (int32_t cls : {0, 1, 2})
        EXPECT_EQ(onParamChanged(28, valuesText({}, p), cls), forcedAnswer(variantOf(kNatural, cls))) << cls;
    // A size class out of range counts as SD rather than reading past the variants.
    EXPECT_EQ(onParamChanged(28, valuesText({}, p), 7), forcedAnswer(variantOf(kNatural, 2)));
}

TEST(DrawParamChange, EditsReselectTheMatchingPresetOrCustom)
{
    const int32_t natural = presetValue(kNatural);
    struct Case {
        const char* what;
        int32_t id;
        GrafelDraw_paramsUi values;
        int32_t shown;
        std::string answer;
    };
    GrafelDraw_paramsUi widened = variantOf(kNatural, 1);
    widened.width += 1;
    const Case cases[] = {
        // Width changed by hand while the preset is shown: nothing matches, so "Custom".
        {"edit leaves the preset", 6, widened, natural, presetAnswer(1)},
        // Still the preset's values: nothing to change.
        {"edit keeps the preset", 6, variantOf(kNatural, 1), natural, ""},
        // "Custom" chosen while the values equal a preset's variant: that preset is shown.
        {"custom on a preset's values", 28, variantOf(kNatural, 1), 1, presetAnswer(natural)},
        {"custom on the defaults", 28, GrafelDraw_paramsUi{}, 1, presetAnswer(2)},
        {"custom on values of no preset", 28, widened, 1, ""},
        // A preset value beyond the list is left alone.
        {"beyond the list", 6, widened, 99, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onParamChanged(c.id, valuesText(c.values, c.shown), 1), c.answer) << c.what;
}
