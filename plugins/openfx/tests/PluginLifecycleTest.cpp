// The plug-in record, the action table, the connection's lifecycle and the change blocks, each
// in its own process (one connection per process is the plug-in's design).

#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "plugins/openfx/tests/PluginFixture.h"
#include "plugins/testsupport/BrokenBundle.h"
#include "plugins/testsupport/ForkedCopy.h"
#include "tools/ofxhost/TestHost.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSvgRenderer>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>

using namespace Pelqa::OfxTestHost;
using namespace Pelqa::OFX::Test;
using Pelqa::PluginTest::ForkedRun;
using Pelqa::PluginTest::runInForkedCopy;
using Pelqa::VRPC::M2S_DoDialog;
using Pelqa::VRPC::M2S_Handshake;
using Pelqa::VRPC::M2S_ParamChanged;

namespace {

std::string messagesOf(Host& host)
{
    std::string all;
    for (const PluginMessage& m : host.log().messages())
        all += m.type + ": " + m.text + "\n";
    return all;
}

// Ids of the recorded M2S_ParamChanged requests.
std::vector<int32_t> changedIds(const fs::path& record)
{
    std::vector<int32_t> ids;
    for (const auto& payload : recorded(record, M2S_ParamChanged)) {
        int32_t head[3];
        EXPECT_GE(payload.size(), sizeof(head));
        std::memcpy(head, payload.data(), sizeof(head));
        EXPECT_EQ(head[1], 0);
        EXPECT_EQ(head[2], 0);
        ids.push_back(head[0]);
    }
    return ids;
}

} // namespace

TEST(PluginRecord, FieldsAndEntryPoints)
{
    Host host;
    Bundle bundle(host, builtBundlePath());
    auto count = reinterpret_cast<int (*)()>(bundle.symbol("OfxGetNumberOfPlugins"));
    auto get = reinterpret_cast<OfxPlugin* (*)(int)>(bundle.symbol("OfxGetPlugin"));
    ASSERT_TRUE(count && get);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(get(1), nullptr);
    const OfxPlugin* p = get(0);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->pluginApi, "OfxImageEffectPluginAPI");
    EXPECT_EQ(p->apiVersion, 1);
    EXPECT_STREQ(p->pluginIdentifier, "com.pelqa.grafelvideoartistic");
    EXPECT_EQ(p->pluginVersionMajor, 1u);
    EXPECT_EQ(p->pluginVersionMinor, 600u);
    EXPECT_TRUE(p->setHost && p->mainEntry);
    // Nothing but the two entry points is visible to a host.
    EXPECT_EQ(bundle.symbol("_ZN5Pelqa4VRPC10sharedNameB5cxx11Ev"), nullptr);
    EXPECT_EQ(bundle.symbol("_ZN5Pelqa4VRPC10sharedNameEv"), nullptr);
}

// Hosts show the effect with the PNG or SVG icon in Contents/Resources named after the identifier
// the plug-in record gives.
TEST(PluginRecord, IconsAreNamedAfterTheIdentifier)
{
    Host host;
    Bundle bundle(host, builtBundlePath());
    auto get = reinterpret_cast<OfxPlugin* (*)(int)>(bundle.symbol("OfxGetPlugin"));
    ASSERT_TRUE(get && get(0));
    const fs::path icon = fs::path(builtBundlePath()) / "Contents/Resources" / get(0)->pluginIdentifier;
    const QImage png(QString::fromStdString(icon.string() + ".png"));
    EXPECT_FALSE(png.isNull()) << icon << ".png";
    EXPECT_EQ(png.width(), png.height());
    EXPECT_GE(png.width(), 64);
    QSvgRenderer svg(QString::fromStdString(icon.string() + ".svg"));
    EXPECT_TRUE(svg.isValid()) << icon << ".svg";
    EXPECT_EQ(svg.viewBox().width(), svg.viewBox().height());
}

TEST(PluginActions, UnknownActionGivesReplyDefault)
{
    Host host;
    Bundle bundle(host, builtBundlePath());
    EXPECT_EQ(bundle.plugin(0).callAction("OfxActionPurgeCaches", nullptr, nullptr, nullptr), kOfxStatReplyDefault);
    EXPECT_EQ(bundle.plugin(0).callAction("OfxNoSuchAction", nullptr, nullptr, nullptr), kOfxStatReplyDefault);
}

