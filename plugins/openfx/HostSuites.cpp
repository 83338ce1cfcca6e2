/*
 * Keeps one process-wide record of the host and the suites it hands out. setHost stores the host
 * under a mutex and then calls fetchSuites. fetchSuites asks the host for each suite only on its
 * first successful call; after that it only re-checks that the four required suites are present.
 * suites() hands that record out for reading. The property getters dereference suites().props, so
 * they can only be used after fetchSuites has succeeded, while reportToHost does nothing while no
 * message suite is held.
 */
#include "plugins/openfx/HostSuites.h"

#include <mutex>

namespace Pelqa::OFX {

namespace {

HostSuites& mutableSuites()
{
    static HostSuites s;
    return s;
}

std::mutex& suitesMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

const HostSuites& suites()
{
    return mutableSuites();
}

void setHost(OfxHost* host)
{
    {
        std::lock_guard lock(suitesMutex());
        mutableSuites().host = host;
    }
    fetchSuites();
}

bool fetchSuites()
{
    // The lock covers the whole fetch, so concurrent first calls cannot both query the host.
    // fetched is set even when some suites came back null, so a missing suite is never asked for
    // again, and a missing required one makes every later call return false.
    std::lock_guard lock(suitesMutex());
    HostSuites& s = mutableSuites();
    if (!s.host || !s.host->fetchSuite)
        return false;
    if (!s.fetched) {
        // Every suite is requested at version 1.
        auto fetch = [&](const char* name) { return s.host->fetchSuite(s.host->host, name, 1); };
        s.effects = static_cast<const OfxImageEffectSuiteV1*>(fetch(kOfxImageEffectSuite));
        s.props = static_cast<const OfxPropertySuiteV1*>(fetch(kOfxPropertySuite));
        s.params = static_cast<const OfxParameterSuiteV1*>(fetch(kOfxParameterSuite));
        s.messages = static_cast<const OfxMessageSuiteV1*>(fetch(kOfxMessageSuite));
        s.memory = static_cast<const OfxMemorySuiteV1*>(fetch(kOfxMemorySuite));
        s.threads = static_cast<const OfxMultiThreadSuiteV1*>(fetch(kOfxMultiThreadSuite));
        s.interact = static_cast<const OfxInteractSuiteV1*>(fetch(kOfxInteractSuite));
        s.fetched = true;
    }
    return s.effects && s.props && s.params && s.messages;
}

std::string getStringProp(OfxPropertySetHandle props, const char* name, int index)
{
    char* value = nullptr;
    // Null props, a failed read and a null result all give the empty string, so callers cannot
    // tell an unreadable property from an empty one.
    if (!props || suites().props->propGetString(props, name, index, &value) != kOfxStatOK || !value)
        return {};
    return value;
}

int getIntProp(OfxPropertySetHandle props, const char* name, int fallback, int index)
{
    // A null props or a failed read both yield fallback, never a partly written value.
    int value = fallback;
    if (!props || suites().props->propGetInt(props, name, index, &value) != kOfxStatOK)
        return fallback;
    return value;
}

void reportToHost(const void* handle, const char* type, const std::string& text)
{
    // The text goes through a "%s" format so any percent signs in it are printed, not read as
    // directives; the message id is left empty.
    if (const OfxMessageSuiteV1* m = suites().messages)
        m->message(const_cast<void*>(handle), type, "", "%s", text.c_str());
}

} // namespace Pelqa::OFX
