#include "plugins/master/MasterConnection.h"

#include "plugins/master/ChannelFolder.h"
#include "plugins/master/MasterChannel.h"

#include "channel/Broker.h"
#include "channel/tests/ScopedEnv.h"
#include "plugins/testsupport/ForkedCopy.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace Pelqa::VRPC;

namespace {

std::string g_program = PELQA_TEST_CHILD;
const MasterConstants kConstants{"PELQA Test", [] { return g_program; }};

// A private channel directory and launch record per test; the child mode is set per case.
class Connection : public testing::Test {
protected:
    void SetUp() override
    {
        std::string t = (fs::temp_directory_path() / "pelqa-connect-XXXXXX").string();
        m_dir = mkdtemp(t.data());
        m_env.push_back(std::make_unique<Pelqa::Testing::ScopedEnv>("PELQA_RPC_DIR", m_dir.string()));
        m_env.push_back(std::make_unique<Pelqa::Testing::ScopedEnv>("PELQA_TEST_RECORD", m_dir.string()));
        m_env.push_back(std::make_unique<Pelqa::Testing::ScopedEnv>("XDG_DATA_HOME", m_dir.string()));
        setChildMode("serve");
        g_program = PELQA_TEST_CHILD;
    }
    // The test child's behaviour for the following launches.
    void setChildMode(const char* mode)
    {
        m_env.push_back(std::make_unique<Pelqa::Testing::ScopedEnv>("PELQA_TEST_CHILD_MODE", mode));
    }
    void TearDown() override
    {
        disconnectChild();
        fs::remove_all(m_dir);
        while (!m_env.empty())
            m_env.pop_back(); // the newest setting first, so that each restores what it found
    }

    int launches() const
    {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(m_dir))
            n += entry.path().filename().string().starts_with("child-");
        return n;
    }

    fs::path m_dir;
    std::vector<std::unique_ptr<Pelqa::Testing::ScopedEnv>> m_env;
};

bool reaped(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH && waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

} // namespace

// A host may set the plug-in down and up again in one process: the teardown stops and reaps the
// child and removes the channel, and the next connect starts a new child on a working channel.
TEST_F(Connection, ConnectsOnceAndAnewAfterATeardown)
{
    const ConnectResult first = connectChild(kConstants);
    ASSERT_TRUE(first.connected()) << first.message;
    EXPECT_TRUE(first.message.empty());
    const pid_t pid = childPid();
    ASSERT_GT(pid, 0);
    ASSERT_NE(getBroker(), nullptr);
    const std::string base = sharedName();

    EXPECT_TRUE(connectChild(kConstants).connected()); // the outcome is kept: no second launch
    EXPECT_EQ(childPid(), pid);

    disconnectChild();
    EXPECT_EQ(getBroker(), nullptr);
    EXPECT_EQ(childPid(), 0);
    EXPECT_TRUE(reaped(pid));
    EXPECT_FALSE(fs::exists(base + "_m2s"));
    EXPECT_FALSE(fs::exists(base + "_s2m"));
    disconnectChild(); // nothing left to tear down

    ASSERT_TRUE(connectChild(kConstants).connected());
    EXPECT_NE(childPid(), 0);
    EXPECT_NE(childPid(), pid);
    EXPECT_NE(getBroker(), nullptr);
    EXPECT_EQ(launches(), 2);
}

// A child that ends at once never answers: the attempt fails without waiting for the handshake's
// 30 seconds, and its outcome stands until a teardown.
TEST_F(Connection, ChildThatEndsFailsAndTheOutcomeIsKept)
{
    setChildMode("exit");
    const auto t0 = std::chrono::steady_clock::now();
    const ConnectResult failed = connectChild(kConstants);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15));
    EXPECT_EQ(failed.outcome, ConnectOutcome::Failed);
    EXPECT_FALSE(failed.message.empty());
    EXPECT_EQ(getBroker(), nullptr);

    setChildMode("serve");
    const ConnectResult again = connectChild(kConstants);
    EXPECT_EQ(again.outcome, ConnectOutcome::Failed);
    EXPECT_EQ(again.message, failed.message);
    EXPECT_EQ(launches(), 1);

    disconnectChild();
    EXPECT_TRUE(connectChild(kConstants).connected());
}

