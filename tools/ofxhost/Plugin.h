#pragma once
// Loading an OpenFX bundle and driving its plug-ins' actions the way hosts do, checking what the
// plug-in does on the way.

#include "tools/ofxhost/Effect.h"
#include "tools/ofxhost/Host.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

class Instance;
class Plugin;

class Bundle {
public:
    // path: a "<name>.ofx.bundle" directory (the binary is Contents/Linux-x86-64/<name>.ofx) or
    // the binary itself. Throws std::runtime_error with the reason when it cannot be loaded.
    Bundle(Host& host, const std::string& path);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& bundlePath() const { return bundlePath_; }
    const std::string& binaryPath() const { return binaryPath_; }
    int pluginCount() const { return int(plugins_.size()); }
    Plugin& plugin(int index);
    Plugin* find(const std::string& identifier);
    // Any exported symbol of the binary, or null.
    void* symbol(const char* name) const;

    static std::string binaryPathOf(const std::string& bundlePath);

private:
    Host& host_;
    std::string bundlePath_;
    std::string binaryPath_;
    void* library_ = nullptr;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

class Plugin {
public:
    Plugin(Host& host, Bundle& bundle, OfxPlugin* record);
    ~Plugin();

    Host& host() { return host_; }
    Bundle& bundle() { return bundle_; }
    const OfxPlugin& record() const { return *record_; }
    std::string identifier() const;

    // setHost (once), then the load action. Fails without calling it for a record that is not an
    // image-effect plug-in of API version 1.
    OfxStatus load();
    OfxStatus describe();
    OfxStatus describeInContext(const std::string& context);
    // Destroys the descriptors, then the unload action.
    OfxStatus unload();
    bool loaded() const { return loaded_; }

    Effect* descriptor() { return descriptor_.get(); }
    Effect* contextDescriptor(const std::string& context);
    // Null with the status when the action fails.
    std::unique_ptr<Instance> createInstance(const std::string& context, OfxStatus& status);

    // One action through the main entry, as a host calls it: exceptions that escape the plug-in
    // and status codes outside the standard's are reported as violations.
    OfxStatus callAction(const char* action, const void* handle, PropertySet* inArgs, PropertySet* outArgs);

private:
    friend class Instance;
    Host& host_;
    Bundle& bundle_;
    OfxPlugin* record_;
    bool hostSet_ = false;
    bool loaded_ = false;
    std::unique_ptr<Effect> descriptor_;
    std::map<std::string, std::unique_ptr<Effect>> contextDescriptors_;
};

struct RenderSettings {
    double time = 0.0;
    std::optional<OfxRectI> window; // the output's bounds when unset
    bool sequential = false;        // inside a begin/end sequence-render pair
    bool interactive = false;
    std::string field = "OfxFieldNone";
    // Announce another pixel depth or components on both clips and images than the images hold
    // ("OfxBitDepthHalf", "OfxImageComponentAlpha", ...), to see a plug-in refuse what it cannot
    // read. The pixels stay as they are.
    std::optional<std::string> depthOverride;
    std::optional<std::string> componentsOverride;
};

class Instance {
public:
    Instance(Plugin& plugin, std::unique_ptr<Effect> effect);
    ~Instance(); // destroys the instance when destroy() was not called
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Effect& effect() { return *effect_; }
    Plugin& plugin() { return plugin_; }
    // The parameter of that name; throws std::out_of_range when there is none.
    Param& param(const std::string& name);
    OfxStatus destroy();

    // Instance changes as a user edit delivers them: a begin/end block around one
    // instance-changed action per edited parameter.
    OfxStatus beginChanges(const std::string& reason = "OfxChangeUserEdited");
    OfxStatus endChanges(const std::string& reason = "OfxChangeUserEdited");
    // Sets the value as the user would, then sends the instance-changed action for it.
    OfxStatus userEdit(const std::string& name, const ParamValue& value, double time = 0.0);
    // The same from text (see Param::parseValue); throws std::invalid_argument for bad text.
    OfxStatus userEditText(const std::string& name, const std::string& text, double time = 0.0);
    // A push button press: the instance-changed action alone.
    OfxStatus pressButton(const std::string& name, double time = 0.0);
    // begin + userEditText + end; the first failing status, else the end action's.
    OfxStatus edit(const std::string& name, const std::string& text, double time = 0.0);

    OfxStatus beginSequence(double first, double last, double step = 1.0, bool interactive = false);
    OfxStatus endSequence(double first, double last, double step = 1.0, bool interactive = false);

    // Renders one frame of the filter context: source feeds the "Source" clip, output receives
    // the "Output" clip. Several threads may render at once when the plug-in allows it.
    OfxStatus render(const Image& source, Image& output, const RenderSettings& settings = {});

private:
    OfxStatus instanceChanged(const std::string& name, const std::string& type, const std::string& reason,
                              double time);
    // Tells the plug-in about the values it set itself, when the host options ask for it.
    OfxStatus deliverPluginEdits(OfxStatus status);
    ParamValue parsedValue(const std::string& name, const std::string& text);
    OfxStatus announceUserEdit(const std::string& name, double time);

    Plugin& plugin_;
    std::unique_ptr<Effect> effect_;
    bool destroyed_ = false;
    bool inChangeBlock_ = false;
    std::mutex renderMutex_; // for plug-ins that are only instance-safe
};

} // namespace Pelqa::OfxTestHost
