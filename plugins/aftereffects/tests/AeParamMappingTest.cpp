// Parameter mapping: the child's description becomes the host's records in order, a user change
// of a supervised parameter is forwarded and the answer applied, and the interface update
// follows. Plus the pure rules of building and changing one record.

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "plugins/aftereffects/ParamDefs.h"
#include "plugins/aftereffects/tests/AeFixture.h"
#include "plugins/testsupport/DecimalComma.h"
#include "tools/aehost/AeHost.h"

#include <cstring>

using namespace Pelqa::AeTestHost;
using namespace Pelqa::AE::Test;
namespace AE = Pelqa::AE;
namespace VRPC = Pelqa::VRPC;

namespace {

const char* kDescription = R"(param { id 40 type startgroup name "Pencil" }
param { id 3 name Angle type angle def 45.5 }
param { id 5 name Strength type slider def 30 min 10 max 90 value 70 supervise true }
param { id 6 name "A name much longer than thirty-one bytes" type checkbox def true }
param { id 7 name Paper type color def 4294901760 hidden true }
param { id 31 name Preset type combobox values "Custom|Soft|Hard" supervise true }
param { id 8 name Reset type button caption "Reset all" disabled true }
param { id 41 type endgroup }
)";

VRPC::ParamTree entry(const std::string& text)
{
    return VRPC::deserialize(text).begin()->second;
}

// The stub child's answers are files named in its environment, so they are set before it starts.
struct Session {
    explicit Session(const char* description = kDescription, const char* changes = "", const char* ui = "")
    {
        setenv("PELQA_STUB_DESCRIPTION", env.writeText("d.txt", description).c_str(), 1);
        setenv("PELQA_STUB_CHANGES", env.writeText("c.txt", changes).c_str(), 1);
        setenv("PELQA_STUB_UI", env.writeText("u.txt", ui).c_str(), 1);
        EXPECT_EQ(host.globalSetup().err, PF_Err_NONE);
    }
    ~Session()
    {
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
    StubEnvironment env;
    AeHost host{env.bundle};
};

} // namespace

TEST(AeParamMapping, DescriptionBecomesRecordsInOrder)
{
    Session s;
    ASSERT_EQ(s.host.paramsSetup().err, PF_Err_NONE);
    const std::vector<ParamRecord> p = s.host.params();
    ASSERT_EQ(p.size(), 9u);
    const PF_ParamType types[] = {PF_Param_LAYER, PF_Param_GROUP_START, PF_Param_ANGLE, PF_Param_FLOAT_SLIDER,
                                  PF_Param_CHECKBOX, PF_Param_COLOR, PF_Param_POPUP, PF_Param_BUTTON,
                                  PF_Param_GROUP_END};
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(p[i].def.param_type, types[i]) << i;
    EXPECT_EQ(p[2].def.u.ad.dephault, PF_Fixed(45.5 * 65536));
    EXPECT_EQ(p[2].def.u.ad.valid_max, 180 * 65536);
    const PF_FloatSliderDef& slider = p[3].def.u.fs_d;
    EXPECT_EQ(slider.value, 70.0);
    EXPECT_EQ(slider.dephault, 30.0f);
    EXPECT_EQ(slider.valid_min, 10.0f);
    EXPECT_EQ(slider.slider_max, 90.0f);
    EXPECT_TRUE(p[3].def.flags & PF_ParamFlag_SUPERVISE);
    EXPECT_STREQ(p[4].def.name, "A name much longer than thirty-");
    EXPECT_EQ(p[4].def.u.bd.value, 1);
    EXPECT_EQ(p[5].def.u.cd.dephault.alpha, 255);
    EXPECT_EQ(p[5].def.u.cd.dephault.red, 255);
    EXPECT_EQ(p[5].def.u.cd.dephault.green, 0);
    EXPECT_TRUE(p[5].def.ui_flags & PF_PUI_INVISIBLE);
    EXPECT_EQ(p[6].def.u.pd.num_choices, 3);
    EXPECT_EQ(p[6].def.u.pd.dephault, 1);
    EXPECT_EQ(p[6].items, "Custom|Soft|Hard");
    EXPECT_EQ(p[7].caption, "Reset all");
    EXPECT_EQ(p[7].def.ui_flags, PF_PUI_STD_CONTROL_ONLY | PF_PUI_DISABLED);

    // The values text of a render names every record by the child's id, in order.
    World in(4, 2, false), out(4, 2, false);
    ASSERT_EQ(s.host.render(in, out).err, PF_Err_NONE);
    const auto renders = recorded(s.env.record, VRPC::M2S_Render);
    ASSERT_EQ(renders.size(), 1u);
    int32_t textLength = 0;
    std::memcpy(&textLength, renders[0].data() + 32, 4);
    const VRPC::ParamTree values =
        VRPC::deserialize(std::string_view(reinterpret_cast<const char*>(renders[0].data()) + 40, size_t(textLength)));
    std::vector<int> ids;
    for (const auto& [key, node] : values)
        ids.push_back(node.get<int>("id"));
    EXPECT_EQ(ids, (std::vector<int>{40, 3, 5, 6, 7, 31, 8, 41}));
}

