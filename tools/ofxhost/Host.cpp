/*
 * Keeps the single live test host in a process-wide atomic pointer, so suite entry points, which
 * receive no host handle, can still reach it. It also fills in the host property set and the
 * OfxHost record that plug-ins are given. The constructor claims the slot with a compare-and-swap
 * and the destructor clears it, so a second host can only be built once the first is gone. Suite
 * requests go through fetchSuiteEntry into Host::fetchSuite, which records every name/version pair
 * before deciding whether to answer. The fetched list and the allocation set share one mutex.
 */
#include "tools/ofxhost/Host.h"

#include "tools/ofxhost/RenderContext.h"
#include "tools/ofxhost/Suites.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace Pelqa::OfxTestHost {

namespace {

// Null whenever no host is alive; only a successful constructor sets it and the destructor clears
// it.
std::atomic<Host*> g_host{nullptr};
// Per-thread, so renders running on different threads each see their own context through
// RenderContext::current.
thread_local RenderContext* t_render = nullptr;

// The function pointer placed in OfxHost. With no live host it answers null without logging, since
// there is no log to write to.
const void* fetchSuiteEntry(OfxPropertySetHandle hostHandle, const char* name, int version)
{
    Host* host = Host::currentOrNull();
    if (!host)
        return nullptr;
    // A mismatched host handle is logged, but the lookup still goes on, so the plug-in gets the
    // suite anyway.
    if (hostHandle != host->props().handle())
        host->log().violation("fetchSuite: the host handle is not the one given to setHost");
    if (!name) {
        host->log().violation("fetchSuite: null suite name");
        return nullptr;
    }
    return host->fetchSuite(name, version);
}

} // namespace

RenderContext* RenderContext::current()
{
    return t_render;
}

void RenderContext::setCurrent(RenderContext* context)
{
    t_render = context;
}

Host::Host(HostOptions options) : options_(std::move(options)), props_(SetKind::Host, log_)
{
    // compare_exchange_strong stores this only when the slot holds null. Otherwise expected
    // receives the existing host and the constructor throws before any property is set.
    Host* expected = nullptr;
    if (!g_host.compare_exchange_strong(expected, this))
        throw std::logic_error("only one OpenFX test host may exist at a time");
    log_.setEcho(options_.echo);
    props_.setString("OfxPropType", 0, "OfxTypeImageEffectHost");
    props_.setString("OfxPropName", 0, options_.name);
    props_.setString("OfxPropLabel", 0, options_.label);
    props_.setInts("OfxPropVersion", {1, 0, 0});
    props_.setString("OfxPropVersionLabel", 0, "1.0");
    props_.setInts("OfxPropAPIVersion", {1, 4});
    props_.setInt("OfxImageEffectPropSupportsTiles", 0, 1);
    props_.setStrings("OfxImageEffectPropSupportedComponents", {"OfxImageComponentRGBA", "OfxImageComponentRGB"});
    props_.setStrings("OfxImageEffectPropSupportedContexts",
                      {"OfxImageEffectContextFilter", "OfxImageEffectContextGeneral"});
    props_.setStrings("OfxImageEffectPropSupportedPixelDepths",
                      {"OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthFloat"});
    props_.setInt("OfxImageEffectInstancePropSequentialRender", 0, 2);
    props_.setInt("OfxParamHostPropMaxParameters", 0, -1);
    ofxHost_.host = props_.handle();
    ofxHost_.fetchSuite = &fetchSuiteEntry;
}

Host::~Host()
{
    // Clears the slot unconditionally; a destructor only runs after a constructor succeeded, and
    // that constructor stored this host.
    g_host.store(nullptr);
}

Host& Host::current()
{
    Host* host = g_host.load();
    if (!host)
        throw std::logic_error("no OpenFX test host exists");
    return *host;
}

Host* Host::currentOrNull()
{
    return g_host.load();
}

const void* Host::fetchSuite(const char* name, int version)
{
    {
        std::lock_guard lock(mutex_);
        // Requests are keyed as name/version. For example, OfxParameterSuite asked for at version
        // 2 is recorded as "OfxParameterSuite/2", even though only version 1 is ever answered.
        const std::string key = std::string(name) + "/" + std::to_string(version);
        bool seen = false;
        // A linear scan keeps fetched_ in first-request order with no duplicates.
        for (const std::string& f : fetched_)
            seen = seen || f == key;
        if (!seen)
            fetched_.push_back(key);
    }
    // Any version other than 1, or a name listed in withheldSuites, gets null after being
    // recorded, so fetchedSuites still shows the attempt.
    if (version != 1 || options_.withheldSuites.count(name))
        return nullptr;
    const std::string n = name;
    if (n == "OfxPropertySuite")
        return propertySuite();
    if (n == "OfxImageEffectSuite")
        return imageEffectSuite();
    if (n == "OfxParameterSuite")
        return parameterSuite();
    if (n == "OfxMessageSuite")
        return messageSuite();
    if (n == "OfxMemorySuite")
        return memorySuite();
    if (n == "OfxMultiThreadSuite")
        return multiThreadSuite();
    if (n == "OfxInteractSuite")
        return interactSuite();
    // Unknown suite names also get null.
    return nullptr;
}

std::vector<std::string> Host::fetchedSuites() const
{
    std::lock_guard lock(mutex_);
    return fetched_;
}

// The size is ignored and only the address is kept, so liveAllocations counts blocks, not bytes.
void Host::trackAllocation(void* block, size_t)
{
    std::lock_guard lock(mutex_);
    allocations_.insert(block);
}

// False for a block that was never tracked or was already released.
bool Host::releaseAllocation(void* block)
{
    std::lock_guard lock(mutex_);
    return allocations_.erase(block) != 0;
}

size_t Host::liveAllocations() const
{
    std::lock_guard lock(mutex_);
    return allocations_.size();
}

} // namespace Pelqa::OfxTestHost
