/*
 * Builds the clips and effects whose addresses serve as OFX handles, and gives each property set
 * its host-side defaults before the plug-in sees it. Each object stays registered in a
 * HandleRegistry for its lifetime, so fromHandle turns a handle back into the object and returns
 * null for a handle naming no live object. An instance is made from the descriptor of its context:
 * its properties, parameters and clips are copied, then instance-only values are set.
 */
#include "tools/ofxhost/Effect.h"

#include "tools/ofxhost/HandleRegistry.h"
#include "tools/ofxhost/Host.h"
#include "tools/ofxhost/Plugin.h"

namespace Pelqa::OfxTestHost {

Clip::Clip(std::string name, SetKind kind, ProtocolLog& log) : name_(std::move(name)), props_(kind, log)
{
    // The label defaults to the name until the plug-in sets its own.
    props_.setString("OfxPropType", 0, "OfxTypeClip");
    props_.setString("OfxPropName", 0, name_);
    props_.setString("OfxPropLabel", 0, name_);
    props_.setString("OfxImageClipPropFieldExtraction", 0, "OfxImageFieldDoubled");
    props_.setInt("OfxImageEffectPropSupportsTiles", 0, 1);
    // The clip is registered last, once its properties are filled in.
    HandleRegistry<Clip>::add(this);
}

Clip::~Clip()
{
    // Once the clip is unregistered, a handle kept by the plug-in resolves to null instead of a
    // freed object.
    HandleRegistry<Clip>::remove(this);
}

Clip* Clip::fromHandle(OfxImageClipHandle handle)
{
    // The handle is only reinterpreted back into a Clip after the registry confirms the address is
    // a live Clip.
    return handle && HandleRegistry<Clip>::contains(handle) ? reinterpret_cast<Clip*>(handle) : nullptr;
}

Effect::Effect(Plugin& plugin, SetKind kind, std::string context)
    : plugin_(plugin),
      kind_(kind),
      context_(std::move(context)),
      props_(kind, plugin.host().log()),
      params_(kind == SetKind::EffectInstance ? SetKind::ParamInstance : SetKind::ParamDescriptor, plugin.host().log())
{
    const bool instance = kind == SetKind::EffectInstance;
    props_.setString("OfxPropType", 0, instance ? "OfxTypeImageEffectInstance" : "OfxTypeImageEffect");
    props_.setString("OfxPluginPropFilePath", 0, plugin.bundle().bundlePath());
    props_.setString("OfxImageEffectPluginRenderThreadSafety", 0, "OfxImageEffectRenderInstanceSafe");
    props_.setInt("OfxImageEffectPluginPropHostFrameThreading", 0, 1);
    props_.setInt("OfxImageEffectPropSupportsMultiResolution", 0, 1);
    props_.setInt("OfxImageEffectPropSupportsTiles", 0, 1);
    props_.setInts("OfxPropVersion", {0});
    HandleRegistry<Effect>::add(this);
}

Effect::~Effect()
{
    HandleRegistry<Effect>::remove(this);
}

Effect* Effect::fromHandle(OfxImageEffectHandle handle)
{
    return handle && HandleRegistry<Effect>::contains(handle) ? reinterpret_cast<Effect*>(handle) : nullptr;
}

Clip* Effect::defineClip(const std::string& name)
{
    // A duplicate name returns null and keeps the first clip unchanged.
    if (findClip(name))
        return nullptr;
    clips_.push_back(std::make_unique<Clip>(name, SetKind::ClipDescriptor, plugin_.host().log()));
    return clips_.back().get();
}

Clip* Effect::findClip(const std::string& name)
{
    for (const auto& c : clips_)
        if (c->name() == name)
            return c.get();
    return nullptr;
}

std::vector<std::string> Effect::clipNames() const
{
    std::vector<std::string> names;
    for (const auto& c : clips_)
        names.push_back(c->name());
    return names;
}

void Effect::instantiateFrom(Effect& descriptor)
{
    props_.copyCommonFrom(descriptor.props());
    // This is set after the copy, so the instance type stands whatever the copy brought over.
    props_.setString("OfxPropType", 0, "OfxTypeImageEffectInstance");
    params_.instantiateFrom(descriptor.params());
    for (const auto& d : descriptor.clips_) {
        // Each descriptor clip gets a new ClipInstance with the same name, so handles for
        // descriptor clips never name instance clips.
        auto c = std::make_unique<Clip>(d->name(), SetKind::ClipInstance, plugin_.host().log());
        c->props().copyCommonFrom(d->props());
        // Every instance clip is marked connected, with square pixels, 25 frames per second and no
        // field order.
        c->props().setInt("OfxImageClipPropConnected", 0, 1);
        c->props().setDouble("OfxImagePropPixelAspectRatio", 0, 1.0);
        c->props().setDouble("OfxImageEffectPropFrameRate", 0, 25.0);
        c->props().setString("OfxImageClipPropFieldOrder", 0, "OfxFieldNone");
        clips_.push_back(std::move(c));
    }
}

} // namespace Pelqa::OfxTestHost
