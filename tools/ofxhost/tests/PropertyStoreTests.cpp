// The typed property store: what a plug-in may and may not do to a property set.

#include "tools/ofxhost/PropertySet.h"
#include "tools/ofxhost/ProtocolLog.h"

#include <gtest/gtest.h>

using namespace Pelqa::OfxTestHost;

namespace {

struct AccessCase {
    const char* what;
    SetKind kind;
    const char* name;
    PropType type;
    int index;
    bool write;
    OfxStatus status;
    const char* violation; // empty: none expected
};

class PropertyAccess : public testing::TestWithParam<AccessCase> {};

TEST_P(PropertyAccess, ChecksNameKindTypeIndexAndPermission)
{
    const AccessCase& c = GetParam();
    ProtocolLog log;
    PropertySet set(c.kind, log);
    int ints[4] = {1, 2, 3, 4};
    double doubles[4] = {1, 2, 3, 4};
    const char* strings[4] = {"a", "b", "c", "d"};
    void* values = c.type == PropType::Int      ? static_cast<void*>(ints)
                   : c.type == PropType::Double ? static_cast<void*>(doubles)
                                                : static_cast<void*>(strings);
    const OfxStatus status = c.write ? set.pluginSet("propSet", c.name, c.type, c.index, 1, values, false)
                                     : set.pluginGet("propGet", c.name, c.type, c.index, 1, values);
    EXPECT_EQ(status, c.status);
    const std::string report = log.violationReport();
    if (*c.violation)
        EXPECT_NE(report.find(c.violation), std::string::npos) << report;
    else
        EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, PropertyAccess,
    testing::Values(
        AccessCase{"label", SetKind::EffectDescriptor, "OfxPropLabel", PropType::String, 0, true, kOfxStatOK, ""},
        AccessCase{"misspelt", SetKind::EffectDescriptor, "OfxPropLable", PropType::String, 0, true,
                   kOfxStatErrUnknown, "unknown property \"OfxPropLable\""},
        AccessCase{"not on this kind", SetKind::EffectDescriptor, "OfxImagePropRowBytes", PropType::Int, 0, true,
                   kOfxStatErrUnknown, "has no property \"OfxImagePropRowBytes\""},
        AccessCase{"wrong type", SetKind::EffectDescriptor, "OfxPropLabel", PropType::Int, 0, true,
                   kOfxStatErrValue, "is a string property, accessed as int"},
        AccessCase{"read-only", SetKind::EffectDescriptor, "OfxPropType", PropType::String, 0, true,
                   kOfxStatErrValue, "read-only for plug-ins"},
        AccessCase{"host set is read-only", SetKind::Host, "OfxPropName", PropType::String, 0, true,
                   kOfxStatErrValue, "read-only"},
        AccessCase{"past fixed dimension", SetKind::EffectDescriptor, "OfxImageEffectPropSupportsTiles",
                   PropType::Int, 1, true, kOfxStatErrBadIndex, "out of range"},
        AccessCase{"variable grows", SetKind::EffectDescriptor, "OfxImageEffectPropSupportedPixelDepths",
                   PropType::String, 2, true, kOfxStatOK, ""},
        AccessCase{"read past the values", SetKind::EffectDescriptor, "OfxImageEffectPropSupportedContexts",
                   PropType::String, 0, false, kOfxStatErrBadIndex, "holding 0 values"},
        AccessCase{"read fixed", SetKind::ArgsRender, "OfxImageEffectPropRenderWindow", PropType::Int, 3, false,
                   kOfxStatOK, ""}),
    [](const testing::TestParamInfo<AccessCase>& testInfo) {
        std::string name = testInfo.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(PropertyStore, WholeArrayWritesReplaceVariableProperties)
{
    ProtocolLog log;
    PropertySet set(SetKind::EffectDescriptor, log);
    const char* three[] = {"OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthFloat"};
    ASSERT_EQ(set.pluginSet("propSetStringN", "OfxImageEffectPropSupportedPixelDepths", PropType::String, 0, 3, three, true),
              kOfxStatOK);
    const char* one[] = {"OfxBitDepthFloat"};
    ASSERT_EQ(set.pluginSet("propSetStringN", "OfxImageEffectPropSupportedPixelDepths", PropType::String, 0, 1, one, true),
              kOfxStatOK);
    int count = 0;
    ASSERT_EQ(set.pluginDimension("OfxImageEffectPropSupportedPixelDepths", &count), kOfxStatOK);
    EXPECT_EQ(count, 1);

    char* label = nullptr;
    set.setString("OfxPropLabel", 0, "Before");
    ASSERT_EQ(set.pluginGet("propGetString", "OfxPropLabel", PropType::String, 0, 1, &label), kOfxStatOK);
    EXPECT_STREQ(label, "Before");
    EXPECT_EQ(log.violationCount(), 0u);
    EXPECT_THROW(set.setString("OfxImagePropRowBytes", 0, "x"), std::logic_error);
}

TEST(PropertyStore, ParameterValuePropertiesFollowTheParameterType)
{
    ProtocolLog log;
    PropertySet rgb(SetKind::ParamDescriptor, log, "OfxParamTypeRGB");
    const double colour[3] = {1.0, 0.5, 0.0};
    EXPECT_EQ(rgb.pluginSet("propSetDoubleN", "OfxParamPropDefault", PropType::Double, 0, 3, colour, true),
              kOfxStatOK);
    EXPECT_FALSE(rgb.has("OfxParamPropMin")); // colours have no range

    PropertySet choice(SetKind::ParamDescriptor, log, "OfxParamTypeChoice");
    const double wrong = 1.0;
    EXPECT_EQ(choice.pluginSet("propSetDouble", "OfxParamPropDefault", PropType::Double, 0, 1, &wrong, false),
              kOfxStatErrValue);
    EXPECT_TRUE(choice.has("OfxParamPropChoiceOption"));

    PropertySet button(SetKind::ParamDescriptor, log, "OfxParamTypePushButton");
    EXPECT_FALSE(button.has("OfxParamPropDefault"));
    EXPECT_EQ(log.violationCount(), 1u);
}

} // namespace
