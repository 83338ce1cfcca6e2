// What the host shows its user when a command fails: return_msg, within its 256 bytes.

#include "plugins/aftereffects/AEPlugin.h"

#include "channel/RpcLog.h"
#include "plugins/aftereffects/AeIdentity.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Pelqa::AE {

std::string fitMessage(std::string_view text, size_t limit)
{
    std::string out(text);
    if (out.size() <= limit)
        return out;
    // A message names a folder by its whole path, which may take most of the room: the path's
    // start gives way first, so that its last folders, the file names and the advice after it
    // stay readable.
    constexpr std::string_view kAround = " '\"";
    size_t pathStart = std::string::npos, pathLength = 0;
    for (size_t at = out.find('/'); at != std::string::npos; at = out.find('/', at + 1)) {
        if (at > 0 && kAround.find(out[at - 1]) == std::string_view::npos)
            continue;
        const size_t end = std::min(out.find_first_of(kAround, at), out.size());
        if (end - at > pathLength) {
            pathStart = at;
            pathLength = end - at;
        }
    }
    constexpr std::string_view kElided = "...";
    if (pathStart != std::string::npos && pathLength > kElided.size()) {
        const size_t excess = out.size() - limit;
        // Cut from the path's start, up to a folder boundary ('/' is never inside a UTF-8
        // character), leaving "..." and at least the path's last folder.
        size_t cut = std::min(pathLength - 1, excess + kElided.size());
        const size_t slash = out.find('/', pathStart + cut);
        const size_t lastSlash = out.rfind('/', pathStart + pathLength - 1);
        cut = (slash != std::string::npos && slash <= lastSlash ? slash : lastSlash) - pathStart;
        if (cut > kElided.size())
            out.replace(pathStart, cut, kElided);
    }
    if (out.size() > limit) {
        size_t n = limit;
        // Never leave half a UTF-8 character at the end.
        while (n > 0 && (uint8_t(out[n]) & 0xC0) == 0x80)
            --n;
        out.resize(n);
    }
    return out;
}

void setErrorMessage(PF_OutData* out, std::string_view text)
{
    const std::string fitted = fitMessage(text, size_t(PF_MAX_EFFECT_MSG_LEN));
    std::memcpy(out->return_msg, fitted.data(), fitted.size());
    out->return_msg[fitted.size()] = '\0';
    out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
}

PF_Err failCommand(AEPlugin& plugin, std::string_view why)
{
    VRPC::rpcLog("%s: %.*s\n", kAppName, int(why.size()), why.data());
    setErrorMessage(plugin.out_data, why);
    return PF_Interrupt_CANCEL;
}

} // namespace Pelqa::AE