TEST(PluginActions, DescribeWithoutMessageSuiteFails)
{
    StubEnvironment env;
    TempDir dir;
    HostOptions options;
    options.withheldSuites = {"OfxMessageSuite"};
    Host host(options);
    Bundle bundle(host, makeBundle(dir.path(), stubChildPath()));
    Plugin& plugin = bundle.plugin(0);
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    EXPECT_EQ(plugin.describe(), kOfxStatErrMissingHostFeature);
}

TEST(PluginLoad, MissingChildIsReportedAndALaterLoadRetries)
{
    StubEnvironment env;
    Host host;
    const std::string path = makeBundle(env.dir.path(), "");
    Bundle bundle(host, path);
    Plugin& plugin = bundle.plugin(0);
    EXPECT_EQ(plugin.load(), kOfxStatErrUnknown);
    EXPECT_NE(messagesOf(host).find("Contents/Resources/GrafelVideoArtisticMain' not found!"),
              std::string::npos)
        << messagesOf(host);
    EXPECT_TRUE(launches(env.record).empty());

    installChild(path, stubChildPath());
    EXPECT_EQ(plugin.load(), kOfxStatOK);
    EXPECT_EQ(launches(env.record).size(), 1u);
    EXPECT_EQ(host.log().violationCount(), 0u) << host.log().violationReport();
}

TEST(PluginLoad, ChildIsFoundBesideTheModuleNotTheCurrentDirectory)
{
    StubEnvironment env;
    makeBundle(env.dir.path(), stubChildPath());
    ASSERT_EQ(chdir(env.dir.path().c_str()), 0);
    Host host;
    // Loaded by a relative path, then the current directory moves away.
    Bundle bundle(host, "GrafelVideoArtistic.ofx.bundle");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(bundle.plugin(0).load(), kOfxStatOK) << messagesOf(host);
    EXPECT_EQ(launches(env.record).size(), 1u);
}

TEST(PluginLoad, AChildWithoutDisplayPlatformIsReportedAsSuch)
{
    StubEnvironment env("no-display");
    Host host;
    Bundle bundle(host, makeBundle(env.dir.path(), stubChildPath()));
    EXPECT_EQ(bundle.plugin(0).load(), kOfxStatFailed);
    EXPECT_NE(messagesOf(host).find("could not start its display platform"), std::string::npos)
        << messagesOf(host);
}

