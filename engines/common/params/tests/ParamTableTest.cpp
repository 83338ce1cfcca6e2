#include "engines/common/params/EditionParams.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A small edition with the shapes the real tables have: a block whose field order differs from
// the id order, a forcing order of its own, a row that is never offered, a row translated in
// another context, and the chooser in the middle of the ids.
namespace Edition {

struct Block {
    int32_t width = 45; // id 6
    bool mono = true;   // id 2
    int32_t angle = 30; // id 3
    bool operator==(const Block&) const = default;
};

using R = Pelqa::Params::Rows<Block>;
constexpr Pelqa::Params::ParamRow<Block> kRows[] = {
    R::startGroup(1, "General"),
    R::checkbox(2, "Mono", true, &Block::mono),
    R::angle(3, "Angle", {0, 180, 0.f, 180.f, 30.f}, &Block::angle),
    R::notOffered(4, "Posterize"),
    R::presetChooser(5, "Preset"),
    R::slider(6, "Width", {1, 100, 0.1f, 2.f, 45.f}, &Block::width, "Other"),
    R::endGroup(7),
};
constexpr int32_t kForceOrder[] = {6, 2, 3};
constexpr Pelqa::Params::ParamTable<Block> kTable{"Sample", kRows, 5, kForceOrder};

} // namespace Edition

using namespace Pelqa::Params;
using Edition::Block;
using Edition::kTable;

namespace {

std::vector<Preset<Block>> twoPresets()
{
    // "Default" and one preset whose HD variant differs from its SD one.
    std::vector<Preset<Block>> list(2);
    list[0].name = "Default";
    list[1].name = "Wide";
    list[1].variants = {Block{90, false, 10}, Block{80, false, 10}, Block{70, false, 10}};
    return list;
}

std::string entry(int32_t id, const std::string& value)
{
    return "param\n{\n    id " + std::to_string(id) + "\n    value " + value + "\n}\n";
}

std::string valuesText(const Block& b, int32_t p)
{
    return entry(5, std::to_string(p)) + entry(6, std::to_string(b.width)) +
        entry(2, b.mono ? "true" : "false") + entry(3, std::to_string(b.angle));
}

} // namespace

TEST(ParamTable, LooksUpLabelsRangesAndDefaults)
{
    EXPECT_EQ(paramLabel(kTable, 6).toStdString(), "Width");
    EXPECT_TRUE(paramLabel(kTable, 7).isEmpty());
    EXPECT_TRUE(paramLabel(kTable, 99).isEmpty());
    EXPECT_EQ(paramRange(kTable, 6).uiMin, 1);
    EXPECT_EQ(paramRange(kTable, 3).uiMax, 180);
    for (int32_t id : {1, 2, 4, 5, 7, 99})
        EXPECT_EQ(paramRange(kTable, id).uiMax, kNoRange.uiMax) << id;
    EXPECT_EQ(tableDefaults(kTable), Block{});
}

TEST(ParamTable, DescriptionLeadsWithTheChooserAndSkipsWhatIsNotOffered)
{
    const std::string text = descriptionText(kTable, twoPresets());
    const Tree tree = Pelqa::VRPC::deserialize(text);
    std::vector<int32_t> ids;
    for (const auto& entry : tree)
        ids.push_back(entry.second.get<int32_t>("id"));
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 1, 2, 3, 6, 7}));
    EXPECT_NE(text.find("values Custom|Default|Wide\n"), std::string::npos) << text;
    EXPECT_NE(text.find("def 45\n    min 1\n    max 100\n    value 45"), std::string::npos) << text;
}

TEST(ParamTable, ChosenPresetIsForcedInTheTablesOrder)
{
    const std::string answer = paramChangeText(kTable, twoPresets(), 5, valuesText({}, 3), kHD);
    EXPECT_EQ(answer,
              "param\n{\n    id 6\n    value 80\n    force true\n}\n"
              "param\n{\n    id 2\n    value false\n    force true\n}\n"
              "param\n{\n    id 3\n    value 10\n    force true\n}\n");
    // A class outside the three reads as SD.
    EXPECT_NE(paramChangeText(kTable, twoPresets(), 5, valuesText({}, 3), 9).find("value 70"),
              std::string::npos);
}

TEST(ParamTable, HostValuesAreTruncatedAndHeldInRange)
{
    const Tree values = Pelqa::VRPC::deserialize(entry(6, "49.9") + entry(3, "900") + entry(2, "true"));
    const Block read = readParamsUi(kTable, values);
    EXPECT_EQ(read, (Block{49, true, 900}));
    EXPECT_EQ(clampParamsUi(kTable, read), (Block{49, true, 180}));
}

// The renderer draws a chosen preset's variant for the frame's size only for host kind 0.
TEST(ParamTable, RenderValuesSubstituteTheChosenPresetsVariant)
{
    const auto presets = twoPresets();
    const Block own{12, true, 40};
    struct Case {
        int32_t p, width, height, hostKind;
        Block expected;
    };
    const Case cases[] = {
        {3, 1920, 1080, 0, presets[1].variants[kHD]},
        {3, 1279, 720, 0, presets[1].variants[kSD]},
        {3, 720, 2048, 0, presets[1].variants[k4K]},
        {2, 1920, 1080, 0, Block{}}, // "Default"
        {1, 1920, 1080, 0, own},     // "Custom"
        {0, 1920, 1080, 0, own},
        {9, 1920, 1080, 0, own}, // beyond the list
        {3, 1920, 1080, 1, own}, // the host applies presets itself
        {3, 1920, 1080, 2, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "p " << c.p << " " << c.width << "x" << c.height << " kind " << c.hostKind);
        const Tree values = Pelqa::VRPC::deserialize(valuesText(own, c.p));
        EXPECT_EQ(renderParamsUi(kTable, presets, values, c.width, c.height, c.hostKind), c.expected);
    }
}

TEST(ParamTable, HostNumbersBeyondTheRangeMeetItsEnds)
{
    struct Case {
        const char* text;
        int32_t width; // range 1 .. 100, default 45
    } const cases[] = {
        {"50.9", 50}, {"inf", 100}, {"+inf", 100}, {"1e40", 100}, {"-inf", 1}, {"-1e40", 1},
        {"nan", 45},  {"3e9", 100}, {"0", 1},      {"abc", 1},    {"\"\"", 1},
    };
    for (const Case& c : cases) {
        const Tree values = Pelqa::VRPC::deserialize(entry(6, c.text));
        const Block block = clampParamsUi(kTable, readParamsUi(kTable, values));
        EXPECT_EQ(block.width, c.width) << c.text;
    }
}
