/*
 * Drives one plug-in instance through the OpenFX actions a host would send: destruction,
 * instance-change blocks, user edits and button presses, sequence begin and end, and rendering.
 * Each method builds the action's argument property sets and passes them, with the effect's
 * handle, to plugin_.callAction. Edits the plug-in makes to its own parameters are noted per
 * thread by the parameter suite's notePluginEdit. Here they are collected with takePluginEdits and
 * announced back in rounds of plug-in-edited changes. Change blocks must be begun and ended in
 * strict pairs, tracked by inChangeBlock_, and destroy runs once, either explicitly or from the
 * destructor. A render asks for the region of definition, the regions of interest and identity,
 * then renders, then checks what the plug-in left behind.
 */
#include "tools/ofxhost/Plugin.h"

#include "tools/ofxhost/PluginEdits.h"
#include "tools/ofxhost/RenderContext.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Pelqa::OfxTestHost {

namespace {

// FNV-1a over the whole allocation: cheap enough to run around every render, and any write by
// the plug-in into its source changes it.
uint64_t hashBytes(const std::vector<uint8_t>& bytes)
{
    // The two constants are the 64-bit FNV offset basis and prime.
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    // Folds eight bytes at a time as one word per step; memcpy reads each word without needing an
    // aligned address.
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    // The remaining 0 to 7 bytes are folded one by one, so every byte of the allocation counts.
    for (; i < bytes.size(); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// Describes an image to the plug-in on a clip. The settings' overrides, when given, replace the
// image's real depth or components, so a test can announce one format while handing over another.
// The unmapped properties get the same values as the mapped ones.
void setClipImageProps(Clip& clip, const Image& image, const RenderSettings& settings)
{
    PropertySet& p = clip.props();
    const std::string depth = settings.depthOverride.value_or(depthName(image.depth()));
    const std::string components = settings.componentsOverride.value_or(componentsName(image.components()));
    p.setString("OfxImageEffectPropPixelDepth", 0, depth);
    p.setString("OfxImageEffectPropComponents", 0, components);
    p.setString("OfxImageClipPropUnmappedPixelDepth", 0, depth);
    p.setString("OfxImageClipPropUnmappedComponents", 0, components);
    p.setString("OfxImageEffectPropPreMultiplication", 0, image.premultiplication());
}

// Copies the overlap of two images of the same depth and components.
void copyOverlap(const Image& from, Image& to)
{
    // Copies the intersection of the two bounds row by row, since each image has its own row
    // layout. Example: from (0,0)-(100,50) and to (20,10)-(80,80) overlap in x 20..80 and y
    // 10..50, so 40 rows of 60 pixels are copied; without overlap nothing is copied.
    const OfxRectI a = from.bounds(), b = to.bounds();
    const int x1 = std::max(a.x1, b.x1), x2 = std::min(a.x2, b.x2);
    const int y1 = std::max(a.y1, b.y1), y2 = std::min(a.y2, b.y2);
    if (x1 >= x2 || y1 >= y2)
        return;
    for (int y = y1; y < y2; ++y)
        std::memcpy(to.pixel(x1, y), from.pixel(x1, y), size_t(x2 - x1) * to.pixelBytes());
}

} // namespace

Instance::Instance(Plugin& plugin, std::unique_ptr<Effect> effect) : plugin_(plugin), effect_(std::move(effect)) {}

// Ends the instance through the plug-in when no one called destroy, so the destroy action is sent
// once in either case.
Instance::~Instance()
{
    if (!destroyed_)
        destroy();
}

// Looks the name up among the effect's parameters; an unknown name throws std::out_of_range rather
// than returning null.
Param& Instance::param(const std::string& name)
{
    Param* p = effect_->params().find(name);
    if (!p)
        throw std::out_of_range("the instance has no parameter \"" + name + "\"");
    return *p;
}

OfxStatus Instance::destroy()
{
    if (destroyed_)
        throw std::logic_error("instance destroyed twice");
    // Marked before any action is sent, so the destructor does not destroy again even when the
    // actions below fail or throw.
    destroyed_ = true;
    // An open change block is ended first, so the plug-in sees begin and end in pairs before its
    // instance goes away.
    if (inChangeBlock_)
        endChanges();
    return plugin_.callAction("OfxActionDestroyInstance", effect_->handle(), nullptr, nullptr);
}

OfxStatus Instance::beginChanges(const std::string& reason)
{
    if (inChangeBlock_)
        throw std::logic_error("instance-change blocks do not nest");
    // Set before the action is sent, so a beginChanges made while it runs throws instead of
    // nesting.
    inChangeBlock_ = true;
    if (reason == "OfxChangeUserEdited")
        takePluginEdits(); // older edits were made outside any user change
    PropertySet args(SetKind::ArgsChangeBlock, plugin_.host().log());
    args.setString("OfxPropChangeReason", 0, reason);
    return plugin_.callAction("OfxActionBeginInstanceChanged", effect_->handle(), &args, nullptr);
}

OfxStatus Instance::endChanges(const std::string& reason)
{
    if (!inChangeBlock_)
        throw std::logic_error("end of an instance-change block that was not begun");
    inChangeBlock_ = false;
    PropertySet args(SetKind::ArgsChangeBlock, plugin_.host().log());
    args.setString("OfxPropChangeReason", 0, reason);
    const OfxStatus status = plugin_.callAction("OfxActionEndInstanceChanged", effect_->handle(), &args, nullptr);
    // Only a user-edited block delivers the plug-in's own edits. The plug-in-edited blocks opened
    // by deliverPluginEdits end here without delivery, which keeps delivery from recursing. The
    // block's status passes through unchanged.
    return reason == "OfxChangeUserEdited" ? deliverPluginEdits(status) : status;
}

OfxStatus Instance::deliverPluginEdits(OfxStatus status)
{
    // With notification turned off the noted edits are discarded, so they cannot be delivered
    // later as if they were new.
    if (!plugin_.host().options().notifyPluginEdits) {
        takePluginEdits();
        return status;
    }
    // A plug-in that answers its own edits with more edits would keep a real host busy; three
    // rounds are plenty for any sound chain of dependent values.
    for (int round = 0; round < 3; ++round) {
        // The first round takes the edits made during the user edit; each later round takes those
        // made while the previous round's instance-changed actions ran.
        std::vector<Param*> edits = takePluginEdits();
        // Only this instance's parameters; compared by address, since a noted parameter of
        // another instance may be gone by now.
        const auto& own = effect_->params().params();
        std::erase_if(edits, [&](Param* p) {
            return std::none_of(own.begin(), own.end(), [&](const auto& q) { return q.get() == p; });
        });
        if (edits.empty())
            return status;
        // Each round gets its own plug-in-edited change block that announces every remaining
        // parameter once. Edits the plug-in makes in answer are picked up by the next round.
        beginChanges("OfxChangePluginEdited");
        for (Param* p : edits)
            instanceChanged(p->name(), "OfxTypeParameter", "OfxChangePluginEdited", 0.0);
        endChanges("OfxChangePluginEdited");
    }
    // Anything still noted after the third round is reported, and it is dropped, because
    // takePluginEdits has already cleared the list.
    if (!takePluginEdits().empty()) {
        ProtocolLog::ActionScope scope("OfxActionInstanceChanged");
        plugin_.host().log().violation("the plug-in keeps editing parameters in answer to its own edits");
    }
    return status;
}

OfxStatus Instance::instanceChanged(const std::string& name, const std::string& type, const std::string& reason,
                                    double time)
{
    // The instance-changed arguments always carry a full render scale; the time is passed through
    // as given.
    PropertySet args(SetKind::ArgsInstanceChanged, plugin_.host().log());
    args.setString("OfxPropType", 0, type);
    args.setString("OfxPropName", 0, name);
    args.setString("OfxPropChangeReason", 0, reason);
    args.setDouble("OfxPropTime", 0, time);
    args.setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
    return plugin_.callAction("OfxActionInstanceChanged", effect_->handle(), &args, nullptr);
}

OfxStatus Instance::userEdit(const std::string& name, const ParamValue& value, double time)
{
    Param& p = param(name);
    // Buttons, groups and pages hold no value; pressButton announces them instead.
    if (!p.holdsValue())
        throw std::invalid_argument("\"" + name + "\" (" + p.type() + ") holds no value; press it instead");
    // String parameters carry their value in text and so take no numbers. Every other type takes
    // exactly the shape's count, e.g. a count of 3 needs three numbers.
    const size_t expected = p.shape().type == PropType::String ? 0 : size_t(p.shape().count);
    if (value.numbers.size() != expected)
        throw std::invalid_argument("\"" + name + "\" takes " + std::to_string(expected) + " numbers");
    // A choice must index its options: with three options, 0, 1 and 2 pass, while 3 or -1 throws
    // before anything is stored.
    if (p.type() == "OfxParamTypeChoice" &&
        (value.numbers[0] < 0 || value.numbers[0] >= double(p.choiceOptions().size())))
        throw std::invalid_argument("choice " + std::to_string(value.numbers[0]) + " is outside the options of \"" +
                                    name + "\"");
    // The value is stored before the plug-in is told, so the instance-changed action already reads
    // the new value.
    p.setValue(value);
    return announceUserEdit(name, time);
}

ParamValue Instance::parsedValue(const std::string& name, const std::string& text)
{
    ParamValue value;
    std::string error;
    // A parse failure from Param::parseValue becomes std::invalid_argument carrying its message.
    if (!param(name).parseValue(text, value, error))
        throw std::invalid_argument(error);
    return value;
}

// Tells the plug-in about a user edit; outside a change block the plug-in's own edits in answer
// are delivered back as a host would.
OfxStatus Instance::announceUserEdit(const std::string& name, double time)
{
    // Outside a change block, edits noted earlier are discarded, so only those made in answer to
    // this edit are delivered. Inside a block they keep accumulating until endChanges.
    if (!inChangeBlock_)
        takePluginEdits();
    const OfxStatus status = instanceChanged(name, "OfxTypeParameter", "OfxChangeUserEdited", time);
    return inChangeBlock_ ? status : deliverPluginEdits(status);
}

OfxStatus Instance::userEditText(const std::string& name, const std::string& text, double time)
{
    const ParamValue value = parsedValue(name, text);
    return userEdit(name, value, time);
}

OfxStatus Instance::pressButton(const std::string& name, double time)
{
    param(name); // must exist
    // A press is announced like a user edit of the named parameter, without any value changing.
    return announceUserEdit(name, time);
}

OfxStatus Instance::edit(const std::string& name, const std::string& text, double time)
{
    // Parsed before the block begins, so bad text throws before any action reaches the plug-in.
    const ParamValue value = parsedValue(name, text);
    // A failing begin does not stop the edit or the end from running. The first status that is
    // neither OK nor reply-default wins, checked in the order begin, edit, end; otherwise the
    // end's status is returned.
    const OfxStatus begin = beginChanges();
    const OfxStatus changed = userEdit(name, value, time);
    const OfxStatus end = endChanges();
    if (begin != kOfxStatOK && begin != kOfxStatReplyDefault)
        return begin;
    if (changed != kOfxStatOK && changed != kOfxStatReplyDefault)
        return changed;
    return end;
}

// The sequence is always reported as sequential and at full scale, and as interactive only when
// asked.
OfxStatus Instance::beginSequence(double first, double last, double step, bool interactive)
{
    PropertySet args(SetKind::ArgsSequenceRender, plugin_.host().log());
    args.setDoubles("OfxImageEffectPropFrameRange", {first, last});
    args.setDouble("OfxImageEffectPropFrameStep", 0, step);
    args.setInt("OfxPropIsInteractive", 0, interactive ? 1 : 0);
    args.setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
    args.setInt("OfxImageEffectPropSequentialRenderStatus", 0, 1);
    args.setInt("OfxImageEffectPropInteractiveRenderStatus", 0, interactive ? 1 : 0);
    return plugin_.callAction("OfxImageEffectActionBeginSequenceRender", effect_->handle(), &args, nullptr);
}

// Sends the same arguments as beginSequence, so a test should pass the values it began the
// sequence with.
OfxStatus Instance::endSequence(double first, double last, double step, bool interactive)
{
    PropertySet args(SetKind::ArgsSequenceRender, plugin_.host().log());
    args.setDoubles("OfxImageEffectPropFrameRange", {first, last});
    args.setDouble("OfxImageEffectPropFrameStep", 0, step);
    args.setInt("OfxPropIsInteractive", 0, interactive ? 1 : 0);
    args.setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
    args.setInt("OfxImageEffectPropSequentialRenderStatus", 0, 1);
    args.setInt("OfxImageEffectPropInteractiveRenderStatus", 0, interactive ? 1 : 0);
    return plugin_.callAction("OfxImageEffectActionEndSequenceRender", effect_->handle(), &args, nullptr);
}

OfxStatus Instance::render(const Image& source, Image& output, const RenderSettings& settings)
{
    Host& host = plugin_.host();
    Clip* sourceClip = effect_->findClip("Source");
    Clip* outputClip = effect_->findClip("Output");
    // A render needs an Output clip. A Source clip is optional, and without one no source clip
    // properties are set.
    if (!outputClip)
        throw std::logic_error("the instance has no Output clip to render");
    if (sourceClip)
        setClipImageProps(*sourceClip, source, settings);
    setClipImageProps(*outputClip, output, settings);

    // Without a window in the settings, the whole output is rendered.
    const OfxRectI window = settings.window.value_or(output.bounds());

    // Honour the thread safety the plug-in declared.
    const std::string safety = effect_->props().getString("OfxImageEffectPluginRenderThreadSafety");
    // The lock lives until the function returns, so it covers the region, identity and render
    // actions. Render-unsafe plug-ins share the host-wide mutex and fully safe ones take none. Any
    // other declaration serialises only the renders of this instance.
    std::unique_lock<std::mutex> lock;
    if (safety == "OfxImageEffectRenderUnsafe")
        lock = std::unique_lock(host.unsafeRenderMutex);
    else if (safety != "OfxImageEffectRenderFullySafe")
        lock = std::unique_lock(renderMutex_);

    // Hosts ask for the output's extent and the inputs' needs before each frame; this host
    // renders whole images anyway, so it only checks the answers.
    const OfxRectI sb = source.bounds();
    // The source bounds are offered as the default region of definition; the answer is examined
    // only when the plug-in replies OK.
    const std::vector<double> sourceRect = {double(sb.x1), double(sb.y1), double(sb.x2), double(sb.y2)};
    PropertySet rodArgs(SetKind::ArgsRegionOfDefinition, host.log());
    rodArgs.setDouble("OfxPropTime", 0, settings.time);
    rodArgs.setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
    PropertySet rodOut(SetKind::OutRegionOfDefinition, host.log());
    rodOut.setDoubles("OfxImageEffectPropRegionOfDefinition", sourceRect);
    if (plugin_.callAction("OfxImageEffectActionGetRegionOfDefinition", effect_->handle(), &rodArgs, &rodOut) ==
        kOfxStatOK) {
        const std::vector<double> rod = rodOut.getDoubles("OfxImageEffectPropRegionOfDefinition");
        // Only an inverted rectangle, x1 > x2 or y1 > y2, is reported; an empty one with equal
        // edges passes.
        if (rod[0] > rod[2] || rod[1] > rod[3]) {
            ProtocolLog::ActionScope scope("OfxImageEffectActionGetRegionOfDefinition");
            host.log().violation("the region of definition is inverted");
        }
    }
    PropertySet roiArgs(SetKind::ArgsRegionsOfInterest, host.log());
    roiArgs.setDouble("OfxPropTime", 0, settings.time);
    roiArgs.setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
    roiArgs.setDoubles("OfxImageEffectPropRegionOfInterest",
                       {double(window.x1), double(window.y1), double(window.x2), double(window.y2)});
    // Every clip's region of interest is pre-filled with the render window as the default answer.
    // The plug-in's replies and its status are neither checked nor used afterwards.
    PropertySet roiOut(SetKind::OutRegionsOfInterest, host.log(), {}, effect_->clipNames());
    for (const std::string& clip : effect_->clipNames())
        roiOut.setDoubles("OfxImageClipPropRoI_" + clip,
                          {double(window.x1), double(window.y1), double(window.x2), double(window.y2)});
    plugin_.callAction("OfxImageEffectActionGetRegionsOfInterest", effect_->handle(), &roiArgs, &roiOut);

    PropertySet identityArgs(SetKind::ArgsIsIdentity, host.log());
    identityArgs.setDouble("OfxPropTime", 0, settings.time);
    identityArgs.setString("OfxImageEffectPropFieldToRender", 0, settings.field);
    identityArgs.setInts("OfxImageEffectPropRenderWindow", {window.x1, window.y1, window.x2, window.y2});
    identityArgs.setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
    PropertySet identityOut(SetKind::OutIsIdentity, host.log());
    // The identity time defaults to the render time.
    identityOut.setDouble("OfxPropTime", 0, settings.time);
    const OfxStatus identity =
        plugin_.callAction("OfxImageEffectActionIsIdentity", effect_->handle(), &identityArgs, &identityOut);
    // An identity answer is honoured only when it names the Source clip and both images share
    // depth and components; otherwise the render fails, since only the source image is at hand to
    // copy. A matching answer copies the overlapping pixels and skips the render action.
    if (identity == kOfxStatOK) {
        if (identityOut.getString("OfxPropName") != "Source" || source.depth() != output.depth() ||
            source.components() != output.components())
            return kOfxStatFailed;
        copyOverlap(source, output);
        return kOfxStatOK;
    }
    // Any status other than OK or reply-default, such as a failure, ends the render with that
    // status; reply-default means render normally.
    if (identity != kOfxStatReplyDefault)
        return identity;

    PropertySet args(SetKind::ArgsRender, host.log());
    args.setDouble("OfxPropTime", 0, settings.time);
    args.setString("OfxImageEffectPropFieldToRender", 0, settings.field);
    args.setInts("OfxImageEffectPropRenderWindow", {window.x1, window.y1, window.x2, window.y2});
    args.setDoubles("OfxImageEffectPropRenderScale", {1.0, 1.0});
    args.setInt("OfxImageEffectPropSequentialRenderStatus", 0, settings.sequential ? 1 : 0);
    args.setInt("OfxImageEffectPropInteractiveRenderStatus", 0, settings.interactive ? 1 : 0);

    const bool checkSource = host.options().checkSourceUntouched;
    // The source is hashed only when the option asks for it, because that reads the whole source
    // allocation before and after every frame.
    const uint64_t before = checkSource ? hashBytes(source.storage()) : 0;

    RenderContext context;
    context.instance = effect_.get();
    context.time = settings.time;
    context.source = &source;
    context.output = &output;
    context.depthOverride = settings.depthOverride.value_or("");
    context.componentsOverride = settings.componentsOverride.value_or("");
    // The context lives in this stack frame and is current only for the render action. Suite calls
    // made during the render see it; for example, the parameter suite refuses value changes while
    // it is set. It is cleared again before the frame ends.
    RenderContext::setCurrent(&context);
    const OfxStatus status =
        plugin_.callAction("OfxImageEffectActionRender", effect_->handle(), &args, nullptr);
    RenderContext::setCurrent(nullptr);

    {
        // The context's mutex guards its list of fetched images, which is read here. The render's
        // own status is returned whatever these checks find.
        ProtocolLog::ActionScope scope("OfxImageEffectActionRender");
        std::lock_guard guard(context.mutex);
        if (!context.images.empty())
            host.log().violation(std::to_string(context.images.size()) +
                                 " image(s) fetched and not released by the end of the render");
        if (!output.paddingIntact())
            host.log().violation("the plug-in wrote into the row padding of its output image");
        if (checkSource && hashBytes(source.storage()) != before)
            host.log().violation("the plug-in wrote into its source image");
    }
    return status;
}

} // namespace Pelqa::OfxTestHost
