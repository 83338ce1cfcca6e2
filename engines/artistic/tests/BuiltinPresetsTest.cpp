#include "ArtisticTestSupport.h"

#include "engines/common/params/tests/BuiltinPresetsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

using namespace ArtisticTest;
using Pelqa::Artistic::presetList;

namespace {

// Values in the order of the ids 2, 3, 6, 7, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23,
// 26, 27, 28, 29 (the order of valueRows).
using Row = std::vector<int32_t>;

Row rowOf(const GrafelArtistic_paramsUi& ui)
{
    return Pelqa::ParamsTest::blockValues(ui, valueRows());
}

std::vector<Pelqa::Params::PresetElement> builtinElements()
{
    return Pelqa::ParamsTest::builtinElements(Pelqa::Artistic::kBuiltinPresetPath);
}

} // namespace

TEST(ArtisticBuiltinPresets, FileHoldsEveryNameInThreeSizes)
{
    const auto elements = builtinElements();
    ASSERT_EQ(elements.size(), 96u);
    std::map<std::string, std::set<int32_t>> variants;
    for (const auto& element : elements)
        variants[element.name].insert(element.variant);
    EXPECT_EQ(variants.size(), 32u);
    for (const auto& [name, classes] : variants)
        EXPECT_EQ(classes, (std::set<int32_t>{0, 1, 2})) << name;
    // Every element sets all twenty values, so no variant falls back on a default by accident.
    for (const auto& element : elements)
        EXPECT_EQ(element.values.size(), 20u) << element.name;

    const auto& list = presetList();
    ASSERT_EQ(list.size(), 33u);
    EXPECT_EQ(list[0].name, "Default");
    for (size_t k = 2; k < list.size(); ++k)
        EXPECT_LT(list[k - 1].name, list[k].name);
}

// The file is written by resources/presets/make_builtin_artistic.py from a list of its own: every
// Param must name an id of the table with the table's kind and label, and carry a value exactly
// when the table gives the id a field.
TEST(ArtisticBuiltinPresets, FileParamsAgreeWithTheTable)
{
    using Pelqa::Params::ParamKind;
    const std::map<ParamKind, int> controlType = {
        {ParamKind::Angle, 3}, {ParamKind::Checkbox, 4}, {ParamKind::Slider, 8},
        {ParamKind::StartGroup, 11}, {ParamKind::EndGroup, 12}};
    Pelqa::ParamsTest::expectPresetFileAgreesWithTable(Pelqa::Artistic::kBuiltinPresetPath, Pelqa::Artistic::paramTable(),
                                                       controlType, 96 * 30);
}

TEST(ArtisticBuiltinPresets, EveryValueInRangeAndTwinsDifferOnlyInBlackAndWhite)
{
    const auto& list = presetList();
    for (size_t k = 1; k < list.size(); ++k) {
        const std::string& name = list[k].name;
        for (int32_t c = 0; c < 3; ++c) {
            const GrafelArtistic_paramsUi& ui = list[k].variants[size_t(c)];
            SCOPED_TRACE(testing::Message() << name << " variant " << c);
            for (const ParamRow& field : valueRows()) {
                if (!field.number)
                    continue;
                const auto range = Pelqa::Artistic::paramRange(field.id);
                EXPECT_GE(ui.*field.number, range.uiMin) << "id " << field.id;
                EXPECT_LE(ui.*field.number, range.uiMax) << "id " << field.id;
            }
            const bool blackWhite = name.ends_with("[B&W]");
            ASSERT_TRUE(blackWhite || name.ends_with("[Color]"));
            EXPECT_EQ(ui.blackWhite, blackWhite);
            if (blackWhite) {
                const std::string twin = name.substr(0, name.size() - 5) + "[Color]";
                GrafelArtistic_paramsUi colour = variantOf(twin, c);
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

TEST(ArtisticBuiltinPresets, GivenRowsAreExact)
{
    struct Case {
        const char* name;
        int32_t variant;
        Row values;
    };
    const Case cases[] = {
        {"PELQA Grafelbook [B&W]", 0, {1, 7, 1, 33, 40, 50, 50, 60, 40, 45, 90, 40, 50, 75, 80, 7, 1, 30, 18, 15}},
        {"PELQA Grafelbook [B&W]", 1, {1, 7, 1, 0, 40, 50, 50, 60, 40, 45, 90, 40, 50, 75, 80, 7, 1, 30, 8, 15}},
        {"PELQA Grafelbook [B&W]", 2, {1, 4, 1, 0, 80, 25, 50, 20, 60, 45, 90, 40, 25, 75, 40, 7, 1, 30, 4, 15}},
        {"PELQA Natural [Color]", 0, {1, 1, 0, 33, 40, 80, 50, 60, 40, 45, 90, 50, 55, 50, 80, 9, 1, 50, 25, 7}},
        {"PELQA Natural [Color]", 2, {1, 1, 0, 0, 80, 40, 50, 20, 60, 45, 90, 50, 27, 50, 40, 9, 1, 50, 7, 7}},
        {"PELQA Charcoal [Color]", 0, {1, 2, 0, 33, 42, 150, 27, 46, 84, 45, 85, 26, 25, 73, 16, 18, 1, 25, 13, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " variant " << c.variant);
        EXPECT_EQ(rowOf(variantOf(c.name, c.variant)), c.values);
    }
}

// Render threads and the receiver thread may all ask first: one list is built, everyone waits.
TEST(ArtisticBuiltinPresets, ConcurrentFirstCallersShareOneList)
{
    std::vector<const std::vector<Pelqa::Artistic::ArtisticPreset>*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &presetList(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto* list : seen) {
        EXPECT_EQ(list, seen[0]);
        EXPECT_EQ(list->size(), 33u);
    }
}
