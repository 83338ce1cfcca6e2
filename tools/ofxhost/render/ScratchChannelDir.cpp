#include "tools/ofxhost/render/ScratchChannelDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Pelqa::OfxTestHost {

namespace {

// Plain storage: read from an exit handler and from the watchdog, written once before either.
char g_dir[4096] = {0};

void removeAtExit()
{
    ScratchChannelDir::removeNow();
}

} // namespace

void ScratchChannelDir::install()
{
    if (std::getenv("PELQA_RPC_DIR") || g_dir[0])
        return;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "ofx-render-XXXXXX").string();
    if (ec || pattern.size() >= sizeof g_dir || !::mkdtemp(pattern.data()))
        return; // the plug-in then uses the usual temporary directory
    pattern.copy(g_dir, pattern.size());
    ::setenv("PELQA_RPC_DIR", g_dir, 1);
    std::atexit(removeAtExit);
}

void ScratchChannelDir::removeNow()
{
    if (!g_dir[0])
        return;
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
}

} // namespace Pelqa::OfxTestHost