// Failures before the attempt counts leave nothing behind and the next call tries again.
TEST_F(Connection, MissingProgramIsAnErrorThatTheNextCallRetries)
{
    g_program = (m_dir / "GrafelVideoArtisticMain").string();
    const ConnectResult missing = connectChild(kConstants);
    EXPECT_EQ(missing.outcome, ConnectOutcome::Error);
    EXPECT_EQ(missing.message, "Main module '" + g_program + "' not found!");
    EXPECT_EQ(getBroker(), nullptr);

    g_program = PELQA_TEST_CHILD;
    EXPECT_TRUE(connectChild(kConstants).connected());
}

// The slot files reserve their blocks as they are made. Where no channel directory has room for
// them (here a limit on the size of this process's files, which every directory meets alike), the
// connection fails naming each directory tried and why, not only the first one's file, and the
// limit; the host, which handles no SIGXFSZ of its own, is not ended by that signal.
TEST_F(Connection, ChannelDirectoriesWithoutRoomAreEachNamed)
{
    const Pelqa::PluginTest::ForkedRun copy = Pelqa::PluginTest::runInForkedCopy(
        [&] {
            const rlimit small{1 << 20, 1 << 20};
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                return 100;
            const ConnectResult r = connectChild(kConstants);
            int faults = r.outcome == ConnectOutcome::Error ? 0 : 1;
            // Each directory named; the reason once, after the directories it kept out (ours and
            // /tmp at least: the fallbacks of a machine may be unfit for reasons of their own).
            for (const std::string& dir : channelDirectories()) {
                if (r.message.find(dir) == std::string::npos)
                    faults |= 2;
            }
            const std::string noRoom = std::string(" (the channel's files cannot be made: ") + std::strerror(EFBIG) +
                                       ", over this process's file size limit of 1048576 bytes, set by ulimit -f)";
            if (r.message.find("Cannot make the channel's folder in " + m_dir.string() + ", /tmp") != 0 ||
                r.message.find(noRoom) == std::string::npos)
                faults |= 4;
            if (launches() != 0 || getBroker() != nullptr)
                faults |= 8;
            for (const auto& entry : fs::directory_iterator(m_dir)) {
                if (entry.path().filename().string().starts_with("pelqa-"))
                    faults |= 16;
            }
            return faults;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(copy.status, 0) << "1: not an error, 2: a directory unnamed, 4: the reason or limit unnamed, "
                                 "8: something started, 16: a channel folder left";
}

// A copy of the host made by fork() inherits the connection but owns none of it: a broker it kept
// from before refuses to send and cannot end the channel, and the copy connects with a child of
// its own. The original's child and channel are as they were.
TEST_F(Connection, AForkedCopyNeverTouchesTheOriginalsChannel)
{
    ASSERT_TRUE(connectChild(kConstants).connected());
    const pid_t original = childPid();
    const BrokerHolder broker = getBroker();
    const auto ask = [](const BrokerHolder& b) {
        Message reply;
        send_message_sync(b, M2S_DoDialog, 0, nullptr, 0, reply, std::chrono::seconds(5));
        return reply.type;
    };
    ASSERT_EQ(ask(broker), S2M_Ok);

    const Pelqa::PluginTest::ForkedRun copy = Pelqa::PluginTest::runInForkedCopy(
        [&] {
            int faults = 0;
            if (!connectionInherited() || getBroker() != nullptr)
                faults |= 1;
            try {
                ask(broker);
                faults |= 2;
            } catch (const std::runtime_error&) {
            }
            broker->shutdown();
            if (!connectChild(kConstants).connected())
                faults |= 4;
            if (connectionInherited() || childPid() == original || ask(getBroker()) != S2M_Ok)
                faults |= 8;
            disconnectChild();
            return faults;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(copy.status, 0);
    EXPECT_FALSE(connectionInherited());
    EXPECT_EQ(childPid(), original);
    EXPECT_TRUE(childIsRunning());
    EXPECT_EQ(ask(getBroker()), S2M_Ok);
    EXPECT_EQ(launches(), 2);
}
