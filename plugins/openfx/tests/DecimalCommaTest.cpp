// The plug-ins' shared decimal-comma fixture over the OpenFX plug-in's texts: the description it
// reads, the change answer it applies and the values text it writes keep the classic form under
// a host locale with a decimal comma. (The After Effects plug-in runs the same fixture through
// its host: AeParamMapping.NumbersOnTheWireIgnoreTheHostLocale.)

#include "plugins/openfx/ParamDef.h"
#include "plugins/testsupport/DecimalComma.h"

#include <gtest/gtest.h>

using namespace Pelqa::OFX;
using namespace Pelqa::PluginTest;

TEST(OfxDecimalComma, NumbersDoNotFollowTheHostLocale)
{
    const DecimalCommaLocale german;
    const ParamDefs defs = paramDefsFromText(kDecimalDescription);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_DOUBLE_EQ(defs.at(kDecimalAngleId).def.d, kDecimalAngleDefault);
    const ParamDef& slider = defs.at(kDecimalSliderId);
    EXPECT_DOUBLE_EQ(slider.min, kDecimalSliderMin);
    EXPECT_DOUBLE_EQ(slider.max, kDecimalSliderMax);
    EXPECT_DOUBLE_EQ(slider.def.d, kDecimalSliderDefault);

    const Pelqa::VRPC::ParamTree answer =
        Pelqa::VRPC::deserialize(std::string("param\n{\n    ") + kDecimalChange + "\n}\n").begin()->second;
    const ChangeDecision d = decideChange(slider, ParamValue::ofDouble(kDecimalSliderDefault), answer, true, false);
    EXPECT_TRUE(d.setValue);
    EXPECT_DOUBLE_EQ(d.value.d, kDecimalChangeValue);

    const std::string values = valuesText({{kDecimalSliderId, ParamValue::ofDouble(kDecimalWritten)}});
    EXPECT_NE(values.find(kDecimalWrittenValue), std::string::npos) << values;
    EXPECT_NE(values.find(kDecimalWrittenId), std::string::npos) << values;
}
