// Every protocol breach the fake can commit is reported with a telling text.

#include "channel/tests/ScopedEnv.h"
#include "tools/ofxhost/TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Pelqa::OfxTestHost;

namespace {

enum class Step { Describe, Edit, Render };

struct FaultCase {
    const char* fault;
    Step step;
    const char* expected;
};

class FaultReport : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultReport, IsNamedInTheViolations)
{
    const FaultCase& c = GetParam();
    const Pelqa::Testing::ScopedEnv fault("FAKE_OFX_FAULT", c.fault);
    Session s(FAKE_BUNDLE);
    if (c.step == Step::Edit)
        s.instance->edit("preset", "Bright");
    if (c.step == Step::Render) {
        ImageLayout padded;
        padded.rowPadding = 8;
        Image source(4, 4, PixelDepth::Byte, Components::RGBA, padded);
        Image output(4, 4, PixelDepth::Byte, Components::RGBA, padded);
        s.instance->render(source, output, {});
    }
    const std::string report = s.host.log().violationReport();
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultReport,
    testing::Values(FaultCase{"typo-property", Step::Describe, "unknown property \"OfxPropLable\""},
                    FaultCase{"wrong-type", Step::Describe, "is a string property, accessed as int"},
                    FaultCase{"bad-index", Step::Describe, "out of range for \"OfxImageEffectPropSupportsTiles\""},
                    FaultCase{"read-only", Step::Describe, "\"OfxPropType\" of a effect descriptor is read-only"},
                    FaultCase{"no-source-clip", Step::Describe, "needs a clip named \"Source\""},
                    FaultCase{"default-outside", Step::Describe, "\"gain\" defaults to 5"},
                    FaultCase{"bad-parent", Step::Describe, "parent \"nowhere\", which is not a group"},
                    FaultCase{"define-twice", Step::Describe, "parameter \"gain\" defined twice"},
                    FaultCase{"bad-choice", Step::Edit, "choice 5 of \"preset\" is outside its 2 options"},
                    FaultCase{"open-edit", Step::Edit, "edit block \"preset\" is still open"},
                    FaultCase{"throw", Step::Render, "exception escaped the main entry: fake failure"},
                    FaultCase{"bad-status", Step::Render, "status 42"},
                    FaultCase{"clip-typo", Step::Render, "no clip \"output\""},
                    FaultCase{"set-during-render", Step::Render, "\"gain\" set during a render"},
                    FaultCase{"read-only-image", Step::Render, "\"OfxImagePropRowBytes\" of a image is read-only"},
                    FaultCase{"leak-image", Step::Render, "1 image(s) fetched and not released"},
                    FaultCase{"write-source", Step::Render, "wrote into its source image"},
                    FaultCase{"write-padding", Step::Render, "wrote into the row padding of its output"}),
    [](const testing::TestParamInfo<FaultCase>& testInfo) {
        std::string name = testInfo.param.fault;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

} // namespace
