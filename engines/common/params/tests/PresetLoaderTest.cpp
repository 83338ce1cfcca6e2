/*
 * Checks that XML preset files become one preset per name over a small sample block, through
 * load_presets, buildPresetList, presetComboItems and presetVariant. Each test writes its XML into
 * a temporary folder with the fixture, loads it against the sample table and compares the
 * variants; going by PAttributeChoosesTheVariant, indexes 0, 1 and 2 hold the P values 4K, HD and
 * SD. The tests cover merging repeated names, byte-wise sorting, value texts and rounding, an XML
 * error partway through, a missing file, the leading Default entry with its combobox text, and
 * independence from the QLocale default.
 */
#include "engines/common/params/PresetChanges.h"
#include "engines/common/params/Presets.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Sample {

// A two-value block standing in for an edition's: a switch (id 2) and a number (id 3).
struct Block {
    // The defaults match the checkbox and slider defaults in kRows, so a variant no element fills
    // compares equal to Block{}.
    bool on = true;
    int32_t amount = 50;
    bool operator==(const Block&) const = default;
};

using R = Pelqa::Params::Rows<Block>;
// Only ids 2 and 3 are tied to Block members; ids 1, 4 and 5 are group and chooser rows.
constexpr Pelqa::Params::ParamRow<Block> kRows[] = {
    R::startGroup(1, "Group"),
    R::checkbox(2, "On", true, &Block::on),
    R::slider(3, "Amount", {0, 100, 0.f, 1.f, 50.f}, &Block::amount),
    R::endGroup(4),
    R::presetChooser(5, "Preset"),
};
// 5 is the number of entries in kRows.
constexpr Pelqa::Params::ParamTable<Block> kTable{"Sample", kRows, 5};

} // namespace Sample

using namespace Pelqa::Params;
using Sample::Block;
using List = std::vector<Preset<Block>>;

