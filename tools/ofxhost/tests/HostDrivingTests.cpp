// The host driving a well-behaved fake plug-in: lifecycle, parameters, edits and renders.

#include "channel/tests/ScopedEnv.h"
#include "tools/ofxhost/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Pelqa::OfxTestHost;

namespace {

std::string fakeLog(Session& s)
{
    auto fn = reinterpret_cast<const char* (*)()>(s.bundle.symbol("fakeEffectLog"));
    return fn ? fn() : "";
}

TEST(HostDriving, SessionRunsTheLifecycleWithoutViolations)
{
    Session s(FAKE_BUNDLE);
    EXPECT_EQ(s.plugin.identifier(), "com.pelqa.test.fakeeffect");
    EXPECT_EQ(fakeLog(s), "OfxActionLoad;OfxActionDescribe;OfxImageEffectActionDescribeInContext;"
                          "OfxActionCreateInstance;OfxImageEffectActionGetClipPreferences;");
    const auto suites = s.host.fetchedSuites();
    EXPECT_NE(std::find(suites.begin(), suites.end(), "OfxPropertySuite/1"), suites.end());

    Instance& inst = *s.instance;
    EXPECT_EQ(inst.param("gain").value().numbers, std::vector<double>{1.0});
    EXPECT_EQ(inst.param("tint").value().numbers, (std::vector<double>{1.0, 0.5, 0.25}));
    EXPECT_EQ(inst.param("gain").props().getString("OfxParamPropParent"), "look");
    EXPECT_EQ(inst.param("preset").choiceOptions(), (std::vector<std::string>{"Plain", "Bright"}));
    EXPECT_EQ(s.host.log().violationReport(), "");

    s.instance->destroy();
    s.instance.reset();
    EXPECT_NE(fakeLog(s).find("OfxActionDestroyInstance"), std::string::npos);
}

TEST(HostDriving, UserEditIsABlockAndThePluginsAnswerIsApplied)
{
    Session s(FAKE_BUNDLE);
    Instance& inst = *s.instance;
    EXPECT_EQ(inst.edit("preset", "Bright"), kOfxStatReplyDefault); // the fake ignores block ends
    EXPECT_EQ(inst.param("gain").value().numbers, std::vector<double>{1.5});
    const std::string log = fakeLog(s);
    EXPECT_NE(log.find("OfxActionBeginInstanceChanged;changed preset OfxChangeUserEdited;"
                       "OfxActionEndInstanceChanged;"),
              std::string::npos)
        << log;

    EXPECT_EQ(inst.pressButton("about"), kOfxStatOK);
    ASSERT_EQ(s.host.log().messages().size(), 1u);
    EXPECT_EQ(s.host.log().messages()[0].text, "Fake effect 1.0");
    EXPECT_EQ(s.host.log().violationReport(), "");

    EXPECT_THROW(inst.userEditText("preset", "Missing"), std::invalid_argument);
    EXPECT_THROW(inst.userEditText("gain", "abc"), std::invalid_argument);
    EXPECT_THROW(inst.param("nothing"), std::out_of_range);
}

TEST(HostDriving, PluginEditsAreAnnouncedWhenAsked)
{
    HostOptions options;
    options.notifyPluginEdits = true;
    Session s(FAKE_BUNDLE, options);
    s.instance->edit("preset", "Bright");
    const std::string log = fakeLog(s);
    EXPECT_NE(log.find("changed preset OfxChangeUserEdited;OfxActionEndInstanceChanged;"
                       "OfxActionBeginInstanceChanged;changed gain OfxChangePluginEdited;"
                       "OfxActionEndInstanceChanged;"),
              std::string::npos)
        << log;
    // Announcing gain makes the fake set nothing more, so one round ends it.
    EXPECT_EQ(log.find("changed gain", log.find("changed gain") + 1), std::string::npos) << log;
    EXPECT_EQ(s.host.log().violationReport(), "");
}

TEST(HostDriving, EndlessPluginEditsAreReported)
{
    const Pelqa::Testing::ScopedEnv fault("FAKE_OFX_FAULT", "echo-edits");
    HostOptions options;
    options.notifyPluginEdits = true;
    Session s(FAKE_BUNDLE, options);
    s.instance->edit("preset", "Bright");
    EXPECT_NE(s.host.log().violationReport().find("keeps editing parameters in answer to its own edits"),
              std::string::npos);
}

struct DepthCase {
    PixelDepth depth;
    Components components;
    ImageLayout layout;
};

class RenderLayouts : public testing::TestWithParam<DepthCase> {};

// Every depth, with and without alpha, padded and top-down rows and bounds away from the origin:
// the fake reads and writes through the image properties only, so a wrong property breaks it.
TEST_P(RenderLayouts, FakeSeesTheImagesTheHostDescribes)
{
    const DepthCase& c = GetParam();
    Session s(FAKE_BUNDLE);
    s.instance->userEditText("gain", "0.5");
    Image source(5, 3, c.depth, c.components, c.layout);
    Image output(5, 3, c.depth, c.components, c.layout);
    const OfxRectI b = source.bounds();
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            for (int comp = 0; comp < source.componentCount(); ++comp)
                source.setComponent(x, y, comp, ((x - b.x1) * 3 + (y - b.y1) + comp) / 20.0f);
    ASSERT_EQ(s.instance->render(source, output, {}), kOfxStatOK);
    const float tolerance = c.depth == PixelDepth::Byte ? 1.0f / 255 : 1e-4f;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            for (int comp = 0; comp < source.componentCount(); ++comp) {
                const float in = source.component(x, y, comp);
                EXPECT_NEAR(output.component(x, y, comp), comp < 3 ? in * 0.5f : in, tolerance)
                    << x << "," << y << " component " << comp;
            }
    EXPECT_EQ(s.host.log().violationReport(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, RenderLayouts,
                         testing::Values(DepthCase{PixelDepth::Byte, Components::RGBA, {}},
                                         DepthCase{PixelDepth::Short, Components::RGB, {0, 0, 6, false}},
                                         DepthCase{PixelDepth::Float, Components::RGBA, {100, 50, 0, true}},
                                         DepthCase{PixelDepth::Byte, Components::RGB, {-3, 7, 5, true}}),
                         [](const testing::TestParamInfo<DepthCase>& testInfo) {
                             const DepthCase& c = testInfo.param;
                             return std::string(depthName(c.depth) + 11) +
                                    (c.components == Components::RGBA ? "RGBA" : "RGB") +
                                    (c.layout.negativeRowBytes ? "TopDown" : "") +
                                    (c.layout.rowPadding ? "Padded" : "") + (c.layout.x1 ? "Offset" : "");
                         });

TEST(HostDriving, RendersOnEightThreadsAtOnce)
{
    Session s(FAKE_BUNDLE);
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            Image source(16, 8, PixelDepth::Float, Components::RGBA);
            source.fill(t / 10.0f, 0.5f, 0.25f, 1.0f);
            Image output(16, 8, PixelDepth::Float, Components::RGBA);
            RenderSettings settings;
            settings.time = t;
            if (s.instance->render(source, output, settings) == kOfxStatOK &&
                std::abs(output.component(3, 3, 0) - t / 10.0f) < 1e-6f)
                ++ok;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(ok, 8);
    EXPECT_EQ(s.host.log().violationReport(), "");
}

// Edit blocks belong to the action and thread that open them: renders ending on other threads
// while a block is open are no fault of the plug-in's.
TEST(HostDriving, RendersWhileAnotherThreadEditsReportNothing)
{
    const Pelqa::Testing::ScopedEnv slow("FAKE_OFX_FAULT", "slow-edit");
    Session s(FAKE_BUNDLE);
    std::atomic<bool> editing{true};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            Image source(16, 8, PixelDepth::Byte, Components::RGBA);
            Image output(16, 8, PixelDepth::Byte, Components::RGBA);
            while (editing)
                if (s.instance->render(source, output, {}) != kOfxStatOK)
                    ++failed;
        });
    for (int i = 0; i < 60; ++i)
        if (s.instance->edit("preset", i % 2 ? "Bright" : "Plain") != kOfxStatReplyDefault)
            ++failed;
    editing = false;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(s.host.log().violationReport(), "");
}

TEST(HostDriving, OverriddenDepthOrComponentsReachThePlugin)
{
    Session s(FAKE_BUNDLE);
    Image source(4, 4, PixelDepth::Float, Components::RGBA);
    Image output(4, 4, PixelDepth::Float, Components::RGBA);
    RenderSettings half;
    half.depthOverride = "OfxBitDepthHalf";
    EXPECT_EQ(s.instance->render(source, output, half), kOfxStatFailed);
    RenderSettings alpha;
    alpha.componentsOverride = "OfxImageComponentAlpha";
    EXPECT_EQ(s.instance->render(source, output, alpha), kOfxStatFailed);
    EXPECT_EQ(s.instance->render(source, output, {}), kOfxStatOK);
    EXPECT_EQ(s.instance->effect().findClip("Source")->props().getString("OfxImageEffectPropPixelDepth"),
              "OfxBitDepthFloat");
}

TEST(HostDriving, SpawnedThreadsShareTheRender)
{
    // A mode rather than a fault: render on four host threads.
    const Pelqa::Testing::ScopedEnv fault("FAKE_OFX_FAULT", "threaded");
    Session s(FAKE_BUNDLE);
    Image source(7, 9, PixelDepth::Short, Components::RGBA);
    source.fill(0.2f, 0.4f, 0.6f, 1.0f);
    Image output(7, 9, PixelDepth::Short, Components::RGBA);
    ASSERT_EQ(s.instance->render(source, output, {}), kOfxStatOK);
    for (int y = 0; y < 9; ++y)
        EXPECT_NEAR(output.component(6, y, 2), 0.6f, 1e-4f) << y;
    EXPECT_EQ(s.host.log().violationReport(), "");
}

TEST(HostDriving, BundleErrorsNameThePath)
{
    Host host;
    try {
        Bundle bundle(host, "/nonexistent/Missing.ofx.bundle");
        FAIL() << "a missing bundle loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Missing.ofx.bundle/Contents/Linux-x86-64/Missing.ofx"),
                  std::string::npos)
            << e.what();
    }
}

TEST(HostDriving, WithheldSuiteFailsTheDescribe)
{
    HostOptions options;
    options.withheldSuites = {"OfxMessageSuite"};
    try {
        Session s(FAKE_BUNDLE, options);
        FAIL() << "describe succeeded without the message suite";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the describe action failed with status 4");
    }
}

} // namespace
