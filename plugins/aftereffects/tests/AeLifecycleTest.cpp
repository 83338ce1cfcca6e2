// The command table through the test host: About, global set-up and set-down, a second set-up
// in the same process, and commands that find the child gone. Each case runs in its own
// process, as the plug-in's state is process-wide.

#include "channel/Message.h"
#include "plugins/aftereffects/tests/AeFixture.h"
#include "plugins/aftereffects/AEPlugin.h"
#include "plugins/master/ChildLoadCheck.h"
#include "plugins/testsupport/BrokenBundle.h"
#include "plugins/testsupport/ForkedCopy.h"
#include "tools/aehost/AeHost.h"

#include <signal.h>

#include <chrono>
#include <thread>

using namespace Pelqa::AeTestHost;
using namespace Pelqa::AE::Test;
using Pelqa::PluginTest::ForkedRun;
using Pelqa::PluginTest::runInForkedCopy;

namespace {

CommandResult renderOnce(AeHost& host)
{
    World in(8, 4, false), out(8, 4, false);
    in.fillPattern(1);
    return host.render(in, out);
}

// Connects and declares the parameters, then kills the child as a crash would.
void setUpThenKillChild(AeHost& host, const StubEnvironment& env)
{
    ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
    ASSERT_EQ(host.paramsSetup().err, PF_Err_NONE);
    const int first = launches(env.record).at(0);
    kill(first, SIGKILL);
    ASSERT_TRUE(processGone(first));
}

} // namespace

