#pragma once
// An effect descriptor or instance as the test host keeps it: its property set, its clips and its
// parameters. Handles given to the plug-in point at these objects.

#include "tools/ofxhost/Image.h"
#include "tools/ofxhost/Params.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

class Plugin;
class ProtocolLog;

class Clip {
public:
    Clip(std::string name, SetKind kind, ProtocolLog& log);
    ~Clip();

    const std::string& name() const { return name_; }
    PropertySet& props() { return props_; }
    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    static Clip* fromHandle(OfxImageClipHandle handle);

private:
    std::string name_;
    PropertySet props_;
};

class Effect {
public:
    // kind: EffectDescriptor or EffectInstance.
    Effect(Plugin& plugin, SetKind kind, std::string context);
    ~Effect();

    Plugin& plugin() { return plugin_; }
    bool isInstance() const { return kind_ == SetKind::EffectInstance; }
    const std::string& context() const { return context_; }
    PropertySet& props() { return props_; }
    ParamSet& params() { return params_; }
    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    static Effect* fromHandle(OfxImageEffectHandle handle);

    // Null when the name is taken.
    Clip* defineClip(const std::string& name);
    Clip* findClip(const std::string& name);
    std::vector<std::string> clipNames() const;
    // An instance's clips and parameters, copied from the descriptor of its context.
    void instantiateFrom(Effect& descriptor);

    // What the abort function answers for this instance (no abort when empty). Set before a
    // render starts; called from the plug-in's render threads.
    std::function<bool()> abortCheck;

    // Images handed out by clipGetImage and not yet released, and how many were fetched.
    std::mutex imagesMutex;
    std::vector<PropertySet*> liveImages;

private:
    Plugin& plugin_;
    SetKind kind_;
    std::string context_;
    PropertySet props_;
    ParamSet params_;
    std::vector<std::unique_ptr<Clip>> clips_;
};

} // namespace Pelqa::OfxTestHost
