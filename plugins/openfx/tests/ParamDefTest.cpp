/*
 * Tests for the parameter helpers that the OpenFX plug-in uses on its own, with no host.
 * paramDefsFromText reads the child's description text into a map of ParamDef keyed by id, and
 * choiceOptions and choiceDefaultIndex read a combobox's options from it. ofxParamName and
 * idFromOfxName convert between ids and OpenFX names, and valuesText writes values back as text.
 * decideChange turns one change answer into a ChangeDecision that says whether to set the value or
 * the enabled state. One test runs under a German global locale to check that the numbers in these
 * texts keep a dot and no grouping.
 */
#include "plugins/openfx/ParamDef.h"

#include "channel/tests/GermanLocale.h"

#include <gtest/gtest.h>

using namespace Pelqa::OFX;
using Pelqa::VRPC::ParamTree;

namespace {

// One entry of every type, with and without the optional keys.
const char* kEveryType = R"(param
{
    id 10
    name Angle
    type angle
    def 45
    min -1000
    max 1000
}
param
{
    id 3
    name Width
    supervise true
    disabled true
    type slider
    def 12
    min 2
    max 40
}
param
{
    id 4
    name Bare
    type slider
}
param
{
    id 5
    name "Black and white"
    hidden true
    type checkbox
    def true
}
param
{
    id 6
    name Preset
    type combobox
    def 7
    values "Custom|Soft|Hard"
}
param
{
    id 7
    name NoDef
    type combobox
    values ""
}
param
{
    id 8
    name Tint
    type color
    def 4294901760
}
param
{
    id 9
    caption Reset
    type button
}
param
{
    id 20
    name Group
    type startgroup
}
param
{
    type endgroup
    id 21
}
param
{
    id 22
    name Odd
    type sparkle
}
)";

// Parses a bare snippet such as "value 12.5" with no param block around it; decideChange is given
// that tree as it is.
ParamTree entry(const std::string& text)
{
    return Pelqa::VRPC::deserialize(text);
}

} // namespace

TEST(ParamDef, DescriptionMapsEveryType)
{
    const ParamDefs defs = paramDefsFromText(kEveryType);
    // The text has eleven blocks, and all eleven are kept, including the unknown type with id 22;
    // the ids come out ascending (3 before 10) whatever their order in the text.
    ASSERT_EQ(defs.size(), 11u);
    std::vector<int> order;
    for (const auto& [id, d] : defs)
        order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 20, 21, 22}));

    const ParamDef& angle = defs.at(10);
    EXPECT_EQ(angle.s_type, ParamKind::Angle);
    // The OpenFX name is "P_" followed by the id.
    EXPECT_EQ(angle.ofxName, "P_10");
    EXPECT_DOUBLE_EQ(angle.def.d, 45.0);

    const ParamDef& width = defs.at(3);
    EXPECT_EQ(width.s_type, ParamKind::Slider);
    EXPECT_TRUE(width.supervise);
    EXPECT_TRUE(width.disabled);
    EXPECT_DOUBLE_EQ(width.min, 2.0);
    EXPECT_DOUBLE_EQ(width.max, 40.0);
    EXPECT_EQ(width.def.tag, ParamValue::Double);

    const ParamDef& bare = defs.at(4);
    // A slider with no min, max or def gets the range 0 to 100 and the default 0.
    EXPECT_DOUBLE_EQ(bare.min, 0.0);
    EXPECT_DOUBLE_EQ(bare.max, 100.0);
    EXPECT_DOUBLE_EQ(bare.def.d, 0.0);

    const ParamDef& bw = defs.at(5);
    EXPECT_EQ(bw.s_type, ParamKind::Checkbox);
    EXPECT_EQ(bw.name, "Black and white");
    EXPECT_TRUE(bw.hidden);
    EXPECT_TRUE(bw.def.b);

    const ParamDef& preset = defs.at(6);
    EXPECT_EQ(choiceOptions(preset.values), (std::vector<std::string>{"Custom", "Soft", "Hard"}));
    // The description counts options from 1, so "def 7" is stored as the index 6, which lies past
    // the three options.
    EXPECT_EQ(preset.def.i, 6);
    EXPECT_EQ(choiceDefaultIndex(preset), 2); // clamped to the last option
    const ParamDef& noDef = defs.at(7);
    // An empty values string gives one empty option rather than none, and the default index is 0.
    EXPECT_EQ(choiceOptions(noDef.values), std::vector<std::string>{""});
    EXPECT_EQ(choiceDefaultIndex(noDef), 0);

    EXPECT_EQ(defs.at(8).def.color, 0xFFFF0000u);
    EXPECT_EQ(defs.at(9).s_type, ParamKind::Button);
    EXPECT_EQ(defs.at(9).caption, "Reset");
    EXPECT_EQ(defs.at(20).s_type, ParamKind::StartGroup);
    EXPECT_EQ(defs.at(21).s_type, ParamKind::EndGroup);
    // An unknown type is kept in the map as ParamKind::None rather than dropped.
    EXPECT_EQ(defs.at(22).s_type, ParamKind::None);
}

TEST(ParamDef, UnreadableDescriptionGivesNoEntries)
{
    EXPECT_TRUE(paramDefsFromText("").empty());
    // A block cut off before its closing brace yields an empty map, not the entries read so far.
    EXPECT_TRUE(paramDefsFromText("param\n{\n    id 1\n").empty());
}

TEST(ParamDef, OfxNamesRoundTripAndRejectOthers)
{
    EXPECT_EQ(ofxParamName(31), "P_31");
    // Only "P_" followed by plain decimal digits gives an id; an empty tail, letters, a sign or a
    // number too large for int gives -1.
    struct Case { const char* name; int id; } cases[] = {
        {"P_0", 0}, {"P_31", 31}, {"P_", -1}, {"P_x1", -1}, {"P_1x", -1}, {"P_-1", -1},
        {"P_+1", -1}, {"about", -1}, {"P_99999999999", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idFromOfxName(c.name), c.id) << c.name;
}

TEST(ParamDef, ValuesTextCarriesOneEntryPerValue)
{
    const std::string text = valuesText({{1, ParamValue::ofInt(1)}, {2, ParamValue::ofDouble(0.5)},
                                         {5, ParamValue::ofBool(true)}, {8, ParamValue::ofColor(0xFF102030)},
                                         {9, ParamValue{}}});
    const ParamTree tree = Pelqa::VRPC::deserialize(text);
    std::vector<std::pair<int, std::string>> got;
    for (const auto& [key, node] : tree) {
        EXPECT_EQ(key, "param");
        got.emplace_back(node.get<int>("id"), node.get<std::string>("value", "<none>"));
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                       {1, "1"}, {2, "0.5"}, {5, "true"}, {8, "4279246896"}, {9, "<none>"}}));
}

// Hosts may set a global locale with a decimal comma and grouped thousands; the texts the child
// writes and reads stay in the classic form.
TEST(ParamDef, NumbersDoNotFollowTheGlobalLocale)
{
    // The global locale stays set while this object is in scope, so every call below runs under
    // it.
    Pelqa::VRPC::Testing::GermanGlobalLocale german;
    const ParamDefs defs = paramDefsFromText(kEveryType);
    ASSERT_EQ(defs.size(), 11u);
    EXPECT_DOUBLE_EQ(defs.at(10).min, -1000.0);
    EXPECT_DOUBLE_EQ(defs.at(10).max, 1000.0);
    EXPECT_EQ(defs.at(8).def.color, 0xFFFF0000u);

    const ChangeDecision d = decideChange(defs.at(3), ParamValue::ofDouble(12.0),
                                          entry("value 1234.5"), true, false);
    EXPECT_TRUE(d.setValue);
    EXPECT_DOUBLE_EQ(d.value.d, 1234.5);

    // The text is compared whole: 1000 and 123456 have no group separators, 0.5 keeps its dot, and
    // the keys are indented by four spaces.
    EXPECT_EQ(valuesText({{1000, ParamValue::ofDouble(0.5)}, {2, ParamValue::ofInt(123456)}}),
              "param\n{\n    id 1000\n    value 0.5\n}\nparam\n{\n    id 2\n    value 123456\n}\n");
}

TEST(ParamDef, ChangeAnswersFollowTheRules)
{
    const ParamDefs defs = paramDefsFromText(kEveryType);
    struct Case {
        const char* what;
        int id;
        ParamValue current;
        std::string answer;
        bool enabled, secret;
        bool setValue;
        double d;  // expected double / int / bool / colour, by kind
        bool setEnabled, nowEnabled;
    };
    const ParamValue slider12 = ParamValue::ofDouble(12.0);
    // Examples: 12.00005 against 12 is too small a change unless forced. Combobox answers count
    // from 1, so "value 3" becomes index 2, and 4 or 0 is refused even with force. 1056816 is
    // 0x102030, the current colour's RGB without its alpha, so nothing is set. "hidden" disables a
    // parameter only when it is enabled, and a secret parameter that is already enabled stays as
    // it is.
    const Case cases[] = {
        {"forced equal slider", 3, slider12, "value 12\nforce true", true, false, true, 12, false, false},
        {"tiny difference ignored", 3, slider12, "value 12.00005", true, false, false, 0, false, false},
        {"real difference applied", 3, slider12, "value 12.5", true, false, true, 12.5, false, false},
        {"missing value keeps current", 3, slider12, "id 3", true, false, false, 0, false, false},
        {"checkbox flips", 5, ParamValue::ofBool(false), "value true", true, false, true, 1, false, false},
        {"combobox counted from 1", 6, ParamValue::ofInt(1), "value 3", true, false, true, 2, false, false},
        {"combobox out of range", 6, ParamValue::ofInt(1), "value 4", true, false, false, 0, false, false},
        {"combobox zero", 6, ParamValue::ofInt(1), "value 0\nforce true", true, false, false, 0, false, false},
        {"colour alpha ignored", 8, ParamValue::ofColor(0xFF102030), "value 1056816", true, false, false, 0, false, false},
        {"colour changed", 8, ParamValue::ofColor(0xFF102030), "value 4278190335", true, false, true, 4278190335.0, false, false},
        {"hidden disables", 3, slider12, "hidden true", true, false, false, 0, true, false},
        {"hidden on disabled: nothing", 3, slider12, "hidden true", false, false, false, 0, false, false},
        {"enabled again", 3, slider12, "disabled false", false, false, false, 0, true, true},
        {"secret and enabled: unchanged", 3, slider12, "disabled false", true, true, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChangeDecision d = decideChange(defs.at(c.id), c.current, entry(c.answer), c.enabled, c.secret);
        EXPECT_EQ(d.setValue, c.setValue);
        // The value is checked only when both sides expect one; a setValue mismatch has already
        // failed the check just above.
        if (d.setValue && c.setValue) {
            switch (defs.at(c.id).s_type) {
            case ParamKind::Slider: EXPECT_DOUBLE_EQ(d.value.d, c.d); break;
            case ParamKind::Checkbox: EXPECT_EQ(d.value.b, c.d != 0); break;
            case ParamKind::Combobox: EXPECT_EQ(d.value.i, int(c.d)); break;
            case ParamKind::Color: EXPECT_EQ(d.value.color, uint32_t(c.d)); break;
            default: FAIL();
            }
        }
        EXPECT_EQ(d.setEnabled, c.setEnabled);
        // The enabled field counts only when setEnabled is expected.
        if (c.setEnabled) {
            EXPECT_EQ(d.enabled, c.nowEnabled);
        }
    }
}