// The host copies a popup's items and a button's caption when they are added; the records of
// later commands do not point at them (the test host's text slots hold an unreadable address).
// Every values text still carries them, as declared, from the plug-in's own copy.
TEST(AeParamMapping, DeclaredTextsReachEveryValuesText)
{
    Session s(kDescription, "param { id 5 value 20 }\n", "param { id 6 disabled true }\n");
    ASSERT_EQ(s.host.paramsSetup().err, PF_Err_NONE);
    World in(4, 2, false), out(4, 2, false);
    ASSERT_EQ(s.host.render(in, out).err, PF_Err_NONE);
    const CommandResult r =
        s.host.userChange(s.host.paramIndexByName("Preset"), [](PF_ParamDef& d) { d.u.pd.value = 2; });
    ASSERT_EQ(r.err, PF_Err_NONE) << r.message;

    const auto render = recorded(s.env.record, VRPC::M2S_Render);
    const auto change = recorded(s.env.record, VRPC::M2S_ParamChanged);
    const auto ui = recorded(s.env.record, VRPC::M2S_UpdateUI);
    ASSERT_EQ(render.size(), 1u);
    ASSERT_EQ(change.size(), 1u);
    ASSERT_EQ(ui.size(), 1u);
    int32_t renderLength = 0;
    std::memcpy(&renderLength, render[0].data() + 32, 4);
    const struct {
        const char* request;
        std::string text;
    } cases[] = {
        {"render", std::string(reinterpret_cast<const char*>(render[0].data()) + 40, size_t(renderLength))},
        {"change", std::string(change[0].begin() + 12, change[0].end())},
        {"interface update", std::string(ui[0].begin(), ui[0].end())},
    };
    for (const auto& c : cases) {
        std::string items = "<missing>", caption = "<missing>";
        for (const auto& [key, node] : VRPC::deserialize(c.text)) {
            if (node.get<int>("id") == 31)
                items = node.get<std::string>("values");
            if (node.get<int>("id") == 8)
                caption = node.get<std::string>("caption");
        }
        EXPECT_EQ(items, "Custom|Soft|Hard") << c.request;
        EXPECT_EQ(caption, "Reset all") << c.request;
    }
}

TEST(AeParamMapping, UnknownTypeStopsTheSetup)
{
    Session s("param { id 1 type slider }\nparam { id 2 type wheel }\n");
    EXPECT_EQ(s.host.paramsSetup().err, PF_Err_BAD_CALLBACK_PARAM);
}

