// The parameter behaviour every edition shares, run over the three editions with their own
// numbers (EditionRows.h): the description, the built-in presets and the answers to changes.

#include "EditionRows.h"

#include "engines/common/params/ResolutionClass.h"
#include "engines/common/params/tests/BuiltinPresetsTestSupport.h"
#include "engines/common/params/tests/EditionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

namespace EditionTest {
namespace {

namespace Params = Pelqa::Params;
namespace ParamsTest = Pelqa::ParamsTest;

template <class E>
class Edition : public testing::Test {
protected:
    using UiBlock = typename E::Ui;
    using Row = Params::ParamRow<UiBlock>;

    static const Params::ParamTable<UiBlock>& table() { return E::edition.paramTable(); }

    static std::vector<Row> rowsOf(const std::vector<int32_t>& ids)
    {
        std::vector<Row> rows;
        for (int32_t id : ids) {
            const Row* row = Params::findRow(table(), id);
            if (!row)
                throw std::runtime_error("no row " + std::to_string(id));
            rows.push_back(*row);
        }
        return rows;
    }

    // A values text as a plug-in writes it: every value of the block and the preset chooser p.
    static std::string valuesText(const UiBlock& ui, int32_t p)
    {
        return ParamsTest::valuesText(ui, E::chooser, p, rowsOf(E::forced));
    }
    // The answer forcing every value of ui in the edition's forcing order.
    static std::string forcedAnswer(const UiBlock& ui) { return ParamsTest::forcedAnswer(ui, rowsOf(E::forced)); }
    static std::string presetAnswer(int32_t p) { return ParamsTest::presetAnswer(E::chooser, p); }
    static int32_t presetValue(const std::string& name) { return ParamsTest::presetValue(E::Core::presetList(), name); }
    static const UiBlock& variantOf(const std::string& name, int32_t cls)
    {
        return ParamsTest::variantOf(E::Core::presetList(), name, cls);
    }
    static std::string onParamChanged(int32_t id, const std::string& values, int32_t cls)
    {
        return E::Core::onParamChanged(id, values, cls);
    }
};

using Editions = testing::Types<ArtisticRows, ClassicRows, DrawRows>;

class EditionNames {
public:
    template <class E>
    static std::string GetName(int)
    {
        if constexpr (std::is_same_v<E, ArtisticRows>)
            return "Artistic";
        else if constexpr (std::is_same_v<E, ClassicRows>)
            return "Classic";
        else
            return "Draw";
    }
};

// --- The description --------------------------------------------------------------------------

template <class E>
using EditionDescription = Edition<E>;
TYPED_TEST_SUITE(EditionDescription, Editions, EditionNames);

// The whole description as the plug-ins receive it: the preset chooser first with every preset
// name, then every offered id with its label, flags, range and default.
TYPED_TEST(EditionDescription, MatchesTheGoldenText)
{
    const std::string golden = ParamsTest::readFile(TypeParam::golden);
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(TypeParam::Core::description(), golden);
    for (int32_t id : TypeParam::notOffered)
        EXPECT_EQ(TypeParam::Core::description().find("id " + std::to_string(id) + "\n"), std::string::npos) << id;
}

// The block's member defaults are what "Default" presets and the renderer start from; they must
// be the table's.
TYPED_TEST(EditionDescription, BlockDefaultsAreTheTables)
{
    EXPECT_EQ(Params::tableDefaults(this->table()), typename TypeParam::Ui{});
}

TYPED_TEST(EditionDescription, LabelsAndRangesOutsideTheSliders)
{
    for (int32_t id : TypeParam::noRange) {
        const auto range = Params::paramRange(this->table(), id);
        EXPECT_EQ(range.uiMin, 0) << id;
        EXPECT_EQ(range.uiMax, 100) << id;
        EXPECT_EQ(range.def, 0.f) << id;
    }
    for (int32_t id : TypeParam::unlabelled)
        EXPECT_TRUE(Params::paramLabel(this->table(), id).isEmpty()) << id;
    for (const Labelled& l : TypeParam::labels)
        EXPECT_EQ(Params::paramLabel(this->table(), l.id).toStdString(), l.label) << l.id;
}

// --- Answers to changes -----------------------------------------------------------------------

template <class E>
using EditionParamChange = Edition<E>;
TYPED_TEST_SUITE(EditionParamChange, Editions, EditionNames);

// Choosing a preset forces the variant of the frame's size class, in the edition's forcing
// order: the class changes exactly at the longer sides 1280 and 2048, and a class outside the
// three is read as SD rather than indexing past the variants.
TYPED_TEST(EditionParamChange, ChosenPresetForcesTheVariantOfTheFrameSize)
{
    struct Case {
        int32_t width, height, variant;
    };
    const Case cases[] = {{1279, 720, 2}, {720, 1279, 2}, {1280, 720, 1}, {2047, 1080, 1}, {2048, 858, 0}, {0, 0, 2}};
    const int32_t p = this->presetValue(TypeParam::preset);
    // The values shown before the choice do not matter.
    const std::string values = this->valuesText(typename TypeParam::Ui{}, p);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const int32_t cls = Params::resolutionClass(c.width, c.height);
        ASSERT_EQ(cls, c.variant);
        EXPECT_EQ(this->onParamChanged(TypeParam::chooser, values, cls),
                  this->forcedAnswer(this->variantOf(TypeParam::preset, c.variant)));
    }
    EXPECT_EQ(this->onParamChanged(TypeParam::chooser, values, 7),
              this->forcedAnswer(this->variantOf(TypeParam::preset, 2)));
    // "Default" on an HD frame: the table's defaults.
    const std::string defaults = this->forcedAnswer(typename TypeParam::Ui{});
    EXPECT_NE(defaults.find(TypeParam::defaultsSay), std::string::npos);
    EXPECT_EQ(this->onParamChanged(TypeParam::chooser, this->valuesText({}, 2), 1), defaults);
}

TYPED_TEST(EditionParamChange, EditsReselectTheMatchingPresetOrCustom)
{
    using Ui = typename TypeParam::Ui;
    const int32_t chooser = TypeParam::chooser;
    const int32_t edit = TypeParam::editId;
    const int32_t preset = this->presetValue(TypeParam::preset);
    const Ui hd = this->variantOf(TypeParam::preset, 1);
    Ui edited = hd;
    edited.*TypeParam::editField += 1;
    Ui editedDefault;
    editedDefault.*TypeParam::editField += 1;

    struct Case {
        const char* what;
        int32_t id;
        Ui values;
        int32_t p;
        std::string answer;
    };
    const Case cases[] = {
        {"edit matching a preset while Custom is shown", edit, hd, 1, this->presetAnswer(preset)},
        {"Custom picked while the values match a preset", chooser, hd, 1, this->presetAnswer(preset)},
        {"Custom picked on the defaults", chooser, Ui{}, 1, this->presetAnswer(2)},
        {"Custom picked on values of no preset", chooser, edited, 1, ""},
        {"edit matching Default while Custom is shown", edit, Ui{}, 1, this->presetAnswer(2)},
        {"edit away from the shown Default", edit, editedDefault, 2, this->presetAnswer(1)},
        {"values still Default", edit, Ui{}, 2, ""},
        {"edit breaking the shown preset", edit, edited, preset, this->presetAnswer(1)},
        {"edit still matching the shown preset", edit, hd, preset, ""},
        {"edit matching another preset than the shown one", edit, hd, 2, this->presetAnswer(preset)},
        {"edit matching nothing while Custom is shown", edit, edited, 1, ""},
        {"edit away from Default matching nothing while Custom is shown", edit, editedDefault, 1, ""},
        {"chooser at 0", edit, editedDefault, 0, ""},
        {"preset value beyond the list", edit, edited, 99, ""},
        {"preset value beyond the list chosen", chooser, hd, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(this->onParamChanged(c.id, this->valuesText(c.values, c.p), 1), c.answer);
    }
}

TYPED_TEST(EditionParamChange, UnreadableValuesAnswerNothing)
{
    const std::string id = std::to_string(TypeParam::editId);
    EXPECT_EQ(this->onParamChanged(TypeParam::editId, "param\n{\n    id " + id + "\n", 1), "");
    EXPECT_EQ(this->onParamChanged(TypeParam::chooser, "", 0), "");
}

// --- Built-in presets -------------------------------------------------------------------------

template <class E>
using EditionBuiltinPresets = Edition<E>;
TYPED_TEST_SUITE(EditionBuiltinPresets, Editions, EditionNames);

TYPED_TEST(EditionBuiltinPresets, FileHoldsEveryNameInThreeSizes)
{
    const auto elements = ParamsTest::builtinElements(TypeParam::edition.presetFile);
    ASSERT_EQ(elements.size(), TypeParam::fileElements);
    std::map<std::string, std::multiset<int32_t>> variants;
    for (const auto& element : elements) {
        variants[element.name].insert(element.variant);
        // Every element sets all values, so no variant falls back on a default by accident.
        EXPECT_EQ(element.values.size(), TypeParam::valuesPerElement) << element.name;
    }
    EXPECT_EQ(variants.size(), TypeParam::fileNames);
    for (const auto& [name, classes] : variants) {
        std::multiset<int32_t> want{0, 1, 2};
        for (const auto& [repeated, cls] : TypeParam::repeatedVariants)
            if (repeated == name)
                want.insert(cls);
        EXPECT_EQ(classes, want) << name;
    }

    const auto& list = TypeParam::Core::presetList();
    ASSERT_EQ(list.size(), TypeParam::listSize);
    EXPECT_EQ(list[0].name, "Default");
    for (size_t k = 2; k < list.size(); ++k)
        EXPECT_LT(list[k - 1].name, list[k].name);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list[0].variants[size_t(c)], typename TypeParam::Ui{});
}

// Every value lies inside its range; the "[B&W]" and "[Color]" twins differ in their switch
// only; no two presets share a variant, so an edit re-selects one preset unambiguously.
TYPED_TEST(EditionBuiltinPresets, EveryValueInRangeAndTwinsDifferOnlyInColour)
{
    using Ui = typename TypeParam::Ui;
    const auto& list = TypeParam::Core::presetList();
    const auto exception = [](const std::string& name, int32_t c) {
        const auto& e = TypeParam::twinExceptions;
        return std::find(e.begin(), e.end(), std::pair<std::string, int32_t>{name, c}) != e.end();
    };
    for (size_t k = 1; k < list.size(); ++k) {
        const std::string& name = list[k].name;
        const bool blackWhite = name.ends_with("[B&W]");
        ASSERT_TRUE(blackWhite || name.ends_with("[Color]")) << name;
        for (int32_t c = 0; c < 3; ++c) {
            const Ui& ui = list[k].variants[size_t(c)];
            SCOPED_TRACE(testing::Message() << name << " variant " << c);
            for (const auto& row : this->table().rows) {
                if (!row.number)
                    continue;
                EXPECT_GE(ui.*row.number, row.range.uiMin) << "id " << row.id;
                EXPECT_LE(ui.*row.number, row.range.uiMax) << "id " << row.id;
            }
            if (exception(name, c)) {
                // The repeated element draws like a black-and-white preset with values of its own.
                const Ui& twin = this->variantOf(name.substr(0, name.size() - 7) + "[B&W]", c);
                EXPECT_EQ(ui.*TypeParam::twinSwitch, TypeParam::switchInBlackWhite);
                EXPECT_NE(ui, twin);
                continue;
            }
            EXPECT_EQ(ui.*TypeParam::twinSwitch, blackWhite == TypeParam::switchInBlackWhite);
            if (blackWhite) {
                Ui colour = this->variantOf(name.substr(0, name.size() - 5) + "[Color]", c);
                if (exception(name.substr(0, name.size() - 5) + "[Color]", c))
                    continue;
                colour.*TypeParam::twinSwitch = TypeParam::switchInBlackWhite;
                EXPECT_EQ(ui, colour);
            }
        }
    }
    for (size_t c = 0; c < 3; ++c)
        for (size_t k = 0; k < list.size(); ++k)
            for (size_t j = 0; j < k; ++j)
                EXPECT_FALSE(list[j].variants[c] == list[k].variants[c]) << list[j].name << " / " << list[k].name;
}

TYPED_TEST(EditionBuiltinPresets, GivenRowsAreExact)
{
    const auto rows = this->rowsOf(TypeParam::rowIds);
    for (const GivenRow& g : TypeParam::given) {
        SCOPED_TRACE(testing::Message() << g.preset << " variant " << g.variant);
        EXPECT_EQ(ParamsTest::blockValues(this->variantOf(g.preset, g.variant), rows), g.values);
    }
}

// Render threads and the receiver thread may all ask first: one list is built, everyone waits.
TYPED_TEST(EditionBuiltinPresets, ConcurrentFirstCallersShareOneList)
{
    std::vector<const void*> seen(8);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < seen.size(); ++k)
        threads.emplace_back([&seen, k] { seen[k] = &TypeParam::Core::presetList(); });
    for (std::thread& t : threads)
        t.join();
    for (const void* p : seen)
        EXPECT_EQ(p, &TypeParam::Core::presetList());
    EXPECT_EQ(TypeParam::Core::presetList().size(), TypeParam::listSize);
}

// The Artistic and Esquisse files are written from tables that name every Param with the table's
// label (the Classic file's names are not read, and it carries one value under an id no row has):
// every Param names an id of the table with the table's kind and label, and carries a value
// exactly when the table gives the id a field.
template <class E>
using EditionPresetFile = Edition<E>;
using EditionsWithLabelledFiles = testing::Types<ArtisticRows, DrawRows>;
TYPED_TEST_SUITE(EditionPresetFile, EditionsWithLabelledFiles, EditionNames);

TYPED_TEST(EditionPresetFile, ParamsAgreeWithTheTable)
{
    const std::map<Params::RowKind, int> controlType(TypeParam::controlTypes.begin(), TypeParam::controlTypes.end());
    ParamsTest::expectPresetFileAgreesWithTable(TypeParam::edition.presetFile, this->table(), controlType,
                                                TypeParam::fileParams);
}

} // namespace
} // namespace EditionTest
