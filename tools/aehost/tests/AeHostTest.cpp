// The test host's own checks: a well-behaved fake effect passes without a violation, and each
// protocol fault the fake can commit is reported.

#include "tools/aehost/AeHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <string>

using namespace Pelqa::AeTestHost;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A whole session: set-up, parameters, About, one render of a padded world, set-down.
std::string runSession(const std::string& fault)
{
    setenv("FAKE_AE_FAULT", fault.c_str(), 1);
    AeHost host(FAKE_AE_BUNDLE);
    host.globalSetup();
    host.paramsSetup();
    host.about();
    World in(6, 3, false, 8), out(6, 3, false, 8);
    in.fillPattern(3);
    host.render(in, out);
    host.globalSetdown();
    if (host.liveHandles() != 0)
        host.violation(std::to_string(host.liveHandles()) + " handle(s) never disposed of");
    return host.violationReport();
}

} // namespace

TEST(AeHost, EachFaultIsReported)
{
    EXPECT_EQ(runSession(""), "");
    const struct {
        const char* fault;
        const char* reported;
    } cases[] = {
        {"throw", "ABOUT: an exception escaped EntryPointFunc"},
        {"leak-suite", "ABOUT: 1 suite(s) still held"},
        {"unknown-suite", "unknown suite \"PF No Such Suite\""},
        {"unterminated-message", "return_msg not terminated"},
        {"negative-error", "negative error code -7"},
        {"bad-popup", "popup has 2 choices but num_choices 3"},
        {"num-params", "num_params is 3 after adding 1"},
        {"add-param-in-render", "add_param outside PF_Cmd_PARAMS_SETUP"},
        {"render-changes-value", "the render changed the value of record 1"},
        {"unknown-world", "get_pixel_data8 on a world this command was not given"},
        {"write-input", "the render wrote into the input layer"},
        {"write-padding", "the render wrote into the output's row padding"},
        {"error-without-message", "PF_OutFlag_DISPLAY_ERROR_MESSAGE without a message"},
        {"unreported-error", "RENDER: error 512 without a message for the user"},
        {"leak-handle", "1 handle(s) never disposed of"},
        {"double-dispose", "dispose of an unknown (or already disposed) handle"},
        {"wrong-slot", "called the utility callbacks slot at byte 520"},
        // Under AddressSanitizer the write itself stops the run (ReachingPastAParameterRecord...).
        {"param-overwrite", kSanitized ? nullptr : "wrote past the end of parameter record 1"},
    };
    for (const auto& c : cases) {
        if (!c.reported)
            continue;
        const std::string report = runSession(c.fault);
        EXPECT_NE(report.find(c.reported), std::string::npos) << c.fault << ":\n" << report;
    }
}

// A host reports its callbacks' refusals and a user's interruption itself, and never an
// out-of-memory error: a plug-in that passes one of those back owes no message of its own.
TEST(AeHost, ErrorsTheHostReportsItselfNeedNoMessage)
{
    const struct {
        const char* fault;
        bool interrupted;
        PF_Err err;
    } cases[] = {
        {"pass-back-abort", true, PF_Interrupt_CANCEL},
        {"out-of-memory", false, PF_Err_OUT_OF_MEMORY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        setenv("FAKE_AE_FAULT", c.fault, 1);
        AeHost host(FAKE_AE_BUNDLE);
        host.globalSetup();
        host.paramsSetup();
        host.setAbort(c.interrupted);
        World in(4, 2, false), out(4, 2, false);
        EXPECT_EQ(host.render(in, out).err, c.err);
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
}

TEST(AeHost, PixelAccessorsAnswerOnlyTheirOwnDepth)
{
    const struct {
        const char* fault;
        bool deep;
        PF_Err err;
    } cases[] = {
        {"", false, PF_Err_NONE},
        {"", true, PF_Err_NONE},
        // The 8-bit accessor gives a deep world no pixels.
        {"deep-through-8", true, PF_Err_BAD_CALLBACK_PARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.deep ? " deep" : " 8-bit"));
        setenv("FAKE_AE_FAULT", c.fault, 1);
        AeHost host(FAKE_AE_BUNDLE);
        host.globalSetup();
        host.paramsSetup();
        World in(5, 3, c.deep, 8), out(5, 3, c.deep, 8);
        in.fillPattern(4);
        const CommandResult r = host.render(in, out);
        EXPECT_EQ(r.err, c.err);
        if (c.err == PF_Err_NONE) {
            EXPECT_EQ(out.pixels(), in.pixels());
        }
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
}

TEST(AeHost, InterfaceUpdatesGoOnlyToPluginsThatAskForThem)
{
    void* fake = dlopen(FAKE_AE_BUNDLE "/Contents/Linux-x86-64/FakeEffect.so", RTLD_NOW | RTLD_NOLOAD);
    if (!fake) {
        // Not loaded yet: a first session loads it.
        runSession("");
        fake = dlopen(FAKE_AE_BUNDLE "/Contents/Linux-x86-64/FakeEffect.so", RTLD_NOW | RTLD_NOLOAD);
    }
    ASSERT_NE(fake, nullptr);
    using Count = int (*)(PF_Cmd);
    const auto count = reinterpret_cast<Count>(dlsym(fake, "FakeEffectCommandCount"));
    ASSERT_NE(count, nullptr);
    const struct {
        const char* fault;
        int changed, updates;
    } cases[] = {
        {"", 0, 0},          // nothing supervised, no flag: the change goes unannounced
        {"supervise", 1, 1}, // a supervised parameter brings both
        {"ui-flag", 0, 1},   // PF_OutFlag_SEND_UPDATE_PARAMS_UI alone brings the update
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        setenv("FAKE_AE_FAULT", c.fault, 1);
        AeHost host(FAKE_AE_BUNDLE);
        host.globalSetup();
        host.paramsSetup();
        const int changedBefore = count(PF_Cmd_USER_CHANGED_PARAM);
        const int updatesBefore = count(PF_Cmd_UPDATE_PARAMS_UI);
        host.userChange(1, [](PF_ParamDef& d) { d.u.pd.value = 2; });
        EXPECT_EQ(count(PF_Cmd_USER_CHANGED_PARAM) - changedBefore, c.changed);
        EXPECT_EQ(count(PF_Cmd_UPDATE_PARAMS_UI) - updatesBefore, c.updates);
        host.globalSetdown();
        EXPECT_EQ(host.violationReport(), "");
    }
    dlclose(fake);
}

#if defined(__SANITIZE_ADDRESS__)
// The guard bytes around each record are poisoned: reading a record as larger than the host's
// (which no check after the command could see) and writing past it both stop the run there.
TEST(AeHostDeathTest, ReachingPastAParameterRecordTripsTheSanitizer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runSession("param-overread"), "READ of size 312");
    EXPECT_DEATH(runSession("param-overwrite"), "use-after-poison");
}
#endif

// A record's text slot is the host's after set-up: reading the popup's items through it stops
// the run in every build, so a plug-in that relies on it cannot pass a test.
TEST(AeHostDeathTest, ReadingSetUpTextsFromALaterRecordStopsTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    EXPECT_DEATH(runSession("read-names"), "SEGV on unknown address");
#else
    EXPECT_EXIT(runSession("read-names"), testing::KilledBySignal(SIGSEGV), "");
#endif
}