TEST(AeParamMapping, UserChangeIsForwardedAndTheAnswerApplied)
{
    Session s(kDescription, "param { id 5 value 20 force true }\nparam { id 31 value 3 }\nparam { id 99 value 1 }\n",
              "param { id 7 hidden false }\nparam { id 6 disabled true }\n");
    ASSERT_EQ(s.host.paramsSetup().err, PF_Err_NONE);
    const int preset = s.host.paramIndexByName("Preset");
    ASSERT_EQ(preset, 6);
    const CommandResult r = s.host.userChange(preset, [](PF_ParamDef& d) { d.u.pd.value = 2; });
    EXPECT_EQ(r.err, PF_Err_NONE) << r.message;

    const auto changes = recorded(s.env.record, VRPC::M2S_ParamChanged);
    ASSERT_EQ(changes.size(), 1u);
    int32_t head[3];
    ASSERT_GT(changes[0].size(), sizeof(head));
    std::memcpy(head, changes[0].data(), sizeof(head));
    EXPECT_EQ(head[0], 31); // the child's id of the changed record
    const VRPC::ParamTree values = VRPC::deserialize(
        std::string_view(reinterpret_cast<const char*>(changes[0].data()) + 12, changes[0].size() - 12));
    bool sawPreset = false;
    for (const auto& [key, node] : values) {
        if (node.get<int>("id") == 31) {
            sawPreset = true;
            EXPECT_EQ(node.get<int>("value"), 2);
            EXPECT_EQ(node.get<std::string>("values"), "Custom|Soft|Hard");
        }
    }
    EXPECT_TRUE(sawPreset);

    const std::vector<ParamRecord> p = s.host.params();
    EXPECT_EQ(p[3].def.u.fs_d.value, 20.0);
    EXPECT_EQ(p[6].def.u.pd.value, 3);
    // The interface update follows the change.
    EXPECT_EQ(recorded(s.env.record, VRPC::M2S_UpdateUI).size(), 1u);
    EXPECT_FALSE(p[5].def.ui_flags & PF_PUI_INVISIBLE);
    EXPECT_TRUE(p[4].def.ui_flags & PF_PUI_DISABLED);
}

TEST(AeParamRules, ChangesApplyWhenForcedOrDifferent)
{
    struct Case {
        const char* entry;
        double current;
        bool written;
        double after;
    } cases[] = {
        {"value 10.001", 10.0, true, 10.001},
        {"value 10.00005", 10.0, false, 10.0},
        {"value 10.00005\nforce true", 10.0, true, 10.00005},
        {"force true", 10.0, true, 10.0},
        {"value nan", 10.0, false, 10.0},
        {"value tall", 10.0, false, 10.0},
        // Held to the record's valid range.
        {"value 1e30", 10.0, true, 1000.0},
        {"value -1e30", 10.0, true, -50.0},
        {"value 1000.5", 10.0, true, 1000.0},
    };
    for (const Case& c : cases) {
        PF_ParamDef def{};
        def.param_type = PF_Param_FLOAT_SLIDER;
        def.u.fs_d.value = c.current;
        def.u.fs_d.valid_min = -50;
        def.u.fs_d.valid_max = 1000;
        const VRPC::ParamTree e = entry(std::string("param {\n") + c.entry + "\n}\n");
        EXPECT_EQ(AE::applyChange(def, e), c.written) << c.entry;
        EXPECT_NEAR(def.u.fs_d.value, c.after, 1e-6) << c.entry;
        EXPECT_EQ((def.uu.change_flags & PF_ChangeFlag_CHANGED_VALUE) != 0, c.written) << c.entry;
    }
    // A popup never takes a choice it does not offer.
    PF_ParamDef popup{};
    popup.param_type = PF_Param_POPUP;
    popup.u.pd.num_choices = 3;
    popup.u.pd.value = 1;
    EXPECT_FALSE(AE::applyChange(popup, entry("param { value 4 force true }")));
    EXPECT_EQ(popup.u.pd.value, 1);
    // An angle stays within its record's range.
    PF_ParamDef angle{};
    angle.param_type = PF_Param_ANGLE;
    angle.u.ad.valid_min = -90 * 65536;
    angle.u.ad.valid_max = 90 * 65536;
    EXPECT_TRUE(AE::applyChange(angle, entry("param { value 170 }")));
    EXPECT_EQ(angle.u.ad.value, 90 * 65536);
}

// The child's answers never reach the input layer (record 0), whatever id they name.
TEST(AeParamMapping, AnswersNamingTheLayerAreIgnored)
{
    Session s(kDescription, "param { id 0 value 1 force true }\nparam { id 5 value 1e30 force true }\n",
              "param { id 0 hidden true disabled true }\n");
    ASSERT_EQ(s.host.paramsSetup().err, PF_Err_NONE);
    const CommandResult r = s.host.userChange(3, [](PF_ParamDef& d) { d.u.fs_d.value = 40; });
    EXPECT_EQ(r.err, PF_Err_NONE) << r.message;
    const std::vector<ParamRecord> p = s.host.params();
    EXPECT_EQ(p[0].def.ui_flags, 0);
    EXPECT_EQ(p[3].def.u.fs_d.value, 90.0); // 1e30 held to the slider's maximum
    // The host reports PF_UpdateParamUI on record 0 as a violation (checked when s ends).
}