// A library of the bundle that the loader finds but cannot use (status 127 for an empty one,
// SIGBUS for one cut short inside what it maps) is named to the host's user, with what is wrong.
TEST(PluginLoad, ADamagedLibraryIsNamed)
{
    const struct {
        const char* what;
        double keep; // of the library's bytes
    } cases[] = {{"empty", 0.0}, {"cut short", 1.0 / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StubEnvironment env;
        Host host;
        const std::string path = makeBundle(env.dir.path(), stubChildPath());
        const fs::path libraries = fs::path(path) / "Contents/Libraries";
        Pelqa::PluginTest::bundleLibrariesOf(stubChildPath(), libraries);
        const fs::path damaged = libraries / "libstdc++.so.6";
        std::vector<unsigned char> bytes = Pelqa::PluginTest::readBytes(damaged);
        bytes.resize(size_t(double(bytes.size()) * c.keep));
        fs::remove(damaged);
        Pelqa::PluginTest::writeExecutable(damaged, bytes);
        Bundle bundle(host, path);
        EXPECT_EQ(bundle.plugin(0).load(), kOfxStatFailed);
        EXPECT_NE(messagesOf(host).find("drawing program cannot start: libstdc++.so.6 in " + libraries.string() +
                                        " is damaged (file too short): install the plug-in again"),
                  std::string::npos)
            << messagesOf(host);
        EXPECT_TRUE(launches(env.record).empty());
    }
}

TEST(PluginLoad, WrongHandshakeFailsForGoodWithoutRelaunch)
{
    StubEnvironment env("bad-handshake");
    Host host;
    Bundle bundle(host, makeBundle(env.dir.path(), stubChildPath()));
    Plugin& plugin = bundle.plugin(0);
    EXPECT_EQ(plugin.load(), kOfxStatFailed);
    const std::vector<int> pids = launches(env.record);
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_TRUE(processGone(pids[0])); // stopped and reaped
    EXPECT_EQ(plugin.load(), kOfxStatFailed);
    EXPECT_EQ(launches(env.record).size(), 1u);
}

TEST(PluginLoad, NothingRemainsAfterTheHostProcessExits)
{
    StubEnvironment env;
    const std::string bundlePath = makeBundle(env.dir.path(), stubChildPath());
    const pid_t hostPid = fork();
    ASSERT_GE(hostPid, 0);
    if (hostPid == 0) {
        int code = 1;
        {
            Host host;
            Bundle bundle(host, bundlePath);
            if (bundle.plugin(0).load() == kOfxStatOK)
                code = 0;
        }
        // A normal exit: the plug-in's clean-up runs from the exit handlers.
        std::exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(hostPid, &status, 0), hostPid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::vector<int> pids = launches(env.record);
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_TRUE(processGone(pids[0]));
    // Nothing of the channel: no slot file, no base-name file, no folder.
    for (const auto& e : fs::directory_iterator(env.dir.path()))
        EXPECT_NE(e.path().filename().string().rfind("pelqa-", 0), 0u) << e.path();
}

// The channel directory may be unusable, or another user's to tamper with: the plug-in passes it
// over for the system's own temporary directory and loads all the same.
TEST(PluginLoad, AnUnfitChannelDirectoryDoesNotStopLoading)
{
    TempDir scratch;
    const fs::path planted = scratch.path() / "planted";
    fs::create_directory(planted);
    fs::permissions(planted, fs::perms::all, fs::perm_options::replace);
    // Another user's, writable by all: they could move our folder away. Only root can make it so.
    const bool otherUser = ::geteuid() == 0 && ::chown(planted.c_str(), 65534, 65534) == 0;
    for (const std::string& dir : {std::string("/proc"), (scratch.path() / "missing").string(), planted.string()}) {
        SCOPED_TRACE(dir);
        const ForkedRun load = runInForkedCopy(
            [&] {
                StubEnvironment env;
                env.set("PELQA_RPC_DIR", dir);
                Session session(makeBundle(env.dir.path(), stubChildPath()));
                Image source(8, 4, PixelDepth::Byte, Components::RGBA);
                Image output(8, 4, PixelDepth::Byte, Components::RGBA);
                return session.instance->render(source, output) == kOfxStatOK ? 0 : 1;
            },
            std::chrono::seconds(60));
        EXPECT_EQ(load.status, 0);
    }
    // Nothing of ours was left in the planted directory.
    EXPECT_TRUE(fs::is_empty(planted)) << (otherUser ? "another user's" : "a world-writable") << " directory";
}

TEST(PluginLoad, UnloadingTheModuleStopsTheChildFirst)
{
    // A host that unloads the module must not leave our receiver thread running in unmapped
    // code: the connection ends when the module goes.
    StubEnvironment env;
    HostOptions options;
    options.closeLibraries = true;
    {
        Host host(options);
        Bundle bundle(host, makeBundle(env.dir.path(), stubChildPath()));
        ASSERT_EQ(bundle.plugin(0).load(), kOfxStatOK);
        ASSERT_EQ(bundle.plugin(0).unload(), kOfxStatOK);
    }
    const std::vector<int> pids = launches(env.record);
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_TRUE(processGone(pids[0]));
    for (const auto& e : fs::directory_iterator(env.dir.path()))
        EXPECT_NE(e.path().filename().string().rfind("pelqa-", 0), 0u) << e.path();
}

TEST(PluginRender, ChildKilledDuringARequestFailsWithinSeconds)
{
    StubEnvironment env("die-on-render");
    Session session(makeBundle(env.dir.path(), stubChildPath()));
    Image source(8, 4, PixelDepth::Byte, Components::RGBA);
    source.fill(0.2f, 0.4f, 0.6f, 1.0f);
    Image output(8, 4, PixelDepth::Byte, Components::RGBA);
    const std::vector<uint8_t> before = output.storage();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(session.instance->render(source, output), kOfxStatFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));
    EXPECT_EQ(output.storage(), before);
    EXPECT_NE(messagesOf(session.host).find("drawing process has stopped"), std::string::npos)
        << messagesOf(session.host);
    // Later requests fail at once instead of waiting.
    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(session.instance->render(source, output), kOfxStatFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::seconds(1));
}

// A host that forks (a helper, a preview, a render sub-process) gives the copy the plug-in with its
// connection, but neither the connection's threads nor its child. Whatever the copy does, it does
// with a drawing process of its own, and the original draws on with its child.
enum class InCopy { Exit, Render, Change, Unload };

struct ForkCase {
    const char* name;
    InCopy action;
    bool copyStartsAChild;
};

class PluginFork : public testing::TestWithParam<ForkCase> {};

TEST_P(PluginFork, TheCopyWorksOnItsOwnAndTheOriginalDrawsOn)
{
    StubEnvironment env;
    Session session(makeBundle(env.dir.path(), stubChildPath()));
    Image source(8, 4, PixelDepth::Byte, Components::RGBA);
    Image output(8, 4, PixelDepth::Byte, Components::RGBA);
    ASSERT_EQ(session.instance->render(source, output), kOfxStatOK);
    const int original = launches(env.record).at(0);

    const ForkedRun copy = runInForkedCopy(
        [&] {
            switch (GetParam().action) {
            case InCopy::Exit: return 0;
            case InCopy::Render: return session.instance->render(source, output) == kOfxStatOK ? 0 : 1;
            case InCopy::Change: return session.instance->edit("P_1", "Soft") == kOfxStatOK ? 0 : 1;
            case InCopy::Unload: return session.plugin.unload() == kOfxStatOK ? 0 : 1;
            }
            return 2;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(copy.status, 0);
    EXPECT_LT(copy.took, std::chrono::seconds(10));

    EXPECT_EQ(::kill(original, 0), 0) << "the original's child was stopped";
    EXPECT_EQ(session.instance->render(source, output), kOfxStatOK) << messagesOf(session.host);
    EXPECT_EQ(session.instance->edit("P_1", "Hard"), kOfxStatOK) << messagesOf(session.host);
    const std::vector<int> pids = launches(env.record);
    EXPECT_EQ(pids.size(), GetParam().copyStartsAChild ? 2u : 1u);
    for (int pid : pids) {
        if (pid != original) {
            EXPECT_TRUE(processGone(pid)) << "the copy's child outlived the copy";
        }
    }
    EXPECT_EQ(session.host.log().violationCount(), 0u) << session.host.log().violationReport();
}

INSTANTIATE_TEST_SUITE_P(Table, PluginFork,
                         testing::Values(ForkCase{"Exit", InCopy::Exit, false},
                                         ForkCase{"Render", InCopy::Render, true},
                                         ForkCase{"Change", InCopy::Change, true},
                                         ForkCase{"Unload", InCopy::Unload, false}),
                         [](const testing::TestParamInfo<ForkCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

// A session whose child was stopped (SIGSTOP): it never answers and never exits, so only the
// requests' own deadlines and the host's abort end the waits of the host's threads. The child
// goes on once the session's test is over.
namespace {
struct StoppedChildSession {
    // variable: the deadline, in seconds, set to 1 for this session.
    explicit StoppedChildSession(const char* variable)
    {
        env.set(variable, "1");
        session.emplace(makeBundle(env.dir.path(), stubChildPath()));
        const std::vector<int> pids = launches(env.record);
        EXPECT_EQ(pids.size(), 1u);
        if (!pids.empty() && ::kill(pids[0], SIGSTOP) == 0)
            child = pids[0];
    }
    ~StoppedChildSession()
    {
        if (child > 0)
            ::kill(child, SIGCONT);
    }
    Instance& instance() { return *session->instance; }

    StubEnvironment env;
    std::optional<Session> session;
    int child = 0;
    Image source{8, 4, PixelDepth::Byte, Components::RGBA};
    Image output{8, 4, PixelDepth::Byte, Components::RGBA};
};
} // namespace

TEST(PluginHang, StoppedChildFailsRendersOnAbortAndChangesAtTheirDeadline)
{
    StoppedChildSession s("PELQA_PARAM_TIMEOUT_S");
    ASSERT_GT(s.child, 0);
    const std::vector<uint8_t> before = s.output.storage();
    const auto t0 = std::chrono::steady_clock::now();
    s.instance().effect().abortCheck = [&] {
        return std::chrono::steady_clock::now() - t0 > std::chrono::milliseconds(300);
    };
    EXPECT_EQ(s.instance().render(s.source, s.output), kOfxStatFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_EQ(s.output.storage(), before);

    const auto t1 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.instance().edit("P_1", "Soft"), kOfxStatFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - t1, std::chrono::seconds(4));
    EXPECT_NE(messagesOf(s.session->host).find("did not answer"), std::string::npos)
        << messagesOf(s.session->host);
}

// A render that the host does not abort ends at its own deadline, and the user is told that the
// frame took too long, with the limit and what sets it.
TEST(PluginHang, RenderPastItsDeadlineSaysSo)
{
    StoppedChildSession s("PELQA_RENDER_TIMEOUT_S");
    ASSERT_GT(s.child, 0);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(s.instance().render(s.source, s.output), kOfxStatFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
    EXPECT_NE(messagesOf(s.session->host).find(
                  "Drawing the frame took longer than its limit of 1 s (set by PELQA_RENDER_TIMEOUT_S)"),
              std::string::npos)
        << messagesOf(s.session->host);
}

TEST(PluginChanges, BlocksForwardOneIdOrMinusOne)
{
    StubEnvironment env;
    Session session(makeBundle(env.dir.path(), stubChildPath()));
    Instance& inst = *session.instance;

    // One edit of the supervised preset chooser: its id.
    ASSERT_EQ(inst.edit("P_1", "Soft"), kOfxStatOK);
    EXPECT_EQ(changedIds(env.record), std::vector<int32_t>{1});

    // Two edits in one block: -1.
    ASSERT_EQ(inst.beginChanges(), kOfxStatOK);
    ASSERT_EQ(inst.userEditText("P_1", "Hard"), kOfxStatOK);
    ASSERT_EQ(inst.userEditText("P_2", "20"), kOfxStatOK);
    EXPECT_EQ(changedIds(env.record).size(), 1u); // nothing before the block ends
    ASSERT_EQ(inst.endChanges(), kOfxStatOK);
    EXPECT_EQ(changedIds(env.record), (std::vector<int32_t>{1, -1}));

    // One edit of a parameter the child does not supervise: nothing.
    ASSERT_EQ(inst.edit("P_2", "30"), kOfxStatOK);
    EXPECT_EQ(changedIds(env.record).size(), 2u);

    // An edit that the host reports outside a block goes at once.
    ASSERT_EQ(inst.userEditText("P_1", "Custom"), kOfxStatOK);
    EXPECT_EQ(changedIds(env.record), (std::vector<int32_t>{1, -1, 1}));

    // The values text of a change request holds the current values.
    const auto last = recorded(env.record, M2S_ParamChanged).back();
    const std::string values(last.begin() + 12, last.end());
    const auto tree = Pelqa::VRPC::deserialize(values);
    std::map<int, std::string> byId;
    for (const auto& [key, node] : tree)
        byId[node.get<int>("id")] = node.get<std::string>("value");
    EXPECT_EQ(byId, (std::map<int, std::string>{{1, "1"}, {2, "30"}}));

    // "about" asks the child for its About box.
    EXPECT_TRUE(recorded(env.record, M2S_DoDialog).empty());
    ASSERT_EQ(inst.pressButton("about"), kOfxStatOK);
    EXPECT_EQ(recorded(env.record, M2S_DoDialog).size(), 1u);
    EXPECT_EQ(session.host.log().violationCount(), 0u) << session.host.log().violationReport();
}

TEST(PluginChanges, ChildAnswerIsAppliedInOneEditBlock)
{
    StubEnvironment env;
    const fs::path changes = env.dir.path() / "changes.txt";
    std::ofstream(changes) << "param\n{\n    id 2\n    value 55\n    force true\n}\n"
                              "param\n{\n    id 1\n    value 9\n    force true\n}\n"
                              "param\n{\n    id 77\n    value 1\n}\n";
    env.set("PELQA_STUB_CHANGES", changes.string());
    Session session(makeBundle(env.dir.path(), stubChildPath()));
    Instance& inst = *session.instance;
    ASSERT_EQ(inst.edit("P_1", "Hard"), kOfxStatOK);
    EXPECT_DOUBLE_EQ(inst.param("P_2").value().numbers.at(0), 55.0);
    // Choice 9 does not exist: the user's choice stands.
    EXPECT_EQ(inst.param("P_1").value().numbers.at(0), 2.0);
    EXPECT_EQ(session.host.log().violationCount(), 0u) << session.host.log().violationReport();
}
