// A child started where the environment names a display that does not answer (a dead X server
// behind an ssh session, a Wayland socket without a compositor) must still serve the channel.

#include "child/DisplayPlatform.h"
#include "child/tests/TestMaster.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace Pelqa::Child::Testing {
namespace {

namespace V = Pelqa::VRPC;

// An X display number nobody listens on: no socket in /tmp/.X11-unix.
std::string deadDisplay()
{
    for (int n = 987;; ++n) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return ":" + std::to_string(n);
    }
}

TEST(DisplayProbe, OnlyADisplayThatAnswersCounts)
{
    EXPECT_FALSE(x11DisplayReachable(nullptr));
    EXPECT_FALSE(x11DisplayReachable(""));
    EXPECT_FALSE(x11DisplayReachable(deadDisplay().c_str()));
    EXPECT_FALSE(x11DisplayReachable("not a display"));

    const std::string dir = makeTempDir();
    EXPECT_FALSE(waylandDisplayReachable("wayland-0", dir.c_str()));
    EXPECT_FALSE(waylandDisplayReachable("wayland-0", nullptr));
    // A compositor's socket: anything that accepts a connection there.
    const std::string socketPath = dir + "/wayland-9";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    EXPECT_TRUE(waylandDisplayReachable("wayland-9", dir.c_str()));
    EXPECT_TRUE(waylandDisplayReachable(socketPath.c_str(), nullptr));
    ::close(fd);
    std::filesystem::remove_all(dir);

    // The user's own choice of platform is left alone.
    EXPECT_FALSE(needsOffscreenPlatform("xcb", false, false));
    EXPECT_TRUE(needsOffscreenPlatform(nullptr, false, false));
    EXPECT_TRUE(needsOffscreenPlatform("", false, false));
    EXPECT_FALSE(needsOffscreenPlatform(nullptr, true, false));
    EXPECT_FALSE(needsOffscreenPlatform(nullptr, false, true));
}

TEST(DisplayProbe, ChildWithAStaleDisplayDrawsOffscreen)
{
    TestMaster master;
    master.spawn(PELQA_TEST_CHILD, {"DISPLAY=" + deadDisplay(), "WAYLAND_DISPLAY=wayland-stale",
                                    "XDG_RUNTIME_DIR=" + master.dir()});
    ASSERT_EQ(master.handshake().type, V::S2M_Started);
    const Bytes request = renderPayload(4, 2, "values");
    const V::Message reply = master.request(V::M2S_Render, request);
    ASSERT_EQ(reply.type, V::S2M_Rendered);
    EXPECT_EQ(replyStatus(reply), 0);
    EXPECT_NE(master.traceLog().find("no display answers"), std::string::npos) << master.traceLog();
    master.post(V::M2S_Quit);
    EXPECT_EQ(master.waitExit(10s), 0);
}

} // namespace
} // namespace Pelqa::Child::Testing
