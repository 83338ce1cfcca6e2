// The bundle's two exports, the plug-in record and the action dispatcher. entryPoint is the
// boundary to the host: nothing is thrown across it.

#include "channel/RpcLog.h"
#include "plugins/openfx/Actions.h"
#include "plugins/openfx/Connection.h"
#include "plugins/openfx/HostSuites.h"
#include "plugins/openfx/PluginIdentity.h"
#include "plugins/openfx/api/Ofx.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace Pelqa::OFX {

namespace {

// The plug-in has no log file of its own, so the host's message suite is where a user learns
// why an action failed.
OfxStatus exceptionToStatus(const void* handle)
{
    // Must only be called from inside a catch handler: the bare throw rethrows the active
    // exception, and with none active std::terminate ends the host process.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        VRPC::rpcLog("Out Of Memory error\n");
        reportToHost(handle, kOfxMessageError, std::string(kProductLabel) + ": out of memory");
        return kOfxStatErrMemory;
    } catch (const std::exception& e) {
        VRPC::rpcLog("Exception caught: %s\n", e.what());
        reportToHost(handle, kOfxMessageError, std::string(kProductLabel) + ": " + e.what());
        return kOfxStatErrUnknown;
    } catch (int code) {
        VRPC::rpcLog("Exception caught errcode = %d\n", code);
        return code;
    } catch (...) {
        VRPC::rpcLog("Unknown exception caught\n");
        return kOfxStatErrUnknown;
    }
}

// Only the actions listed here reach the suite-based handlers; any other action gets
// kOfxStatReplyDefault so the host applies its own default.
bool isHandled(std::string_view action)
{
    static constexpr std::string_view handled[] = {
        kOfxActionDescribe,           kOfxImageEffectActionDescribeInContext,
        kOfxActionCreateInstance,     kOfxActionDestroyInstance,
        kOfxActionBeginInstanceChanged, kOfxActionInstanceChanged,
        kOfxActionEndInstanceChanged, kOfxImageEffectActionRender,
    };
    for (std::string_view a : handled) {
        if (a == action)
            return true;
    }
    return false;
}

OfxStatus dispatch(std::string_view action, OfxImageEffectHandle effect, OfxPropertySetHandle inArgs)
{
    // Load needs no suites: it records product info and starts the child, and an exception from
    // initConnection is turned into a message by entryPoint.
    if (action == kOfxActionLoad) {
        VRPC::setProductInfo("GrafelVideoArtistic", kProductVersion);
        return initConnection();
    }
    if (action == kOfxActionUnload)
        return kOfxStatOK; // the child runs until the host process ends
    if (!isHandled(action)) {
        VRPC::rpcTrace("ignored action = %.*s\n", int(action.size()), action.data());
        return kOfxStatReplyDefault;
    }
    // Every other action works through the suites that the host handed to setHost.
    if (!fetchSuites())
        return kOfxStatErrMissingHostFeature;
    if (action == kOfxActionDescribe)
        return describe(effect);
    if (action == kOfxImageEffectActionDescribeInContext)
        return describeInContext(effect, inArgs);
    if (action == kOfxActionCreateInstance)
        return create_instance(effect);
    if (action == kOfxActionDestroyInstance)
        return destroy_instance(effect);
    if (action == kOfxActionBeginInstanceChanged)
        return beginInstanceChanged(effect, inArgs);
    if (action == kOfxActionInstanceChanged)
        return instanceChanged(effect, inArgs);
    if (action == kOfxActionEndInstanceChanged)
        return endInstanceChanged(effect, inArgs);
    // Render is the only listed action left after the checks above.
    return render(effect, inArgs);
}

OfxStatus entryPoint(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                     OfxPropertySetHandle /*outArgs*/)
{
    try {
        if (!action)
            return kOfxStatErrUnknown;
        VRPC::rpcTrace("entryPoint(), action = %s\n", action);
        // The handle is cast to an effect for every action; load and unload never use it.
        auto effect = static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
        return dispatch(action, effect, inArgs);
    } catch (...) {
        return exceptionToStatus(handle);
    }
}

// setHost has no status to return, so a failure is only logged and reported, and no exception
// leaves this function.
void setHostEntry(OfxHost* host)
{
    try {
        setHost(host);
    } catch (...) {
        exceptionToStatus(nullptr);
    }
}

OfxPlugin& pluginRecord()
{
    // Static, so the pointer that OfxGetPlugin hands out stays valid for the life of the module.
    static OfxPlugin record{
        kOfxImageEffectPluginApi,
        kOfxImageEffectPluginApiVersion,
        kPluginIdentifier,
        kVersionMajor,
        kVersionMinor,
        &setHostEntry,
        &entryPoint,
    };
    return record;
}

} // namespace

} // namespace Pelqa::OFX

extern "C" __attribute__((visibility("default"))) int OfxGetNumberOfPlugins(void)
{
    Pelqa::VRPC::setLogSide('M');
    return 1;
}

extern "C" __attribute__((visibility("default"))) OfxPlugin* OfxGetPlugin(int nth)
{
    // Only index 0 exists, matching the count of 1 above; any other index gets null.
    return nth == 0 ? &Pelqa::OFX::pluginRecord() : nullptr;
}