// A description that cannot be read declares nothing: set-up and render refuse with a message
// instead of drawing with values the user never set.
TEST(AeParamMapping, UnreadableDescriptionIsRefused)
{
    Session s("param { id 1 type slider\n");
    const CommandResult setup = s.host.paramsSetup();
    EXPECT_EQ(setup.err, PF_Interrupt_CANCEL);
    EXPECT_NE(setup.message.find("did not describe its parameters"), std::string::npos) << setup.message;
    World in(4, 2, false), out(4, 2, false);
    const CommandResult render = s.host.render(in, out);
    EXPECT_EQ(render.err, PF_Interrupt_CANCEL);
    EXPECT_NE(render.message.find("did not describe its parameters"), std::string::npos) << render.message;
    EXPECT_TRUE(recorded(s.env.record, VRPC::M2S_Render).empty());
}

TEST(AeParamRules, RecordsHoldWhatTheHostCanShow)
{
    PF_ParamDef def;
    std::string texts, type;
    ASSERT_TRUE(AE::paramDefFromEntry(entry("param { id 3 type angle def 0.00001 value 900 }"), def, texts, type));
    EXPECT_EQ(def.u.ad.dephault, 0);
    EXPECT_EQ(def.u.ad.value, 180 * 65536); // held to the angle range
    ASSERT_TRUE(AE::paramDefFromEntry(entry("param { id 4 type slider def 500 min 90 max 10 }"), def, texts, type));
    EXPECT_EQ(def.u.fs_d.valid_min, 10.0f);
    EXPECT_EQ(def.u.fs_d.dephault, 90.0f);
    ASSERT_TRUE(AE::paramDefFromEntry(entry("param { type combobox values \"a|b\" def 7 }"), def, texts, type));
    EXPECT_EQ(def.uu.id, -1);
    EXPECT_EQ(def.u.pd.dephault, 2);
    // Invalid UTF-8 becomes '?', and a name is never cut inside a character.
    EXPECT_EQ(AE::utf8ToHost("a\xff" "b"), "a?b");
    const std::string name = std::string(30, 'x') + "\xc3\xa9";
    AE::setParamName(def, name);
    EXPECT_EQ(std::string(def.name), std::string(30, 'x'));
}

// Under a host locale with a decimal comma every number still crosses the wire in the classic
// form, both ways: the description's fractions, the values text and the child's answers.
TEST(AeParamMapping, NumbersOnTheWireIgnoreTheHostLocale)
{
    using namespace Pelqa::PluginTest;
    const std::string change = "param\n{\n    " + std::string(kDecimalWrittenId) + "\n    " + kDecimalChange + "\n}\n";
    Session s(kDecimalDescription, change.c_str());
    const DecimalCommaLocale german;
    ASSERT_EQ(s.host.paramsSetup().err, PF_Err_NONE);
    std::vector<ParamRecord> p = s.host.params();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].def.u.ad.dephault, PF_Fixed(kDecimalAngleDefault * 65536));
    EXPECT_EQ(p[2].def.u.fs_d.valid_min, float(kDecimalSliderMin));
    EXPECT_EQ(p[2].def.u.fs_d.valid_max, float(kDecimalSliderMax));
    EXPECT_EQ(p[2].def.u.fs_d.dephault, float(kDecimalSliderDefault));

    const CommandResult r = s.host.userChange(2, [](PF_ParamDef& d) { d.u.fs_d.value = kDecimalWritten; });
    EXPECT_EQ(r.err, PF_Err_NONE) << r.message;
    const auto sent = recorded(s.env.record, VRPC::M2S_ParamChanged);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_GT(sent[0].size(), 12u);
    const std::string values(sent[0].begin() + 12, sent[0].end());
    EXPECT_NE(values.find(kDecimalWrittenValue), std::string::npos) << values;
    EXPECT_NE(values.find(kDecimalWrittenId), std::string::npos) << values;
    p = s.host.params();
    EXPECT_EQ(p[2].def.u.fs_d.value, kDecimalChangeValue);
}
