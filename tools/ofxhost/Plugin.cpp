/*
 * Loads an OpenFX binary with dlopen, turns each plug-in record it exports into a Plugin, and
 * drives those plug-ins through load, describe, describe-in-context, instance creation and unload.
 * Whatever a plug-in does outside the rules is reported to the host's protocol log. Bundle owns
 * the library handle and the Plugin objects. Each Plugin owns its general descriptor and its
 * per-context descriptors, and runs every action through callAction, which wraps the main entry in
 * an action scope and an edit-block tracker. Exceptions enforce the order: describe needs a
 * successful load, describe-in-context needs describe, and createInstance needs that context's
 * descriptor.
 */
#include "tools/ofxhost/Plugin.h"

#include "tools/ofxhost/DescriptorChecks.h"
#include "tools/ofxhost/PluginEdits.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Pelqa::OfxTestHost {

namespace {

// True only when stat succeeds and the path is a directory. A missing path is false, so it is then
// taken as the binary itself unless it ends in ".bundle".
bool isDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Accepts the contiguous range from kOfxStatOK through kOfxStatReplyDefault plus the codes 1000 to
// 1002. callAction reports any other value returned from the main entry.
bool knownStatus(OfxStatus s)
{
    return (s >= kOfxStatOK && s <= kOfxStatReplyDefault) || (s >= 1000 && s <= 1002);
}

// Reply-default counts as success alongside OK, so a plug-in that leaves an action to the host's
// default is still treated as loaded or described.
bool succeeded(OfxStatus s)
{
    return s == kOfxStatOK || s == kOfxStatReplyDefault;
}

} // namespace

// ---- Bundle

std::string Bundle::binaryPathOf(const std::string& bundlePath)
{
    // Trailing slashes are dropped first so the last component is the bundle name, though a lone
    // "/" is kept. Example: "/p/Blur.ofx.bundle/" gives root "/p/Blur.ofx.bundle" and name
    // "Blur.ofx", so the result is "/p/Blur.ofx.bundle/Contents/Linux-x86-64/Blur.ofx".
    std::string root = bundlePath;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    const size_t slash = root.find_last_of('/');
    std::string name = slash == std::string::npos ? root : root.substr(slash + 1);
    const std::string suffix = ".bundle";
    // The suffix is stripped only when something precedes it, so a component named exactly
    // ".bundle" is kept whole.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return root + "/Contents/Linux-x86-64/" + name;
}

Bundle::Bundle(Host& host, const std::string& path) : host_(host), bundlePath_(path)
{
    // A path ending in ".bundle" is mapped to its inner binary even when it is not an existing
    // directory. dlopen then fails with the expected binary path in its message.
    const bool bundleName = path.size() > 7 && path.compare(path.size() - 7, 7, ".bundle") == 0;
    binaryPath_ = isDirectory(path) || bundleName ? binaryPathOf(path) : path;
    // RTLD_LOCAL: the plug-in's own symbols must not leak into or resolve against the host's.
    library_ = ::dlopen(binaryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* error = ::dlerror();
        throw std::runtime_error("cannot load the OpenFX binary " + binaryPath_ + ": " + (error ? error : "unknown"));
    }
    auto count = reinterpret_cast<OfxGetNumberOfPluginsFunc>(symbol("OfxGetNumberOfPlugins"));
    auto get = reinterpret_cast<OfxGetPluginFunc>(symbol("OfxGetPlugin"));
    // The library is closed before throwing, because no Bundle will exist whose destructor could
    // close it.
    if (!count || !get) {
        ::dlclose(library_);
        throw std::runtime_error(binaryPath_ + " does not export OfxGetNumberOfPlugins and OfxGetPlugin");
    }
    // n stays 0 when the count call throws, so no plug-in is fetched. A negative count is
    // reported, and the loop below then does nothing.
    int n = 0;
    try {
        ProtocolLog::ActionScope scope("OfxGetNumberOfPlugins");
        n = count();
    } catch (...) {
        host_.log().violation("OfxGetNumberOfPlugins threw an exception");
    }
    if (n < 0)
        host_.log().violation("OfxGetNumberOfPlugins returned " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
        OfxPlugin* record = nullptr;
        try {
            ProtocolLog::ActionScope scope("OfxGetPlugin");
            record = get(i);
        } catch (...) {
            host_.log().violation("OfxGetPlugin(" + std::to_string(i) + ") threw an exception");
        }
        // A null or throwing record is skipped, so plugin(index) follows the records actually
        // obtained and can differ from the index passed to OfxGetPlugin.
        if (!record) {
            host_.log().violation("OfxGetPlugin(" + std::to_string(i) + ") returned null for a counted plug-in");
            continue;
        }
        plugins_.push_back(std::make_unique<Plugin>(host_, *this, record));
    }
}

