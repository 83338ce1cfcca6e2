// The describe actions and instance creation: what the host learns about the effect and its
// parameters.

#include "channel/RpcLog.h"
#include "plugins/openfx/Actions.h"
#include "plugins/openfx/HostSuites.h"
#include "plugins/openfx/ParamDefsCache.h"
#include "plugins/openfx/PluginIdentity.h"

#include <string>

namespace Pelqa::OFX {

namespace {

// Must match the button name that ParamChanges.cpp checks for, or pressing the button no longer
// opens the dialog.
constexpr char kAboutButton[] = "about";
constexpr char kAboutIcon[] = "pelqa-normal.svg";
// Angle parameters get the range -180 to 180 for both value and display, whatever min and max the
// child sent.
constexpr double kAngleLimit = 180.0;

// The effect properties that describe sets and create_instance repeats.
void setThreadingProperties(OfxPropertySetHandle props)
{
    // Fully safe rendering, no host frame threading and no tiles, so each render call gets whole
    // images.
    const OfxPropertySuiteV1* p = suites().props;
    p->propSetString(props, kOfxImageEffectPluginRenderThreadSafety, 0, kOfxImageEffectRenderFullySafe);
    p->propSetInt(props, kOfxImageEffectPluginPropHostFrameThreading, 0, 0);
    p->propSetInt(props, kOfxImageEffectPropSupportsTiles, 0, 0);
}

// Both simple-filter clips accept RGB and RGBA; a refusal throws, and entryPoint turns that into a
// status and a host message.
void defineClip(OfxImageEffectHandle effect, const char* name)
{
    OfxPropertySetHandle props = nullptr;
    if (suites().effects->clipDefine(effect, name, &props) != kOfxStatOK || !props)
        throw std::runtime_error(std::string("The host refused the clip ") + name);
    suites().props->propSetString(props, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGB);
    suites().props->propSetString(props, kOfxImageEffectPropSupportedComponents, 1, kOfxImageComponentRGBA);
}

// Defines one parameter; null when the host refused it (its properties are then not set).
OfxPropertySetHandle defineParam(OfxParamSetHandle paramSet, const char* type, const std::string& name)
{
    OfxPropertySetHandle props = nullptr;
    const OfxStatus st = suites().params->paramDefine(paramSet, type, name.c_str(), &props);
    if (st != kOfxStatOK || !props) {
        // A refusal is only logged; the caller skips that parameter's properties and goes on with
        // the rest.
        VRPC::rpcLog("paramDefine(%s, %s) returns %d\n", type, name.c_str(), st);
        return nullptr;
    }
    return props;
}

// The same bounds serve as hard limits and as the slider's display range.
void setDoubleRange(OfxPropertySetHandle props, double lo, double hi)
{
    const OfxPropertySuiteV1* p = suites().props;
    p->propSetDouble(props, kOfxParamPropMin, 0, lo);
    p->propSetDouble(props, kOfxParamPropMax, 0, hi);
    p->propSetDouble(props, kOfxParamPropDisplayMin, 0, lo);
    p->propSetDouble(props, kOfxParamPropDisplayMax, 0, hi);
}

// Walks the defs in their container order and defines one host parameter per def. The order
// matters because a StartGroup becomes the parent of every later parameter until the next EndGroup
// or StartGroup.
void declareParams(OfxParamSetHandle paramSet, const ParamDefs& defs)
{
    const OfxPropertySuiteV1* p = suites().props;
    std::string openGroup;
    // Sticky: once hasValue accepts any kind, this parameter and every later defined one, buttons
    // and groups included, get kOfxParamPropPluginMayWrite.
    bool mayWrite = false;
    for (const auto& [id, def] : defs) {
        OfxPropertySetHandle props = nullptr;
        switch (def.s_type) {
        case ParamKind::Angle:
            props = defineParam(paramSet, kOfxParamTypeDouble, def.ofxName);
            if (props) {
                p->propSetDouble(props, kOfxParamPropDefault, 0, def.def.d);
                setDoubleRange(props, -kAngleLimit, kAngleLimit);
                p->propSetString(props, kOfxParamPropDoubleType, 0, kOfxParamDoubleTypeAngle);
            }
            break;
        case ParamKind::Slider:
            props = defineParam(paramSet, kOfxParamTypeDouble, def.ofxName);
            if (props) {
                p->propSetString(props, kOfxParamPropDoubleType, 0, kOfxParamDoubleTypePlain);
                p->propSetDouble(props, kOfxParamPropDefault, 0, def.def.d);
                setDoubleRange(props, def.min, def.max);
            }
            break;
        case ParamKind::Button:
            props = defineParam(paramSet, kOfxParamTypePushButton, def.ofxName);
            break;
        case ParamKind::StartGroup:
            props = defineParam(paramSet, kOfxParamTypeGroup, def.ofxName);
            break;
        case ParamKind::EndGroup:
            openGroup.clear();
            // An EndGroup defines nothing on the host; it only closes the open group, and continue
            // also skips the label and the write flag.
            continue;
        case ParamKind::Checkbox:
            props = defineParam(paramSet, kOfxParamTypeBoolean, def.ofxName);
            if (props)
                p->propSetInt(props, kOfxParamPropDefault, 0, def.def.b ? 1 : 0);
            break;
        case ParamKind::Combobox: {
            props = defineParam(paramSet, kOfxParamTypeChoice, def.ofxName);
            if (props) {
                // Options go to consecutive indices from 0, and the default is clamped into them,
                // so the host never starts on an index it lacks.
                const std::vector<std::string> options = choiceOptions(def.values);
                for (size_t k = 0; k < options.size(); ++k)
                    p->propSetString(props, kOfxParamPropChoiceOption, int(k), options[k].c_str());
                p->propSetInt(props, kOfxParamPropDefault, 0, choiceDefaultIndex(def));
            }
            break;
        }
        case ParamKind::Color:
            props = defineParam(paramSet, kOfxParamTypeRGB, def.ofxName);
            if (props) {
                const uint32_t c = def.def.color;
                // The default is packed as 0xRRGGBB: 0xFF8000 gives 1.0, about 0.502 and 0.0.
                p->propSetDouble(props, kOfxParamPropDefault, 0, double((c >> 16) & 0xFF) / 255.0);
                p->propSetDouble(props, kOfxParamPropDefault, 1, double((c >> 8) & 0xFF) / 255.0);
                p->propSetDouble(props, kOfxParamPropDefault, 2, double(c & 0xFF) / 255.0);
            }
            break;
        default:
            // A kind matching no case defines nothing and is skipped whole, without touching
            // mayWrite.
            VRPC::rpcLog("Unexpected pdef.s_type = %d, id = %d\n", int(def.s_type), id);
            continue;
        }
        if (hasValue(def.s_type))
            mayWrite = true;
        // A refused parameter has no properties to set, yet it has already counted towards
        // mayWrite.
        if (!props)
            continue;
        // Buttons show their caption; every other kind shows its name.
        const std::string& label = def.s_type == ParamKind::Button ? def.caption : def.name;
        p->propSetString(props, kOfxPropLabel, 0, label.c_str());
        if (def.s_type == ParamKind::StartGroup) {
            // Groups do not nest: a new group replaces the open one and has no parent.
            openGroup = def.ofxName;
        } else if (!openGroup.empty()) {
            p->propSetString(props, kOfxParamPropParent, 0, openGroup.c_str());
        }
        if (mayWrite)
            p->propSetInt(props, kOfxParamPropPluginMayWrite, 0, 1);
    }
}

} // namespace

OfxStatus describe(OfxImageEffectHandle effect)
{
    if (!fetchSuites())
        return kOfxStatErrMissingHostFeature;
    OfxPropertySetHandle props = nullptr;
    if (suites().effects->getPropertySet(effect, &props) != kOfxStatOK || !props)
        return kOfxStatErrBadHandle;
    const OfxPropertySuiteV1* p = suites().props;
    // Byte, short and float depths are advertised at indices 0 to 2, and only the filter context
    // is offered.
    p->propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 0, kOfxBitDepthByte);
    p->propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 1, kOfxBitDepthShort);
    p->propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 2, kOfxBitDepthFloat);
    p->propSetString(props, kOfxPropLabel, 0, kProductLabel);
    p->propSetString(props, kOfxImageEffectPluginPropGrouping, 0, kPluginGrouping);
    p->propSetString(props, kOfxImageEffectPropSupportedContexts, 0, kOfxImageEffectContextFilter);
    const std::string description = std::string("OpenFX plugin for ") + kProductName;
    p->propSetString(props, kOfxPropPluginDescription, 0, description.c_str());
    setThreadingProperties(props);
    return kOfxStatOK;
}

