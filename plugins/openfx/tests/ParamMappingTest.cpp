// How the child's description becomes OpenFX parameters, seen from the host.

#include "plugins/openfx/tests/PluginFixture.h"
#include "tools/ofxhost/TestHost.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Pelqa::OfxTestHost;
using namespace Pelqa::OFX::Test;

namespace {

// Every type the plug-in reads, a group closed by endgroup, and a type it does not know.
const char* kDescription = R"(param
{
    id 1
    name Angle
    type angle
    def 45
    min -1000
    max 1000
}
param
{
    id 2
    caption Reset
    type button
}
param
{
    id 3
    name Lines
    type startgroup
}
param
{
    id 4
    name Width
    disabled true
    type slider
    def 12
    min 2
    max 40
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
    type endgroup
    id 6
}
param
{
    id 7
    name Preset
    supervise true
    type combobox
    def 7
    values "Custom|Soft|Hard"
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
    name Odd
    type sparkle
}
)";

// env is declared before session, so the stub's environment is set up before the session is built
// and is destroyed only after the session.
struct MappingSession {
    StubEnvironment env;
    std::unique_ptr<Session> session;

    explicit MappingSession(const char* description)
    {
        const fs::path file = env.dir.path() / "description.txt";
        // The temporary stream is flushed and closed at the end of this statement, before the
        // child can read the file.
        std::ofstream(file) << description;
        env.set("PELQA_STUB_DESCRIPTION", file.string());
        session = std::make_unique<Session>(makeBundle(env.dir.path(), stubChildPath()));
    }
};

} // namespace

TEST(ParamMapping, EveryDescriptionTypeBecomesItsParameter)
{
    MappingSession m(kDescription);
    Instance& inst = *m.session->instance;
    EXPECT_EQ(m.session->host.log().violationCount(), 0u) << m.session->host.log().violationReport();

    // "about" does not come from the description; the plug-in adds it itself.
    Param& about = inst.param("about");
    EXPECT_EQ(about.type(), "OfxParamTypePushButton");
    EXPECT_EQ(about.props().getString("OfxPropLabel"), "About PELQA Grafel Video Artistic");

    Param& angle = inst.param("P_1");
    EXPECT_EQ(angle.type(), "OfxParamTypeDouble");
    EXPECT_EQ(angle.props().getString("OfxParamPropDoubleType"), "OfxParamDoubleTypeAngle");
    // The description asks for -1000 to 1000, but the host sees -180 as the minimum and 180 as the
    // display maximum for an angle.
    EXPECT_DOUBLE_EQ(angle.props().getDouble("OfxParamPropMin"), -180.0);
    EXPECT_DOUBLE_EQ(angle.props().getDouble("OfxParamPropDisplayMax"), 180.0);
    EXPECT_DOUBLE_EQ(angle.value().numbers.at(0), 45.0);
    EXPECT_EQ(angle.props().getInt("OfxParamPropPluginMayWrite"), 1);

    Param& button = inst.param("P_2");
    EXPECT_EQ(button.type(), "OfxParamTypePushButton");
    EXPECT_EQ(button.props().getString("OfxPropLabel"), "Reset");

    Param& group = inst.param("P_3");
    EXPECT_EQ(group.type(), "OfxParamTypeGroup");
    // An empty parent means the group sits at the top level.
    EXPECT_EQ(group.props().getString("OfxParamPropParent"), "");

    Param& width = inst.param("P_4");
    EXPECT_EQ(width.props().getString("OfxParamPropDoubleType"), "OfxParamDoubleTypePlain");
    EXPECT_DOUBLE_EQ(width.props().getDouble("OfxParamPropMin"), 2.0);
    EXPECT_DOUBLE_EQ(width.props().getDouble("OfxParamPropMax"), 40.0);
    // Width and "Black and white" fall between startgroup 3 and endgroup 6, so their parent is
    // P_3.
    EXPECT_EQ(width.props().getString("OfxParamPropParent"), "P_3");
    EXPECT_EQ(width.props().getInt("OfxParamPropEnabled"), 0); // disabled

    Param& bw = inst.param("P_5");
    EXPECT_EQ(bw.type(), "OfxParamTypeBoolean");
    EXPECT_EQ(bw.value().numbers.at(0), 1.0);
    EXPECT_EQ(bw.props().getString("OfxParamPropParent"), "P_3");
    EXPECT_EQ(bw.props().getInt("OfxParamPropEnabled"), 0); // hidden shows disabled

    EXPECT_THROW(inst.param("P_6"), std::out_of_range); // endgroup declares nothing

    Param& preset = inst.param("P_7");
    EXPECT_EQ(preset.type(), "OfxParamTypeChoice");
    EXPECT_EQ(preset.choiceOptions(), (std::vector<std::string>{"Custom", "Soft", "Hard"}));
    EXPECT_EQ(preset.value().numbers.at(0), 2.0); // def 7 clamped to the last option
    // endgroup 6 closed the group, so Preset is back at the top level.
    EXPECT_EQ(preset.props().getString("OfxParamPropParent"), ""); // group closed
    EXPECT_EQ(preset.props().getInt("OfxParamPropEnabled"), 1);

    Param& tint = inst.param("P_8");
    EXPECT_EQ(tint.type(), "OfxParamTypeRGB");
    // 4294901760 is 0xFFFF0000: the top byte is not used, and the red byte at full gives the RGB
    // values 1, 0, 0.
    EXPECT_EQ(tint.value().numbers, (std::vector<double>{1.0, 0.0, 0.0}));

    // The param lookup throws out_of_range for a name that was never defined.
    EXPECT_THROW(inst.param("P_9"), std::out_of_range); // unknown type
}

TEST(ParamMapping, PluginMayWriteStartsAtTheFirstValueParameter)
{
    MappingSession m(kDescription);
    Instance& inst = *m.session->instance;
    // "about" is defined before any value parameter; the button after the angle gets the property.
    EXPECT_EQ(inst.param("P_2").props().getInt("OfxParamPropPluginMayWrite"), 1);
    // "about" is defined before P_1, the first value parameter, so it is the only one here read as
    // 0.
    EXPECT_EQ(inst.param("about").props().getInt("OfxParamPropPluginMayWrite"), 0);
}

// With an empty description, load and describe still succeed, and only describeInContext fails,
// with a message in the host log.
TEST(ParamMapping, EmptyDescriptionFailsTheDescribeAction)
{
    StubEnvironment env;
    const fs::path file = env.dir.path() / "description.txt";
    std::ofstream(file) << "";
    env.set("PELQA_STUB_DESCRIPTION", file.string());
    Host host;
    // Host, Bundle and Plugin are used directly instead of Session, so each action's status can be
    // checked on its own.
    Bundle bundle(host, makeBundle(env.dir.path(), stubChildPath()));
    Plugin& plugin = bundle.plugin(0);
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    ASSERT_EQ(plugin.describe(), kOfxStatOK);
    EXPECT_EQ(plugin.describeInContext(kFilterContext), kOfxStatFailed);
    ASSERT_FALSE(host.log().messages().empty());
    EXPECT_NE(host.log().messages().back().text.find("did not describe its parameters"), std::string::npos);
}
