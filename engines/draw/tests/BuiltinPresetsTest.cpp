#include "DrawTestSupport.h"

#include "engines/common/params/tests/BuiltinPresetsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace DrawTest;
using Pelqa::Draw::presetList;

namespace {

// Values in the order of the user-interface block: ids 5, 2, 6, 9, 10, 11, 14, 17, 18, 19, 20,
// 23, 24, 25, 26 (the order of valueRows); switches as 1 and 0.
using Row = std::vector<int32_t>;

Row rowOf(const GrafelDraw_paramsUi& ui)
{
    return Pelqa::ParamsTest::blockValues(ui, valueRows());
}

std::vector<Pelqa::Params::PresetElement> builtinElements()
{
    return Pelqa::ParamsTest::builtinElements(Pelqa::Draw::kBuiltinPresetPath);
}

} // namespace

TEST(DrawBuiltinPresets, FileHoldsTwentyNamesInThreeSizes)
{
    const auto elements = builtinElements();
    ASSERT_EQ(elements.size(), 60u);
    std::map<std::string, std::set<int32_t>> variants;
    for (const auto& element : elements) {
        variants[element.name].insert(element.variant);
        // Every element sets all fifteen values, each with an id of the table.
        EXPECT_EQ(element.values.size(), 15u) << element.name;
        for (const auto& [id, text] : element.values)
            EXPECT_FALSE(Pelqa::Draw::paramLabel(id).isEmpty()) << element.name << " id " << id;
    }
    EXPECT_EQ(variants.size(), 20u);
    for (const auto& [name, classes] : variants)
        EXPECT_EQ(classes, (std::set<int32_t>{0, 1, 2})) << name;

    const auto& list = presetList();
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list[0].name, "Default");
    EXPECT_EQ(list[1].name, "PELQA Accents [B&W]");
    EXPECT_EQ(list[20].name, "PELQA Natural [Color]");
    for (size_t k = 2; k < list.size(); ++k)
        EXPECT_LT(list[k - 1].name, list[k].name);
}

// The file is written by resources/presets/make_builtin_esquisse.py from a list of its own: every
// Param must name an id of the table with the table's kind and label, and carry a value exactly
// when the table gives the id a field.
TEST(DrawBuiltinPresets, FileParamsAgreeWithTheTable)
{
    using Pelqa::Params::ParamKind;
    const std::map<ParamKind, int> controlType = {
        {ParamKind::Checkbox, 4}, {ParamKind::Slider, 8}, {ParamKind::StartGroup, 11}, {ParamKind::EndGroup, 12}};
    Pelqa::ParamsTest::expectPresetFileAgreesWithTable(Pelqa::Draw::kBuiltinPresetPath, Pelqa::Draw::paramTable(),
                                                       controlType, 60 * 27);
}

TEST(DrawBuiltinPresets, EveryValueInRangeAndTwinsDifferOnlyInBlackAndWhite)
{
    const auto& list = presetList();
    for (size_t k = 1; k < list.size(); ++k) {
        const std::string& name = list[k].name;
        for (int32_t c = 0; c < 3; ++c) {
            const GrafelDraw_paramsUi& ui = list[k].variants[size_t(c)];
            SCOPED_TRACE(testing::Message() << name << " variant " << c);
            for (const ParamRow& field : valueRows()) {
                if (!field.number)
                    continue;
                const auto range = Pelqa::Draw::paramRange(field.id);
                EXPECT_GE(ui.*field.number, range.uiMin) << "id " << field.id;
                EXPECT_LE(ui.*field.number, range.uiMax) << "id " << field.id;
            }
            const bool blackWhite = name.ends_with("[B&W]");
            ASSERT_TRUE(blackWhite || name.ends_with("[Color]"));
            EXPECT_EQ(ui.blackWhite, blackWhite);
            if (blackWhite) {
                GrafelDraw_paramsUi colour = variantOf(name.substr(0, name.size() - 5) + "[Color]", c);
                colour.blackWhite = true;
                EXPECT_EQ(ui, colour);
            }
        }
        // Each variant is a look of its own: no two presets share one for any size class.
        for (size_t j = 1; j < k; ++j)
            for (size_t c = 0; c < 3; ++c)
                EXPECT_FALSE(list[j].variants[c] == list[k].variants[c]) << list[j].name << " / " << name;
    }
}

TEST(DrawBuiltinPresets, GivenRowsAreExact)
{
    struct Case {
        const char* name;
        int32_t variant;
        Row values;
    };
    const Case cases[] = {
        {"PELQA Accents [B&W]", 0, {1, 50, 100, 80, 32, 50, 40, 42, 40, 20, 70, 1, 36, 20, 6}},
        {"PELQA Accents [B&W]", 1, {1, 50, 86, 80, 16, 50, 40, 32, 40, 20, 70, 1, 36, 10, 6}},
        {"PELQA Accents [B&W]", 2, {1, 50, 17, 80, 8, 50, 40, 32, 40, 20, 70, 1, 36, 5, 6}},
        {"PELQA Natural [B&W]", 0, {1, 50, 100, 50, 100, 50, 50, 60, 7, 30, 40, 1, 50, 16, 10}},
        {"PELQA Natural [B&W]", 1, {1, 50, 50, 50, 50, 50, 50, 50, 7, 30, 40, 1, 50, 8, 10}},
        {"PELQA Natural [B&W]", 2, {1, 50, 10, 50, 25, 50, 50, 30, 7, 30, 40, 1, 50, 4, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " variant " << c.variant);
        EXPECT_EQ(rowOf(variantOf(c.name, c.variant)), c.values);
    }
}

TEST(DrawBuiltinPresets, PresetFileValuesReadAsTheFileFormatSays)
{
    // "50." is 50, "0.5" rounds away from zero, a text that is no number is 0; only "true"
    // switches on.
    GrafelDraw_paramsUi ui;
    Pelqa::Draw::applyPresetParam(ui, 2, "50.");
    Pelqa::Draw::applyPresetParam(ui, 6, "0.5");
    Pelqa::Draw::applyPresetParam(ui, 9, "many");
    Pelqa::Draw::applyPresetParam(ui, 5, "True");
    Pelqa::Draw::applyPresetParam(ui, 23, "true");
    Pelqa::Draw::applyPresetParam(ui, 1, "7");    // a group: ignored
    Pelqa::Draw::applyPresetParam(ui, 28, "7");   // the chooser: ignored
    EXPECT_EQ(ui.refine, 50);
    EXPECT_EQ(ui.width, 1);
    EXPECT_EQ(ui.simpleLoD, 0);
    EXPECT_FALSE(ui.blackWhite);
    EXPECT_TRUE(ui.postProcessing);
    GrafelDraw_paramsUi expected;
    expected.refine = 50;
    expected.width = 1;
    expected.simpleLoD = 0;
    expected.blackWhite = false;
    EXPECT_EQ(ui, expected);
}