OfxStatus describeInContext(OfxImageEffectHandle effect, OfxPropertySetHandle /*inArgs*/)
{
    if (!fetchSuites())
        return kOfxStatErrMissingHostFeature;
    defineClip(effect, kOfxImageEffectSimpleSourceClipName);
    defineClip(effect, kOfxImageEffectOutputClipName);
    OfxParamSetHandle paramSet = nullptr;
    if (suites().effects->getParamSet(effect, &paramSet) != kOfxStatOK || !paramSet)
        return kOfxStatErrBadHandle;

    const ParamDefsPtr defs = fetchParamsDef();
    if (defs->empty()) {
        // An effect without its parameters would render with every value 0: refuse instead.
        reportToHost(effect, kOfxMessageError,
                     std::string(kProductName) + ": the drawing process did not describe its parameters.");
        return kOfxStatFailed;
    }

    // The About button is defined ahead of the child's parameters; if the host refuses it, the
    // effect still describes itself normally without it.
    if (OfxPropertySetHandle about = defineParam(paramSet, kOfxParamTypePushButton, kAboutButton)) {
        const std::string label = std::string("About ") + kProductName;
        suites().props->propSetString(about, kOfxPropLabel, 0, label.c_str());
        suites().props->propSetString(about, kOfxPropIcon, 0, kAboutIcon);
    }
    declareParams(paramSet, *defs);
    return kOfxStatOK;
}