Bundle::~Bundle()
{
    // Plug-ins are unloaded and destroyed before the library may close, because their records and
    // entry points come from it. The library stays open when the host options do not ask to close
    // libraries.
    for (auto& p : plugins_)
        if (p->loaded())
            p->unload();
    plugins_.clear();
    if (host_.options().closeLibraries && library_)
        ::dlclose(library_);
}

Plugin& Bundle::plugin(int index)
{
    if (index < 0 || index >= int(plugins_.size()))
        throw std::out_of_range("the bundle " + bundlePath_ + " has no plug-in " + std::to_string(index));
    return *plugins_[index];
}

Plugin* Bundle::find(const std::string& identifier)
{
    for (auto& p : plugins_)
        if (p->identifier() == identifier)
            return p.get();
    return nullptr;
}

void* Bundle::symbol(const char* name) const
{
    return library_ ? ::dlsym(library_, name) : nullptr;
}

// ---- Plugin

Plugin::Plugin(Host& host, Bundle& bundle, OfxPlugin* record) : host_(host), bundle_(bundle), record_(record)
{
    // These gaps are only reported here; load and callAction test the same fields again before
    // calling through them.
    if (!record->pluginApi || !record->pluginIdentifier)
        host_.log().violation("plug-in record without API name or identifier");
    if (!record->setHost || !record->mainEntry)
        host_.log().violation("plug-in record without setHost or mainEntry");
}

Plugin::~Plugin() = default;

std::string Plugin::identifier() const
{
    // A record without an identifier yields an empty string, which Bundle::find can still match.
    return record_->pluginIdentifier ? record_->pluginIdentifier : "";
}

OfxStatus Plugin::callAction(const char* action, const void* handle, PropertySet* inArgs, PropertySet* outArgs)
{
    // Without a main entry no action runs; the constructor has already reported the gap.
    if (!record_->mainEntry)
        return kOfxStatErrMissingHostFeature;
    ProtocolLog::ActionScope scope(action);
    // Tracks the edit blocks opened on this thread during this one action; a nested action gets
    // its own tracker.
    ActionEditBlocks editBlocks;
    // If an exception escapes, the status stays kOfxStatErrUnknown and that value is returned.
    OfxStatus status = kOfxStatErrUnknown;
    try {
        status = record_->mainEntry(action, handle, inArgs ? inArgs->handle() : nullptr,
                                    outArgs ? outArgs->handle() : nullptr);
    } catch (const std::exception& e) {
        host_.log().violation(std::string("an exception escaped the main entry: ") + e.what());
    } catch (...) {
        host_.log().violation("an exception escaped the main entry");
    }
    if (!knownStatus(status))
        host_.log().violation("returned the status " + std::to_string(status) + ", which OpenFX does not define");
    // An edit block must not outlive the action that opened it.
    for (const std::string& name : editBlocks.takeOpen())
        host_.log().violation("the edit block \"" + name + "\" is still open at its end");
    return status;
}

OfxStatus Plugin::load()
{
    // Checked before setHost, so a record of another API or version never receives the host.
    if (!record_->pluginApi || std::strcmp(record_->pluginApi, "OfxImageEffectPluginAPI") != 0 ||
        record_->apiVersion != 1)
        return kOfxStatErrUnsupported;
    if (!hostSet_ && record_->setHost) {
        ProtocolLog::ActionScope scope("setHost");
        try {
            record_->setHost(host_.ofxHost());
        } catch (...) {
            host_.log().violation("an exception escaped setHost");
        }
        // Set even if setHost threw, so setHost runs at most once per Plugin across repeated
        // loads.
        hostSet_ = true;
    }
    const OfxStatus status = callAction("OfxActionLoad", nullptr, nullptr, nullptr);
    loaded_ = succeeded(status);
    return status;
}

OfxStatus Plugin::describe()
{
    if (!loaded_)
        throw std::logic_error("describe before a successful load");
    // Each describe replaces the previous descriptor with a fresh one that has no context.
    descriptor_ = std::make_unique<Effect>(*this, SetKind::EffectDescriptor, "");
    const OfxStatus status = callAction("OfxActionDescribe", descriptor_->handle(), nullptr, nullptr);
    if (succeeded(status)) {
        // The checks run under the describe action's scope, so their violations are attributed to
        // it. They are skipped when the action failed.
        ProtocolLog::ActionScope scope("OfxActionDescribe");
        checkEffectDescriptor(*descriptor_, host_.log());
    }
    return status;
}

