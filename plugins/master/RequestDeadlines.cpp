#include "plugins/master/RequestDeadlines.h"

#include "channel/PumpHeader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace Pelqa::VRPC {

namespace {

// Whole seconds from the environment, up to a week; nothing for an unset or malformed value.
std::optional<std::chrono::seconds> secondsFromEnv(const char* name)
{
    const char* text = std::getenv(name);
    if (!text)
        return std::nullopt;
    int64_t seconds = -1;
    const char* end = text + std::strlen(text);
    const auto [p, ec] = std::from_chars(text, end, seconds);
    if (ec != std::errc() || p != end || seconds < 0 || seconds > 7 * 24 * 3600)
        return std::nullopt;
    return std::chrono::seconds(seconds);
}

} // namespace

std::chrono::milliseconds paramRequestDeadline()
{
    return secondsFromEnv("PELQA_PARAM_TIMEOUT_S").value_or(std::chrono::seconds(30));
}

std::chrono::milliseconds renderDeadline(int64_t payloadBytes)
{
    if (const auto fixed = secondsFromEnv("PELQA_RENDER_TIMEOUT_S"))
        return *fixed;
    constexpr int64_t base = 60'000;
    constexpr int64_t perLargestFrame = 240'000;
    const double share = double(std::clamp<int64_t>(payloadBytes, 0, MAX_PAYLOAD)) / double(MAX_PAYLOAD);
    return std::chrono::milliseconds(base + int64_t(share * double(perLargestFrame)));
}

} // namespace Pelqa::VRPC