// Brings each parameter's enabled flag in line with its def, showing hidden as disabled, as
// decideChange does. It uses the suites without fetching them, relying on dispatch to have fetched
// them.
OfxStatus create_instance(OfxImageEffectHandle effect)
{
    OfxParamSetHandle paramSet = nullptr;
    OfxPropertySetHandle props = nullptr;
    if (suites().effects->getParamSet(effect, &paramSet) != kOfxStatOK ||
        suites().effects->getPropertySet(effect, &props) != kOfxStatOK)
        return kOfxStatErrBadHandle;
    VRPC::rpcTrace("create_instance(), effect = %p, params = %p props = %p\n",
                   static_cast<void*>(effect), static_cast<void*>(paramSet), static_cast<void*>(props));
    const ParamDefsPtr defs = paramsDef();
    for (const auto& [id, def] : *defs) {
        if (def.s_type == ParamKind::EndGroup)
            continue;
        OfxParamHandle param = nullptr;
        OfxPropertySetHandle paramProps = nullptr;
        // A parameter the host does not know, for example one refused during describe, is skipped.
        if (suites().params->paramGetHandle(paramSet, def.ofxName.c_str(), &param, &paramProps) != kOfxStatOK ||
            !paramProps)
            continue;
        suites().props->propSetInt(paramProps, kOfxParamPropEnabled, 0, def.disabled || def.hidden ? 0 : 1);
    }
    return kOfxStatOK;
}

} // namespace Pelqa::OFX
