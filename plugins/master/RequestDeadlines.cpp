#include "plugins/master/RequestDeadlines.h"

#include "channel/PumpHeader.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace Pelqa::VRPC {

namespace {

constexpr const char* kRenderTimeoutVariable = "PELQA_RENDER_TIMEOUT_S";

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
    if (const auto fixed = secondsFromEnv(kRenderTimeoutVariable))
        return *fixed;
    constexpr int64_t base = 60'000;
    constexpr int64_t perLargestFrame = 240'000;
    const double share = double(std::clamp<int64_t>(payloadBytes, 0, MAX_PAYLOAD)) / double(MAX_PAYLOAD);
    return std::chrono::milliseconds(base + int64_t(share * double(perLargestFrame)));
}

RenderWait::RenderWait(int64_t payloadBytes)
    : deadline_(renderDeadline(payloadBytes)),
      setByUser_(secondsFromEnv(kRenderTimeoutVariable).has_value()),
      start_(std::chrono::steady_clock::now())
{
}

bool RenderWait::ranOut() const
{
    return deadline_.count() > 0 && std::chrono::steady_clock::now() - start_ >= deadline_;
}

std::string RenderWait::ranOutMessage() const
{
    // Whole seconds, rounded down: the frame took at least that long.
    const std::string limit =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(deadline_).count()) + " s";
    const std::string source = setByUser_
                                   ? std::string("set by ") + kRenderTimeoutVariable
                                   : std::string("for its size; ") + kRenderTimeoutVariable + " sets another";
    return "Drawing the frame took longer than its limit of " + limit + " (" + source + ")";
}

} // namespace Pelqa::VRPC