OfxStatus Plugin::describeInContext(const std::string& context)
{
    if (!descriptor_)
        throw std::logic_error("describe-in-context before describe");
    // A context the descriptor did not list is refused without calling the plug-in.
    const auto contexts = descriptor_->props().getStrings("OfxImageEffectPropSupportedContexts");
    if (std::find(contexts.begin(), contexts.end(), context) == contexts.end())
        return kOfxStatErrUnsupported;
    auto d = std::make_unique<Effect>(*this, SetKind::EffectDescriptor, context);
    // The context descriptor starts with the shared properties the plug-in set on the general
    // descriptor during describe.
    d->props().copyCommonFrom(descriptor_->props());
    PropertySet args(SetKind::ArgsDescribeInContext, host_.log());
    args.setString("OfxImageEffectPropContext", 0, context);
    const OfxStatus status = callAction("OfxImageEffectActionDescribeInContext", d->handle(), &args, nullptr);
    if (succeeded(status)) {
        ProtocolLog::ActionScope scope("OfxImageEffectActionDescribeInContext");
        checkContextDescriptor(*d, host_.log());
    }
    // Stored whatever the status, replacing any earlier descriptor for the same context.
    contextDescriptors_[context] = std::move(d);
    return status;
}

Effect* Plugin::contextDescriptor(const std::string& context)
{
    const auto it = contextDescriptors_.find(context);
    return it == contextDescriptors_.end() ? nullptr : it->second.get();
}

std::unique_ptr<Instance> Plugin::createInstance(const std::string& context, OfxStatus& status)
{
    Effect* d = contextDescriptor(context);
    if (!d)
        throw std::logic_error("create-instance before describe-in-context of " + context);
    auto effect = std::make_unique<Effect>(*this, SetKind::EffectInstance, context);
    // The instance copies the context descriptor's properties and parameters first. The project
    // values below are set afterwards, so the plug-in sees these fixed values during
    // create-instance.
    effect->instantiateFrom(*d);
    PropertySet& p = effect->props();
    p.setString("OfxImageEffectPropContext", 0, context);
    p.setDoubles("OfxImageEffectPropProjectSize", {1920, 1080});
    p.setDoubles("OfxImageEffectPropProjectExtent", {1920, 1080});
    p.setDoubles("OfxImageEffectPropProjectOffset", {0, 0});
    p.setDouble("OfxImageEffectPropProjectPixelAspectRatio", 0, 1.0);
    p.setDouble("OfxImageEffectInstancePropEffectDuration", 0, 1.0);
    p.setDouble("OfxImageEffectPropFrameRate", 0, 25.0);
    status = callAction("OfxActionCreateInstance", effect->handle(), nullptr, nullptr);
    // On failure the effect is destroyed here without a destroy-instance action, and the caller
    // gets null and the status.
    if (!succeeded(status))
        return nullptr;
    auto instance = std::make_unique<Instance>(*this, std::move(effect));
    // Hosts ask for clip preferences once an instance exists.
    Effect& e = instance->effect();
    // The out-arguments are laid out with per-clip preference properties for every clip of the
    // effect. The action's status and results are not used here.
    PropertySet out(SetKind::OutClipPreferences, host_.log(), {}, e.clipNames());
    callAction("OfxImageEffectActionGetClipPreferences", e.handle(), nullptr, &out);
    return instance;
}

OfxStatus Plugin::unload()
{
    // Descriptors are dropped on both paths, even when the plug-in is not loaded.
    contextDescriptors_.clear();
    descriptor_.reset();
    if (!loaded_)
        return kOfxStatOK;
    // Cleared before the action, so a failing unload still leaves the plug-in marked not loaded,
    // and the Bundle destructor does not unload it again.
    loaded_ = false;
    const OfxStatus status = callAction("OfxActionUnload", nullptr, nullptr, nullptr);
    // Any memory-suite block still live once the unload action returns is reported under that
    // action's scope.
    if (const size_t live = host_.liveAllocations()) {
        ProtocolLog::ActionScope scope("OfxActionUnload");
        host_.log().violation(std::to_string(live) + " memory block(s) from the memory suites still allocated");
    }
    return status;
}

} // namespace Pelqa::OfxTestHost
