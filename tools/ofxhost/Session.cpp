/*
 * Drives a plug-in through load, describe, describe-in-context and instance creation in the
 * constructor, throwing at the first step whose status is neither OK nor reply-default. The
 * destructor releases the instance explicitly.
 */
#include "tools/ofxhost/TestHost.h"

#include <stdexcept>

namespace Pelqa::OfxTestHost {

namespace {

// kOfxStatReplyDefault counts as success alongside kOfxStatOK.
void require(OfxStatus status, const char* step)
{
    if (status != kOfxStatOK && status != kOfxStatReplyDefault)
        throw std::runtime_error(std::string(step) + " failed with status " + std::to_string(status));
}

} // namespace

// Members initialise in declaration order: host, then the bundle built on it, then the plugin
// reference taken from the bundle.
Session::Session(const std::string& bundlePath, HostOptions options, int pluginIndex, const std::string& context)
    : host(std::move(options)), bundle(host, bundlePath), plugin(bundle.plugin(pluginIndex))
{
    require(plugin.load(), "the load action");
    require(plugin.describe(), "the describe action");
    require(plugin.describeInContext(context), "the describe-in-context action");
    // createInstance reports its status through this variable, which is then checked like the
    // other steps.
    OfxStatus status = kOfxStatOK;
    instance = plugin.createInstance(context, status);
    require(status, "the create-instance action");
}

Session::~Session()
{
    // The instance goes before the bundle unloads its plug-ins.
    instance.reset();
}

} // namespace Pelqa::OfxTestHost