namespace {

class PresetLoader : public ::testing::Test {
protected:
    // Overwrites presets.xml and returns its path; the file closes when `file` leaves scope,
    // before the caller loads it, and a failed open counts as a test failure while the path is
    // still returned.
    QString write(const char* xml)
    {
        const QString path = m_dir.filePath(QStringLiteral("presets.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml);
        return path;
    }

    // Removed with its contents when the fixture is destroyed, so each test starts from an empty
    // folder.
    QTemporaryDir m_dir;
};

// Throws rather than returning, so a name missing from the list fails the test instead of yielding
// a dangling reference.
const Preset<Block>& named(const List& list, const std::string& name)
{
    for (const auto& preset : list) {
        if (preset.name == name)
            return preset;
    }
    throw std::runtime_error("no preset " + name);
}

} // namespace

// The CT and Name attributes on some Params do not stop their values from being read.
TEST_F(PresetLoader, MergesVariantsByNameAndSortsByBytes)
{
    const List list = load_presets(Sample::kTable, write(R"(<?xml version="1.0" encoding="UTF-8"?>
<PresetList>
  <Preset Name="b" P="4K"><Param Id="3" CT="8" Name="Amount" Value="10."/></Preset>
  <Preset Name="b" P="SD"><Param Id="3" Value="30"/><Param Id="2" Value="false"/></Preset>
  <Preset Name="ab" P="HD"><Param Id="3" Value="7"/></Preset>
  <Preset Name="a" P="HD"><Param Id="1" CT="11" Name="Group"/><Param Id="3" Value="8"/></Preset>
  <Preset Name="B" P="HD"><Param Id="3" Value="9"/></Preset>
  <Preset Name="b" P="4K"><Param Id="2" Value="false"/></Preset>
</PresetList>
)"));
    ASSERT_EQ(list.size(), 4u);
    // Byte order: upper case before lower case, a prefix before its extensions.
    EXPECT_EQ(list[0].name, "B");
    EXPECT_EQ(list[1].name, "a");
    EXPECT_EQ(list[2].name, "ab");
    EXPECT_EQ(list[3].name, "b");

    const Preset<Block>& b = list[3];
    // The repeated 4K element adds to the variant it named: amount stays 10, the switch goes off.
    EXPECT_EQ(b.variants[0], (Block{false, 10}));
    EXPECT_EQ(b.variants[1], Block{});   // never filled: the default block
    // The one SD element sets amount 30 and turns the switch off; HD is never named for "b".
    EXPECT_EQ(b.variants[2], (Block{false, 30}));
    // The Id 1 Param has no Value, so only amount changes and the switch keeps its default true.
    EXPECT_EQ(named(list, "a").variants[1], (Block{true, 8}));
}

TEST_F(PresetLoader, ValueTexts)
{
    // Each preset fills only its HD variant, so variants[1] alone carries the result of each value
    // text.
    const List list = load_presets(Sample::kTable, write(R"(<PresetList>
  <Preset Name="7." P="HD"><Param Id="3" Value="7."/><Param Id="2" Value="true"/></Preset>
  <Preset Name="0.5" P="HD"><Param Id="3" Value="0.5"/><Param Id="2" Value="True"/></Preset>
  <Preset Name="0.4" P="HD"><Param Id="3" Value="0.4"/><Param Id="2" Value="1"/></Preset>
  <Preset Name="-2.5" P="HD"><Param Id="3" Value="-2.5"/></Preset>
  <Preset Name="word" P="HD"><Param Id="3" Value="many"/></Preset>
  <Preset Name="huge" P="HD"><Param Id="3" Value="1e30"/></Preset>
  <Preset Name="no value" P="HD"><Param Id="3"/><Param Id="2"/></Preset>
  <Preset Name="bad id" P="HD"><Param Id="three" Value="5"/><Param Id="99" Value="5"/></Preset>
</PresetList>)"));
    struct Case {
        const char* name;
        Block hd;
    };
    // Traced: "7." gives 7, "0.4" rounds to 0, "-2.5" goes to -3 and 1e30 is held at the int32
    // maximum; any switch text but "true", "1" included, turns the switch off.
    const Case cases[] = {
        {"7.", {true, 7}},
        {"0.5", {false, 1}},    // halves round away from zero; "True" is not "true"
        {"0.4", {false, 0}},
        {"-2.5", {true, -3}},
        {"word", {true, 0}},    // not a number
        {"huge", {true, 2147483647}},
        {"no value", {}},       // Params without "Value" change nothing
        {"bad id", {}},         // unknown ids are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(named(list, c.name).variants[1], c.hd);
    }
}

TEST_F(PresetLoader, PAttributeChoosesTheVariant)
{
    // Lower-case "hd" goes to SD, and so does "y", which has no P at all.
    const List list = load_presets(Sample::kTable, write(R"(<PresetList>
  <Preset Name="x" P="4K"><Param Id="3" Value="1"/></Preset>
  <Preset Name="x" P="HD"><Param Id="3" Value="2"/></Preset>
  <Preset Name="x" P="hd"><Param Id="3" Value="3"/></Preset>
  <Preset Name="y"><Param Id="3" Value="4"/></Preset>
</PresetList>)"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].variants[0].amount, 1);
    EXPECT_EQ(list[0].variants[1].amount, 2);
    EXPECT_EQ(list[0].variants[2].amount, 3);   // anything but "4K" and "HD" is SD
    EXPECT_EQ(list[1].variants[2].amount, 4);
    // Only SD was filled for "y", so its 4K variant keeps the defaults.
    EXPECT_EQ(list[1].variants[0], Block{});
}

TEST_F(PresetLoader, XmlErrorKeepsWhatWasCompleteBeforeIt)
{
    // "cut" never closes and the 4K "kept" element ends in </Bad>, so reading stops there and
    // "after" is never reached.
    const List list = load_presets(Sample::kTable, write(R"(<PresetList>
  <Preset Name="kept" P="HD"><Param Id="3" Value="1"/></Preset>
  <Preset Name="kept" P="SD"><Param Id="3" Value="2"/></Preset>
  <Preset Name="cut" P="HD"><Param Id="3" Value="3"/>
  <Preset Name="kept" P="4K"><Param Id="3" Value="4"/></Bad>
  <Preset Name="after" P="HD"><Param Id="3" Value="5"/></Preset>
</PresetList>)"));
    // "cut" is absent as well: an element the error cut off adds no preset.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "kept");
    EXPECT_EQ(list[0].variants[1].amount, 1);
    EXPECT_EQ(list[0].variants[2].amount, 2);
    EXPECT_EQ(list[0].variants[0], Block{});   // its element was cut by the error
}

TEST_F(PresetLoader, MissingFileGivesOnlyDefault)
{
    EXPECT_TRUE(load_presets(Sample::kTable, m_dir.filePath(QStringLiteral("none.xml"))).empty());
    // buildPresetList puts a Default entry in front of the loaded presets, so it is never empty
    // even when load_presets is.
    const List list = buildPresetList(Sample::kTable, m_dir.filePath(QStringLiteral("none.xml")));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Default");
    EXPECT_EQ(presetComboItems(list), "Custom|Default");
}

TEST_F(PresetLoader, DefaultLeadsTheListAndTheCombobox)
{
    const List list = buildPresetList(Sample::kTable, write(R"(<PresetList>
  <Preset Name="Zeta" P="HD"><Param Id="3" Value="1"/></Preset>
  <Preset Name="Alpha" P="HD"><Param Id="3" Value="2"/></Preset>
</PresetList>)"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Default");
    EXPECT_EQ(list[0].variants[0], Block{});
    EXPECT_EQ(presetComboItems(list), "Custom|Default|Alpha|Zeta");
    // Traced from these checks: p maps to list[p - 2], so 2 gives Default and 4 gives Zeta; p
    // below 2 or past the list gives nullptr, and the second argument picks the variant.
    EXPECT_EQ(presetVariant(list, 2, 1), &list[0].variants[1]);
    EXPECT_EQ(presetVariant(list, 4, 2), &list[2].variants[2]);
    for (int32_t p : {-1, 0, 1, 5})
        EXPECT_EQ(presetVariant(list, p, 1), nullptr) << p;
}

TEST_F(PresetLoader, NumbersDoNotFollowTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const List list = load_presets(Sample::kTable, write(R"(<PresetList>
  <Preset Name="x" P="HD"><Param Id="3" Value="0.5"/></Preset>
  <Preset Name="y" P="HD"><Param Id="3" Value="0,5"/></Preset>
</PresetList>)"));
    // Restored right after loading, before any ASSERT can leave the test early, so later tests
    // never inherit the German default.
    QLocale::setDefault(previous);
    ASSERT_EQ(list.size(), 2u);
    // "0.5" rounds up to 1, as in ValueTexts.
    EXPECT_EQ(list[0].variants[1].amount, 1);
    EXPECT_EQ(list[1].variants[1].amount, 0);   // a decimal comma is no number in a preset file
}
