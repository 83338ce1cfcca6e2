#include "child/DisplayPlatform.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Pelqa::Child {

namespace {

bool isSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

// A server that accepts the connection but never answers, or a remote host that drops packets,
// must not hold up the start for long: past this the display counts as unusable.
constexpr auto kX11ProbeLimit = std::chrono::seconds(3);

bool connectsTo(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

void abortedAtPlatformStart(int)
{
    static const char line[] = "[VMain] the display platform could not start\n";
    (void)!::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(kExitNoPlatform);
}

struct sigaction g_previousAbort {};

} // namespace

bool x11DisplayReachable(const char* display)
{
    if (!isSet(display))
        return false;
    // xcb reads the display name, authority and transport exactly as Qt's own platform will.
    // The probe runs on its own thread so that a connection stuck in the network cannot hold
    // the child; a thread still stuck at the limit is left to finish on its own.
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = result->get_future();
    std::thread([name = std::string(display), result] {
        xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
        const bool ok = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        result->set_value(ok);
    }).detach();
    return answer.wait_for(kX11ProbeLimit) == std::future_status::ready && answer.get();
}

bool waylandDisplayReachable(const char* wayland, const char* runtimeDir)
{
    if (!isSet(wayland))
        return false;
    if (wayland[0] == '/')
        return connectsTo(wayland);
    return isSet(runtimeDir) && connectsTo(std::string(runtimeDir) + "/" + wayland);
}

bool needsOffscreenPlatform(const char* qpaPlatform, bool x11Reachable, bool waylandReachable)
{
    return !isSet(qpaPlatform) && !x11Reachable && !waylandReachable;
}

std::string chooseQtPlatform()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    ::setenv("QT_XCB_GL_INTEGRATION", "none", 0);
    if (isSet(std::getenv("QT_QPA_PLATFORM")))
        return {};
    const bool x11 = x11DisplayReachable(display);
    const bool way = !x11 && waylandDisplayReachable(wayland, std::getenv("XDG_RUNTIME_DIR"));
    if (!needsOffscreenPlatform(nullptr, x11, way))
        return {};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!isSet(display) && !isSet(wayland))
        return {};
    return std::string("no display answers (DISPLAY=\"") + (display ? display : "") +
           "\", WAYLAND_DISPLAY=\"" + (wayland ? wayland : "") + "\"): drawing offscreen";
}

PlatformStartGuard::PlatformStartGuard()
{
    struct sigaction action {};
    action.sa_handler = &abortedAtPlatformStart;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGABRT, &action, &g_previousAbort);
}

PlatformStartGuard::~PlatformStartGuard()
{
    ::sigaction(SIGABRT, &g_previousAbort, nullptr);
}

} // namespace Pelqa::Child