TEST(AeLifecycle, AboutSetupAndSetdown)
{
    StubEnvironment env;
    AeHost host(env.bundle);
    // About before anything else connects first, then answers.
    const CommandResult about = host.about();
    EXPECT_EQ(about.err, PF_Err_NONE);
    EXPECT_EQ(about.message, "PELQA Grafel Video\rv6.0.408.24943");

    const CommandResult setup = host.globalSetup();
    EXPECT_EQ(setup.err, PF_Err_NONE) << setup.message;
    EXPECT_EQ(host.pluginVersion(), 0x301980u);
    EXPECT_TRUE(host.setupFlags() & PF_OutFlag_I_DO_DIALOG);
    EXPECT_TRUE(host.setupFlags() & PF_OutFlag_DEEP_COLOR_AWARE);
    EXPECT_EQ(host.registrations(), 1); // 'FXTC' with API 13
    ASSERT_EQ(host.paramsSetup().err, PF_Err_NONE);
    EXPECT_EQ(host.dialog().err, PF_Err_NONE);
    EXPECT_EQ(recorded(env.record, Pelqa::VRPC::M2S_DoDialog).size(), 1u);

    const std::vector<int> pids = launches(env.record);
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_EQ(host.globalSetdown().err, PF_Err_NONE);
    EXPECT_TRUE(processGone(pids[0]));
    EXPECT_EQ(host.liveHandles(), 0);
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeLifecycle, OtherHostsAreNotRegistered)
{
    StubEnvironment env;
    HostOptions options;
    options.applId = PF_APPL_ID_PREMIERE;
    AeHost host(env.bundle, options);
    EXPECT_EQ(host.globalSetup().err, PF_Err_NONE);
    EXPECT_EQ(host.registrations(), 0);
    // The child learns the host kind: 2 for this host.
    ASSERT_EQ(host.paramsSetup().err, PF_Err_NONE);
    const auto setups = recorded(env.record, Pelqa::VRPC::M2S_ParamsSetup);
    ASSERT_EQ(setups.size(), 1u);
    ASSERT_EQ(setups[0].size(), 4u);
    EXPECT_EQ(setups[0][0], 2);
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeLifecycle, SecondSetupInTheSameProcessConnectsAgain)
{
    StubEnvironment env;
    AeHost host(env.bundle);
    ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
    EXPECT_EQ(host.globalSetup().err, PF_Err_NONE); // no second launch while connected
    EXPECT_EQ(launches(env.record).size(), 1u);
    EXPECT_EQ(host.globalSetdown().err, PF_Err_NONE);
    EXPECT_TRUE(processGone(launches(env.record).at(0)));
    EXPECT_EQ(host.globalSetdown().err, PF_Err_NONE); // nothing left to tear down

    ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
    ASSERT_EQ(host.paramsSetup().err, PF_Err_NONE);
    EXPECT_EQ(renderOnce(host).err, PF_Err_NONE);
    const std::vector<int> pids = launches(env.record);
    ASSERT_EQ(pids.size(), 2u);
    // The second connection is torn down too.
    host.globalSetdown();
    EXPECT_TRUE(processGone(pids[0]));
    EXPECT_TRUE(processGone(pids[1]));
    EXPECT_EQ(host.liveHandles(), 0);
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeLifecycle, DeadChildIsStartedAgainByTheNextCommand)
{
    StubEnvironment env;
    AeHost host(env.bundle);
    ASSERT_NO_FATAL_FAILURE(setUpThenKillChild(host, env));
    const CommandResult r = renderOnce(host);
    EXPECT_EQ(r.err, PF_Err_NONE) << r.message;
    EXPECT_EQ(launches(env.record).size(), 2u);
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeLifecycle, DeadChildThatCannotStartFailsWithAMessage)
{
    StubEnvironment env;
    AeHost host(env.bundle);
    ASSERT_NO_FATAL_FAILURE(setUpThenKillChild(host, env));
    env.removeChild();
    World in(8, 4, false), out(8, 4, false);
    const std::vector<uint8_t> before = out.pixels();
    const CommandResult r = host.render(in, out);
    EXPECT_EQ(r.err, PF_Interrupt_CANCEL);
    EXPECT_NE(r.message.find("not found"), std::string::npos) << r.message;
    EXPECT_TRUE(r.outFlags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_EQ(out.pixels(), before);
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeLifecycle, FailedHandshakeIsKept)
{
    StubEnvironment env("bad-handshake");
    AeHost host(env.bundle);
    EXPECT_EQ(host.globalSetup().err, PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(host.globalSetup().err, PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(launches(env.record).size(), 1u); // no second launch
    const CommandResult r = host.paramsSetup();
    EXPECT_EQ(r.err, PF_Interrupt_CANCEL);
    EXPECT_NE(r.message.find("Re-init connection failed"), std::string::npos) << r.message;
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

TEST(AeLifecycle, MissingChildProgramIsReported)
{
    StubEnvironment env("ok", false);
    AeHost host(env.bundle);
    const CommandResult r = host.globalSetup();
    EXPECT_EQ(r.err, PF_Interrupt_CANCEL);
    EXPECT_EQ(r.message.rfind("Exception caught: Main module '", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("GrafelVideoEsquisseMain' not found!"), std::string::npos) << r.message;
    host.globalSetdown();
    EXPECT_EQ(host.liveHandles(), 0);
    EXPECT_EQ(host.violationReport(), "");
}

// After a connection that once worked, a restart that fails is tried again by later commands,
// each attempt after a growing pause: a child that fails to start twice is running by the third.
// The first pause is made long enough that a loaded machine (or a sanitizer) still gives the
// next command within it.
TEST(AeLifecycle, FailedRestartIsTriedAgainAfterAPause)
{
    StubEnvironment env;
    env.set("PELQA_STUB_FAIL_LAUNCHES", "2,3");
    env.set("PELQA_RESTART_PAUSE_MS", "1500");
    AeHost host(env.bundle);
    ASSERT_NO_FATAL_FAILURE(setUpThenKillChild(host, env));

    const CommandResult failed = renderOnce(host); // launch 2 fails
    EXPECT_EQ(failed.err, PF_Interrupt_CANCEL);
    EXPECT_NE(failed.message.find("Re-init connection failed"), std::string::npos) << failed.message;
    EXPECT_EQ(renderOnce(host).err, PF_Interrupt_CANCEL); // within the pause: no new launch
    EXPECT_EQ(launches(env.record).size(), 2u);

    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    EXPECT_EQ(renderOnce(host).err, PF_Interrupt_CANCEL); // launch 3 fails
    EXPECT_EQ(launches(env.record).size(), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    const CommandResult drawn = renderOnce(host); // launch 4 starts
    EXPECT_EQ(drawn.err, PF_Err_NONE) << drawn.message;
    EXPECT_EQ(launches(env.record).size(), 4u);
    EXPECT_EQ(renderOnce(host).err, PF_Err_NONE);
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

namespace {

// Bundles whose drawing program the loader refuses, as the OpenFX host sees them too: a library
// missing from the bundle (a name no machine has), a program that needs a newer C library.
struct BrokenBundle {
    const char* what;
    std::vector<unsigned char> (*program)();
    std::string (*reason)(const StubEnvironment&);
};

const BrokenBundle kBrokenBundles[] = {
    {"a library missing",
     [] {
         return Pelqa::PluginTest::withNeededLibraryRenamed(Pelqa::PluginTest::readBytes(PELQA_AE_STUB_CHILD),
                                                            "libgcc_s.so.1", "libmissing.so");
     },
     [](const StubEnvironment& env) {
         return "cannot find its library libmissing.so in " + env.libraries().string() + ": install the plug-in again";
     }},
    {"a newer C library",
     [] { return Pelqa::PluginTest::needingGlibc299(Pelqa::PluginTest::readBytes(PELQA_AE_STUB_CHILD)); },
     [](const StubEnvironment&) {
         return "needs glibc 2.99 or newer; this machine has " + Pelqa::VRPC::machineGlibcVersion();
     }},
};

// The message a command shows its user: an error, saying why the drawing program did not start.
void expectReason(const CommandResult& r, PF_Err err, const std::string& reason, const char* command)
{
    SCOPED_TRACE(command);
    EXPECT_EQ(r.err, err);
    EXPECT_TRUE(r.outFlags & PF_OutFlag_DISPLAY_ERROR_MESSAGE);
    EXPECT_NE(r.message.find(reason), std::string::npos) << r.message;
}

} // namespace

// The host's user learns why the effect cannot draw from global set-up on, and again from every
// command the host shows its user: About, parameter set-up, render.
TEST(AeLifecycle, BrokenBundleSaysWhyOnEveryCommand)
{
    for (const BrokenBundle& broken : kBrokenBundles) {
        SCOPED_TRACE(broken.what);
        StubEnvironment env;
        Pelqa::PluginTest::bundleLibrariesOf(PELQA_AE_STUB_CHILD, env.libraries());
        env.replaceChild(broken.program());
        const std::string reason = "drawing program " + broken.reason(env);
        AeHost host(env.bundle);
        expectReason(host.globalSetup(), PF_Err_INTERNAL_STRUCT_DAMAGED, reason, "set-up");
        expectReason(host.about(), PF_Interrupt_CANCEL, reason, "About");
        expectReason(host.paramsSetup(), PF_Interrupt_CANCEL, reason, "parameter set-up");
        expectReason(renderOnce(host), PF_Interrupt_CANCEL, reason, "render");
        EXPECT_EQ(launches(env.record).size(), 0u); // the stub never got as far as its main
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
}

// A child that started once and died is started again; when its bundle has broken meanwhile, the
// commands that needed it say why, the parameter commands and the dialog included.
TEST(AeLifecycle, BrokenBundleAfterAGoodStartSaysWhyOnEveryCommand)
{
    for (const BrokenBundle& broken : kBrokenBundles) {
        SCOPED_TRACE(broken.what);
        StubEnvironment env;
        Pelqa::PluginTest::bundleLibrariesOf(PELQA_AE_STUB_CHILD, env.libraries());
        AeHost host(env.bundle);
        ASSERT_NO_FATAL_FAILURE(setUpThenKillChild(host, env));
        env.replaceChild(broken.program());
        const std::string reason = "drawing program " + broken.reason(env);
        const int preset = host.paramIndexByName("Preset");
        const int width = host.paramIndexByName("Width");
        ASSERT_GT(preset, 0);
        ASSERT_GT(width, 0);
        expectReason(renderOnce(host), PF_Interrupt_CANCEL, reason, "render");
        expectReason(host.userChange(preset, [](PF_ParamDef& d) { d.u.pd.value = 2; }), PF_Interrupt_CANCEL, reason,
                     "supervised change");
        // An unsupervised change brings only the interface update.
        expectReason(host.userChange(width, [](PF_ParamDef& d) { d.u.fs_d.value = 20; }), PF_Interrupt_CANCEL, reason,
                     "interface update");
        expectReason(host.dialog(), PF_Interrupt_CANCEL, reason, "dialog");
        expectReason(host.about(), PF_Interrupt_CANCEL, reason, "About");
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
}

// A bundle installed deep in the folders: the message keeps the library's name, the end of the
// folder's path and the advice within the 256 bytes the host reads.
TEST(AeLifecycle, ReasonFromADeepFolderFitsTheHostsMessage)
{
    StubEnvironment env("ok", true, std::string(10, 'd') + "/" + std::string(60, 'e') + "/" + std::string(60, 'f') +
                                        "/" + std::string(60, 'g'));
    Pelqa::PluginTest::bundleLibrariesOf(PELQA_AE_STUB_CHILD, env.libraries());
    env.replaceChild(kBrokenBundles[0].program());
    AeHost host(env.bundle);
    for (const CommandResult& r : {host.globalSetup(), host.about()}) {
        EXPECT_LE(r.message.size(), size_t(PF_MAX_EFFECT_MSG_LEN));
        EXPECT_NE(r.message.find("cannot find its library libmissing.so in ..."), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("/GrafelVideoEsquisse.plugin/Contents/Libraries: install the plug-in again"),
                  std::string::npos)
            << r.message;
    }
    host.globalSetdown();
    EXPECT_EQ(host.violationReport(), "");
}

// The rule behind that: a path gives up its first folders, at a folder boundary, before the end
// of the message is cut, and a cut never splits a character.
TEST(AeLifecycle, MessagesAreFittedToTheHostsBuffer)
{
    const struct {
        const char* text;
        size_t limit;
        const char* fitted;
    } cases[] = {
        {"short enough", 12, "short enough"},
        {"cannot find libx in /one/two/three/four: install", 40, "cannot find libx in .../four: install"},
        {"Main module '/one/two/three/prog' not found!", 36, "Main module '.../prog' not found!"},
        {"no path here at all", 7, "no path"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 5, "\xc3\xa9\xc3\xa9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pelqa::AE::fitMessage(c.text, c.limit), c.fitted) << c.text;
}

// A host that forks gives the copy the plug-in with its connection, but neither the connection's
// threads nor its child: a command in the copy starts a child of the copy's own, a set-down there
// ends only what the copy made, and the original renders on with its child.
enum class InCopy { Exit, Render, Change, Setdown };

struct ForkCase {
    const char* name;
    InCopy action;
    bool copyStartsAChild;
};

class AeFork : public testing::TestWithParam<ForkCase> {};

TEST_P(AeFork, TheCopyWorksOnItsOwnAndTheOriginalRendersOn)
{
    StubEnvironment env;
    AeHost host(env.bundle);
    ASSERT_EQ(host.globalSetup().err, PF_Err_NONE);
    ASSERT_EQ(host.paramsSetup().err, PF_Err_NONE);
    ASSERT_EQ(renderOnce(host).err, PF_Err_NONE);
    const int original = launches(env.record).at(0);
    const int preset = host.paramIndexByName("Preset");
    ASSERT_GT(preset, 0);

    const ForkedRun copy = runInForkedCopy(
        [&] {
            switch (GetParam().action) {
            case InCopy::Exit: return 0;
            case InCopy::Render: return renderOnce(host).err == PF_Err_NONE ? 0 : 1;
            case InCopy::Change:
                return host.userChange(preset, [](PF_ParamDef& d) { d.u.pd.value = 2; }).err == PF_Err_NONE ? 0 : 1;
            case InCopy::Setdown: return host.globalSetdown().err == PF_Err_NONE ? 0 : 1;
            }
            return 2;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(copy.status, 0);
    EXPECT_LT(copy.took, std::chrono::seconds(10));

    EXPECT_EQ(::kill(original, 0), 0) << "the original's child was stopped";
    const CommandResult again = renderOnce(host);
    EXPECT_EQ(again.err, PF_Err_NONE) << again.message;
    const std::vector<int> pids = launches(env.record);
    EXPECT_EQ(pids.size(), GetParam().copyStartsAChild ? 2u : 1u);
    for (int pid : pids) {
        if (pid != original) {
            EXPECT_TRUE(processGone(pid)) << "the copy's child outlived the copy";
        }
    }
    host.globalSetdown();
    EXPECT_TRUE(processGone(original));
    EXPECT_EQ(host.violationReport(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, AeFork,
                         testing::Values(ForkCase{"Exit", InCopy::Exit, false},
                                         ForkCase{"Render", InCopy::Render, true},
                                         ForkCase{"Change", InCopy::Change, true},
                                         ForkCase{"Setdown", InCopy::Setdown, false}),
                         [](const testing::TestParamInfo<ForkCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });
