/*
 * Holds the host's catalogue of OpenFX property names with their value type and dimension. It also
 * holds the layouts that say which properties each kind of property set carries and whether the
 * plug-in may write each one. layoutOf is the entry point: it picks the rows for a set kind, adds
 * per-parameter-type rows through appendParam or per-clip names for the regions-of-interest and
 * clip-preferences results, and removes repeated names. specOf resolves every row name against
 * kNames through nameIndex, so type and dimension are stated once while writability comes from the
 * layout row. findPropSpec and paramValueShape answer single lookups by property name and by
 * parameter type.
 */
#include "tools/ofxhost/PropertyCatalogue.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace Pelqa::OfxTestHost {

namespace {

using T = PropType;

// One catalogue entry. name points at a string literal, so string_view keys made from it stay
// valid for the whole process.
struct NameRow {
    const char* name;
    PropType type;
    // Copied unchanged into every PropSpec built from this row, except where appendParam
    // substitutes a parameter's own shape.
    int dimension;
};

// Every property name the host knows. A parameter value property (default, ranges) is listed
// with dimension 0: its real type and count come from the parameter type.
constexpr NameRow kNames[] = {
    // generic
    {"OfxPropType", T::String, 1},
    {"OfxPropName", T::String, 1},
    {"OfxPropLabel", T::String, 1},
    {"OfxPropShortLabel", T::String, 1},
    {"OfxPropLongLabel", T::String, 1},
    {"OfxPropVersion", T::Int, 0},
    {"OfxPropVersionLabel", T::String, 1},
    {"OfxPropAPIVersion", T::Int, 0},
    {"OfxPropPluginDescription", T::String, 1},
    {"OfxPropIcon", T::String, 2},
    {"OfxPropTime", T::Double, 1},
    {"OfxPropIsInteractive", T::Int, 1},
    {"OfxPropInstanceData", T::Pointer, 1},
    {"OfxPropChangeReason", T::String, 1},
    {"OfxPropEffectInstance", T::Pointer, 1},
    {"OfxPropHostOSHandle", T::Pointer, 1},
    {"OfxPluginPropFilePath", T::String, 1},
    {"OfxPluginPropParamPageOrder", T::String, 0},
    // host and effect capabilities
    {"OfxImageEffectHostPropIsBackground", T::Int, 1},
    {"OfxImageEffectPropSupportsOverlays", T::Int, 1},
    {"OfxImageEffectPropSupportsMultiResolution", T::Int, 1},
    {"OfxImageEffectPropSupportsTiles", T::Int, 1},
    {"OfxImageEffectPropTemporalClipAccess", T::Int, 1},
    {"OfxImageEffectPropSupportedComponents", T::String, 0},
    {"OfxImageEffectPropSupportedContexts", T::String, 0},
    {"OfxImageEffectPropSupportedPixelDepths", T::String, 0},
    {"OfxImageEffectPropSupportsMultipleClipDepths", T::Int, 1},
    {"OfxImageEffectPropSupportsMultipleClipPARs", T::Int, 1},
    {"OfxImageEffectPropSetableFrameRate", T::Int, 1},
    {"OfxImageEffectPropSetableFielding", T::Int, 1},
    {"OfxImageEffectPropClipPreferencesSlaveParam", T::String, 0},
    {"OfxImageEffectPluginPropGrouping", T::String, 1},
    {"OfxImageEffectPluginPropSingleInstance", T::Int, 1},
    {"OfxImageEffectPluginRenderThreadSafety", T::String, 1},
    {"OfxImageEffectPluginPropHostFrameThreading", T::Int, 1},
    {"OfxImageEffectPluginPropFieldRenderTwiceAlways", T::Int, 1},
    {"OfxImageEffectPluginPropOverlayInteractV1", T::Pointer, 1},
    {"OfxParamHostPropSupportsCustomInteract", T::Int, 1},
    {"OfxParamHostPropSupportsStringAnimation", T::Int, 1},
    {"OfxParamHostPropSupportsChoiceAnimation", T::Int, 1},
    {"OfxParamHostPropSupportsBooleanAnimation", T::Int, 1},
    {"OfxParamHostPropSupportsCustomAnimation", T::Int, 1},
    {"OfxParamHostPropMaxParameters", T::Int, 1},
    {"OfxParamHostPropMaxPages", T::Int, 1},
    {"OfxParamHostPropPageRowColumnCount", T::Int, 2},
    // effect instance
    {"OfxImageEffectPropContext", T::String, 1},
    {"OfxImageEffectPropProjectSize", T::Double, 2},
    {"OfxImageEffectPropProjectOffset", T::Double, 2},
    {"OfxImageEffectPropProjectExtent", T::Double, 2},
    {"OfxImageEffectPropProjectPixelAspectRatio", T::Double, 1},
    {"OfxImageEffectInstancePropEffectDuration", T::Double, 1},
    {"OfxImageEffectInstancePropSequentialRender", T::Int, 1},
    {"OfxImageEffectPropFrameRate", T::Double, 1},
    // clips and images
    {"OfxImageEffectPropPixelDepth", T::String, 1},
    {"OfxImageEffectPropComponents", T::String, 1},
    {"OfxImageEffectPropPreMultiplication", T::String, 1},
    {"OfxImageEffectPropFrameRange", T::Double, 2},
    {"OfxImageEffectPropUnmappedFrameRange", T::Double, 2},
    {"OfxImageEffectPropUnmappedFrameRate", T::Double, 1},
    {"OfxImageClipPropOptional", T::Int, 1},
    {"OfxImageClipPropIsMask", T::Int, 1},
    {"OfxImageClipPropFieldExtraction", T::String, 1},
    {"OfxImageClipPropFieldOrder", T::String, 1},
    {"OfxImageClipPropConnected", T::Int, 1},
    {"OfxImageClipPropUnmappedPixelDepth", T::String, 1},
    {"OfxImageClipPropUnmappedComponents", T::String, 1},
    {"OfxImageClipPropContinuousSamples", T::Int, 1},
    {"OfxImagePropPixelAspectRatio", T::Double, 1},
    {"OfxImagePropData", T::Pointer, 1},
    {"OfxImagePropBounds", T::Int, 4},
    {"OfxImagePropRegionOfDefinition", T::Int, 4},
    {"OfxImagePropRowBytes", T::Int, 1},
    {"OfxImagePropField", T::String, 1},
    {"OfxImagePropUniqueIdentifier", T::String, 1},
    // action arguments
    {"OfxImageEffectPropRenderScale", T::Double, 2},
    {"OfxImageEffectPropRenderWindow", T::Int, 4},
    {"OfxImageEffectPropFieldToRender", T::String, 1},
    {"OfxImageEffectPropSequentialRenderStatus", T::Int, 1},
    {"OfxImageEffectPropInteractiveRenderStatus", T::Int, 1},
    {"OfxImageEffectPropFrameStep", T::Double, 1},
    {"OfxImageEffectPropRegionOfDefinition", T::Double, 4},
    {"OfxImageEffectPropRegionOfInterest", T::Double, 4},
    {"OfxImageEffectFrameVarying", T::Int, 1},
    // parameters
    {"OfxParamPropType", T::String, 1},
    {"OfxParamPropScriptName", T::String, 1},
    {"OfxParamPropSecret", T::Int, 1},
    {"OfxParamPropHint", T::String, 1},
    {"OfxParamPropParent", T::String, 1},
    {"OfxParamPropEnabled", T::Int, 1},
    {"OfxParamPropDataPtr", T::Pointer, 1},
    {"OfxParamPropCanUndo", T::Int, 1},
    {"OfxParamPropPluginMayWrite", T::Int, 1},
    {"OfxParamPropInteractV1", T::Pointer, 1},
    {"OfxParamPropAnimates", T::Int, 1},
    {"OfxParamPropIsAnimating", T::Int, 1},
    {"OfxParamPropIsAutoKeying", T::Int, 1},
    {"OfxParamPropPersistant", T::Int, 1},
    {"OfxParamPropEvaluateOnChange", T::Int, 1},
    {"OfxParamPropCacheInvalidation", T::String, 1},
    {"OfxParamPropDefault", T::Double, 0},
    {"OfxParamPropMin", T::Double, 0},
    {"OfxParamPropMax", T::Double, 0},
    {"OfxParamPropDisplayMin", T::Double, 0},
    {"OfxParamPropDisplayMax", T::Double, 0},
    {"OfxParamPropIncrement", T::Double, 1},
    {"OfxParamPropDigits", T::Int, 1},
    {"OfxParamPropDoubleType", T::String, 1},
    {"OfxParamPropDimensionLabel", T::String, 1},
    {"OfxParamPropChoiceOption", T::String, 0},
    {"OfxParamPropGroupOpen", T::Int, 1},
    {"OfxParamPropPageChild", T::String, 0},
    {"OfxParamPropStringMode", T::String, 1},
    {"OfxParamPropStringFilePathExists", T::Int, 1},
};

// Per-clip names of the clip-preferences action's out-arguments: prefix + clip name.
constexpr const char* kClipPrefComponents = "OfxImageClipPropComponents_";
// Like kClipPrefComponents, these prefixes are joined with a clip name in layoutOf; for a clip
// "Source" the depth entry is "OfxImageClipPropDepth_Source".
constexpr const char* kClipPrefDepth = "OfxImageClipPropDepth_";
constexpr const char* kClipPrefPAR = "OfxImageClipPropPAR_";
// Prefix of the per-clip region-of-interest results; each key is this prefix followed by the clip
// name.
constexpr const char* kClipRoI = "OfxImageClipPropRoI_";

// One row of a set layout: a name that must exist in kNames, and whether the plug-in may write
// that property in this kind of set.
struct LayoutRow {
    const char* name;
    bool pluginWritable;
};
using Rows = std::vector<LayoutRow>;

// Built once on first use from kNames, with keys that view the literals in kNames. If a name
// appeared twice, emplace would keep the first row.
const std::unordered_map<std::string_view, const NameRow*>& nameIndex()
{
    static const auto index = [] {
        std::unordered_map<std::string_view, const NameRow*> m;
        for (const NameRow& row : kNames)
            m.emplace(row.name, &row);
        return m;
    }();
    return index;
}

// What the host publishes about itself; every entry is read-only to the plug-in.
const Rows kHostRows = {
    {"OfxPropType", false}, {"OfxPropName", false}, {"OfxPropLabel", false}, {"OfxPropVersion", false},
    {"OfxPropVersionLabel", false}, {"OfxPropAPIVersion", false}, {"OfxPropHostOSHandle", false},
    {"OfxImageEffectHostPropIsBackground", false}, {"OfxImageEffectPropSupportsOverlays", false},
    {"OfxImageEffectPropSupportsMultiResolution", false}, {"OfxImageEffectPropSupportsTiles", false},
    {"OfxImageEffectPropTemporalClipAccess", false}, {"OfxImageEffectPropSupportedComponents", false},
    {"OfxImageEffectPropSupportedContexts", false}, {"OfxImageEffectPropSupportedPixelDepths", false},
    {"OfxImageEffectPropSupportsMultipleClipDepths", false}, {"OfxImageEffectPropSupportsMultipleClipPARs", false},
    {"OfxImageEffectPropSetableFrameRate", false}, {"OfxImageEffectPropSetableFielding", false},
    {"OfxImageEffectInstancePropSequentialRender", false}, {"OfxParamHostPropSupportsCustomInteract", false},
    {"OfxParamHostPropSupportsStringAnimation", false}, {"OfxParamHostPropSupportsChoiceAnimation", false},
    {"OfxParamHostPropSupportsBooleanAnimation", false}, {"OfxParamHostPropSupportsCustomAnimation", false},
    {"OfxParamHostPropMaxParameters", false}, {"OfxParamHostPropMaxPages", false},
    {"OfxParamHostPropPageRowColumnCount", false},
};

// Properties of the general and per-context effect descriptors. Apart from the type and the file
// path, the plug-in may set every one of them.
const Rows kEffectDescriptorRows = {
    {"OfxPropType", false}, {"OfxPluginPropFilePath", false}, {"OfxPropLabel", true}, {"OfxPropShortLabel", true},
    {"OfxPropLongLabel", true}, {"OfxPropVersion", true}, {"OfxPropVersionLabel", true},
    {"OfxPropPluginDescription", true}, {"OfxImageEffectPropSupportedContexts", true},
    {"OfxImageEffectPluginPropGrouping", true}, {"OfxImageEffectPluginPropSingleInstance", true},
    {"OfxImageEffectPluginRenderThreadSafety", true}, {"OfxImageEffectPluginPropHostFrameThreading", true},
    {"OfxImageEffectPluginPropOverlayInteractV1", true}, {"OfxImageEffectPropSupportsMultiResolution", true},
    {"OfxImageEffectPropSupportsTiles", true}, {"OfxImageEffectPropTemporalClipAccess", true},
    {"OfxImageEffectPropSupportedPixelDepths", true}, {"OfxImageEffectPluginPropFieldRenderTwiceAlways", true},
    {"OfxImageEffectPropSupportsMultipleClipDepths", true}, {"OfxImageEffectPropSupportsMultipleClipPARs", true},
    {"OfxImageEffectPropClipPreferencesSlaveParam", true},
};

// An instance starts as a copy of its descriptor (as common hosts build it) plus these.
const Rows kEffectInstanceRows = {
    {"OfxImageEffectPropContext", false}, {"OfxPropInstanceData", true},
    {"OfxImageEffectPropProjectSize", false}, {"OfxImageEffectPropProjectOffset", false},
    {"OfxImageEffectPropProjectExtent", false}, {"OfxImageEffectPropProjectPixelAspectRatio", false},
    {"OfxImageEffectInstancePropEffectDuration", false}, {"OfxImageEffectInstancePropSequentialRender", true},
    {"OfxImageEffectPropFrameRate", false}, {"OfxPropIsInteractive", false},
};

// A clip descriptor's type and name are read-only to the plug-in; the rest are writable.
const Rows kClipDescriptorRows = {
    {"OfxPropType", false}, {"OfxPropName", false}, {"OfxPropLabel", true}, {"OfxPropShortLabel", true},
    {"OfxPropLongLabel", true}, {"OfxImageEffectPropSupportedComponents", true},
    {"OfxImageEffectPropTemporalClipAccess", true}, {"OfxImageClipPropOptional", true},
    {"OfxImageClipPropFieldExtraction", true}, {"OfxImageClipPropIsMask", true},
    {"OfxImageEffectPropSupportsTiles", true},
};

// Appended after the clip descriptor rows for a clip instance; every added property is read-only
// to the plug-in.
const Rows kClipInstanceRows = {
    {"OfxImageEffectPropPixelDepth", false}, {"OfxImageEffectPropComponents", false},
    {"OfxImageClipPropUnmappedPixelDepth", false}, {"OfxImageClipPropUnmappedComponents", false},
    {"OfxImageEffectPropPreMultiplication", false}, {"OfxImagePropPixelAspectRatio", false},
    {"OfxImageEffectPropFrameRate", false}, {"OfxImageEffectPropFrameRange", false},
    {"OfxImageClipPropFieldOrder", false}, {"OfxImageClipPropConnected", false},
    {"OfxImageEffectPropUnmappedFrameRange", false}, {"OfxImageEffectPropUnmappedFrameRate", false},
    {"OfxImageClipPropContinuousSamples", false},
};

// An image's properties, all read-only to the plug-in.
const Rows kImageRows = {
    {"OfxPropType", false}, {"OfxImageEffectPropPixelDepth", false}, {"OfxImageEffectPropComponents", false},
    {"OfxImageEffectPropPreMultiplication", false}, {"OfxImageEffectPropRenderScale", false},
    {"OfxImagePropPixelAspectRatio", false}, {"OfxImagePropData", false}, {"OfxImagePropBounds", false},
    {"OfxImagePropRegionOfDefinition", false}, {"OfxImagePropRowBytes", false}, {"OfxImagePropField", false},
    {"OfxImagePropUniqueIdentifier", false},
};

// The parameter set itself carries only the page order, which the plug-in may write.
const Rows kParamSetRows = {{"OfxPluginPropParamPageOrder", true}};

// Rows every parameter gets whatever its type, push buttons, groups and pages included. The type,
// name and parameter type are read-only.
const Rows kParamCommonRows = {
    {"OfxPropType", false}, {"OfxPropName", false}, {"OfxPropLabel", true}, {"OfxPropShortLabel", true},
    {"OfxPropLongLabel", true}, {"OfxPropIcon", true}, {"OfxParamPropType", false},
    {"OfxParamPropScriptName", true}, {"OfxParamPropSecret", true}, {"OfxParamPropHint", true},
    {"OfxParamPropParent", true}, {"OfxParamPropEnabled", true}, {"OfxParamPropDataPtr", true},
    {"OfxParamPropCanUndo", true}, {"OfxParamPropPluginMayWrite", true}, {"OfxParamPropInteractV1", true},
};

// Rows for parameters that hold a value. appendParam replaces the default's catalogue type and
// dimension with the parameter's own shape.
const Rows kParamValueRows = {
    {"OfxParamPropDefault", true}, {"OfxParamPropAnimates", true}, {"OfxParamPropIsAnimating", false},
    {"OfxParamPropIsAutoKeying", false}, {"OfxParamPropPersistant", true}, {"OfxParamPropEvaluateOnChange", true},
    {"OfxParamPropCacheInvalidation", true},
};

// Added only for numeric parameters, with the parameter's own type and count rather than the
// catalogue's.
const Rows kParamRangeRows = {
    {"OfxParamPropMin", true}, {"OfxParamPropMax", true}, {"OfxParamPropDisplayMin", true},
    {"OfxParamPropDisplayMax", true},
};

// Added for every parameter type whose name starts with OfxParamTypeDouble: the 1D, 2D and 3D
// doubles.
const Rows kParamDoubleRows = {
    {"OfxParamPropIncrement", true}, {"OfxParamPropDigits", true}, {"OfxParamPropDoubleType", true},
};

// The action-argument layouts from here on are read-only to the plug-in. The out-argument layouts
// are writable, since the plug-in returns its results through them.
const Rows kArgsDescribeInContextRows = {{"OfxImageEffectPropContext", false}};
const Rows kArgsChangeBlockRows = {{"OfxPropChangeReason", false}};
const Rows kArgsInstanceChangedRows = {
    {"OfxPropType", false}, {"OfxPropName", false}, {"OfxPropChangeReason", false}, {"OfxPropTime", false},
    {"OfxImageEffectPropRenderScale", false},
};
const Rows kArgsRenderRows = {
    {"OfxPropTime", false}, {"OfxImageEffectPropFieldToRender", false}, {"OfxImageEffectPropRenderWindow", false},
    {"OfxImageEffectPropRenderScale", false}, {"OfxImageEffectPropSequentialRenderStatus", false},
    {"OfxImageEffectPropInteractiveRenderStatus", false},
};
const Rows kArgsSequenceRenderRows = {
    {"OfxImageEffectPropFrameRange", false}, {"OfxImageEffectPropFrameStep", false},
    {"OfxPropIsInteractive", false}, {"OfxImageEffectPropRenderScale", false},
    {"OfxImageEffectPropSequentialRenderStatus", false}, {"OfxImageEffectPropInteractiveRenderStatus", false},
};
const Rows kArgsIsIdentityRows = {
    {"OfxPropTime", false}, {"OfxImageEffectPropFieldToRender", false}, {"OfxImageEffectPropRenderWindow", false},
    {"OfxImageEffectPropRenderScale", false},
};
const Rows kOutIsIdentityRows = {{"OfxPropName", true}, {"OfxPropTime", true}};
const Rows kArgsRegionOfDefinitionRows = {{"OfxPropTime", false}, {"OfxImageEffectPropRenderScale", false}};
const Rows kOutRegionOfDefinitionRows = {{"OfxImageEffectPropRegionOfDefinition", true}};
// The region of interest here is an input argument; the per-clip results are laid out separately
// in layoutOf.
const Rows kArgsRegionsOfInterestRows = {
    {"OfxPropTime", false}, {"OfxImageEffectPropRenderScale", false},
    {"OfxImageEffectPropRegionOfInterest", false},
};
// Effect-wide clip-preference results. layoutOf appends the per-clip components, depth and pixel
// aspect ratio entries after these.
const Rows kOutClipPreferencesRows = {
    {"OfxImageEffectPropFrameRate", true}, {"OfxImageEffectPropPreMultiplication", true},
    {"OfxImageClipPropFieldOrder", true}, {"OfxImageClipPropContinuousSamples", true},
    {"OfxImageEffectFrameVarying", true},
};

// .at throws std::out_of_range for a name missing from kNames, so every layout row must name a
// catalogued property. The catalogue supplies type and dimension; the row supplies writability.
PropSpec specOf(const char* name, bool writable)
{
    const NameRow* row = nameIndex().at(name);
    return PropSpec{row->name, row->type, row->dimension, writable};
}

// Appends in row order; layoutOf's duplicate removal relies on this order to keep the first
// occurrence.
void append(std::vector<PropSpec>& out, const Rows& rows)
{
    for (const LayoutRow& row : rows)
        out.push_back(specOf(row.name, row.pluginWritable));
}

void appendParam(std::vector<PropSpec>& out, std::string_view paramType)
{
    // Common rows come first, so they win over any later row with the same name when layoutOf
    // removes repeats.
    append(out, kParamCommonRows);
    ParamValueShape shape{};
    // Unknown types and types holding no value stop after the common rows. A group additionally
    // gets its open flag, and a page its child list; a push button gets nothing more.
    if (!paramValueShape(paramType, shape) || shape.count == 0) {
        if (paramType == "OfxParamTypeGroup")
            out.push_back(specOf("OfxParamPropGroupOpen", true));
        if (paramType == "OfxParamTypePage")
            out.push_back(specOf("OfxParamPropPageChild", true));
        return;
    }
    // Shaped specs are plugin-writable and take the parameter's type and count; for
    // OfxParamTypeRGB the default becomes Double with 3 values.
    const auto shaped = [&](const char* name) { return PropSpec{name, shape.type, shape.count, true}; };
    for (const LayoutRow& row : kParamValueRows)
        out.push_back(row.name == std::string_view("OfxParamPropDefault") ? shaped(row.name)
                                                                          : specOf(row.name, row.pluginWritable));
    // Numeric means an int or double value that is not boolean, choice or colour, so strings and
    // custom parameters are excluded too. Example: OfxParamTypeInteger2D gets min, max, display
    // min and display max as Int with 2 values, while OfxParamTypeBoolean gets none of them.
    const bool numeric = shape.type != PropType::String && paramType != "OfxParamTypeBoolean" &&
                         paramType != "OfxParamTypeChoice" && paramType != "OfxParamTypeRGB" &&
                         paramType != "OfxParamTypeRGBA";
    if (numeric)
        for (const LayoutRow& row : kParamRangeRows)
            out.push_back(shaped(row.name));
    // A prefix match, so OfxParamTypeDouble2D and OfxParamTypeDouble3D also get increment, digits
    // and double type.
    if (paramType.rfind("OfxParamTypeDouble", 0) == 0)
        append(out, kParamDoubleRows);
    // One label per component: an RGBA parameter gets four dimension labels, a one-value parameter
    // none.
    if (shape.count > 1)
        out.push_back(PropSpec{"OfxParamPropDimensionLabel", PropType::String, shape.count, true});
    if (paramType == "OfxParamTypeChoice")
        out.push_back(specOf("OfxParamPropChoiceOption", true));
    // Custom parameters share the string value shape but compare unequal here, so they get no
    // string-mode rows.
    if (paramType == "OfxParamTypeString") {
        out.push_back(specOf("OfxParamPropStringMode", true));
        out.push_back(specOf("OfxParamPropStringFilePathExists", true));
    }
}

} // namespace

// Returns "?" for a value outside the listed enumerators, such as one produced by a cast.
const char* propTypeName(PropType type)
{
    switch (type) {
    case PropType::Pointer: return "pointer";
    case PropType::String: return "string";
    case PropType::Double: return "double";
    case PropType::Int: return "int";
    }
    return "?";
}

// Names used in messages; "?" for any value outside the listed enumerators.
const char* setKindName(SetKind kind)
{
    switch (kind) {
    case SetKind::Host: return "host";
    case SetKind::EffectDescriptor: return "effect descriptor";
    case SetKind::EffectInstance: return "effect instance";
    case SetKind::ClipDescriptor: return "clip descriptor";
    case SetKind::ClipInstance: return "clip instance";
    case SetKind::Image: return "image";
    case SetKind::ParamSet: return "parameter set";
    case SetKind::ParamDescriptor: return "parameter descriptor";
    case SetKind::ParamInstance: return "parameter instance";
    case SetKind::ArgsDescribeInContext: return "describe-in-context arguments";
    case SetKind::ArgsChangeBlock: return "instance-change block arguments";
    case SetKind::ArgsInstanceChanged: return "instance-changed arguments";
    case SetKind::ArgsRender: return "render arguments";
    case SetKind::ArgsSequenceRender: return "sequence-render arguments";
    case SetKind::ArgsIsIdentity: return "is-identity arguments";
    case SetKind::OutIsIdentity: return "is-identity results";
    case SetKind::ArgsRegionOfDefinition: return "region-of-definition arguments";
    case SetKind::OutRegionOfDefinition: return "region-of-definition results";
    case SetKind::ArgsRegionsOfInterest: return "regions-of-interest arguments";
    case SetKind::OutRegionsOfInterest: return "regions-of-interest results";
    case SetKind::OutClipPreferences: return "clip-preferences results";
    case SetKind::Custom: return "custom";
    }
    return "?";
}

const PropSpec* findPropSpec(std::string_view name)
{
    // Definitions are handed out by pointer, so they live as long as the process.
    static const auto propDefs = [] {
        // A separate map from nameIndex that holds PropSpec values, each marked not
        // plugin-writable. Writability for a given set comes only from layoutOf.
        std::unordered_map<std::string_view, PropSpec> m;
        for (const NameRow& row : kNames)
            m.emplace(row.name, PropSpec{row.name, row.type, row.dimension, false});
        return m;
    }();
    const auto it = propDefs.find(name);
    // Null for a name the catalogue lacks, including the per-clip result names that layoutOf
    // builds.
    return it == propDefs.end() ? nullptr : &it->second;
}

bool paramValueShape(std::string_view paramType, ParamValueShape& shape)
{
    // Matching is on the exact type name. Group, page and push button are known types with a count
    // of 0, which Param::holdsValue reads as holding no value. An unknown type returns false and
    // leaves shape untouched.
    struct Row {
        std::string_view type;
        ParamValueShape shape;
    };
    static constexpr Row rows[] = {
        {"OfxParamTypeInteger", {PropType::Int, 1}},     {"OfxParamTypeDouble", {PropType::Double, 1}},
        {"OfxParamTypeBoolean", {PropType::Int, 1}},     {"OfxParamTypeChoice", {PropType::Int, 1}},
        {"OfxParamTypeRGBA", {PropType::Double, 4}},     {"OfxParamTypeRGB", {PropType::Double, 3}},
        {"OfxParamTypeDouble2D", {PropType::Double, 2}}, {"OfxParamTypeInteger2D", {PropType::Int, 2}},
        {"OfxParamTypeDouble3D", {PropType::Double, 3}}, {"OfxParamTypeInteger3D", {PropType::Int, 3}},
        {"OfxParamTypeString", {PropType::String, 1}},   {"OfxParamTypeCustom", {PropType::String, 1}},
        {"OfxParamTypeGroup", {PropType::Int, 0}},       {"OfxParamTypePage", {PropType::Int, 0}},
        {"OfxParamTypePushButton", {PropType::Int, 0}},
    };
    for (const Row& row : rows)
        if (row.type == paramType) {
            shape = row.shape;
            return true;
        }
    return false;
}

// clipNames is read only for the two per-clip result kinds, and paramType only for parameter
// descriptors and instances.
std::vector<PropSpec> layoutOf(SetKind kind, std::string_view paramType, const std::vector<std::string>& clipNames)
{
    std::vector<PropSpec> out;
    switch (kind) {
    case SetKind::Host: append(out, kHostRows); break;
    case SetKind::EffectDescriptor: append(out, kEffectDescriptorRows); break;
    // An instance layout is its descriptor layout followed by the instance-only rows; the clip
    // instance below is built the same way.
    case SetKind::EffectInstance:
        append(out, kEffectDescriptorRows);
        append(out, kEffectInstanceRows);
        break;
    case SetKind::ClipDescriptor: append(out, kClipDescriptorRows); break;
    case SetKind::ClipInstance:
        append(out, kClipDescriptorRows);
        append(out, kClipInstanceRows);
        break;
    case SetKind::Image: append(out, kImageRows); break;
    case SetKind::ParamSet: append(out, kParamSetRows); break;
    // A parameter's descriptor and instance share one layout.
    case SetKind::ParamDescriptor:
    case SetKind::ParamInstance: appendParam(out, paramType); break;
    case SetKind::ArgsDescribeInContext: append(out, kArgsDescribeInContextRows); break;
    case SetKind::ArgsChangeBlock: append(out, kArgsChangeBlockRows); break;
    case SetKind::ArgsInstanceChanged: append(out, kArgsInstanceChangedRows); break;
    case SetKind::ArgsRender: append(out, kArgsRenderRows); break;
    case SetKind::ArgsSequenceRender: append(out, kArgsSequenceRenderRows); break;
    case SetKind::ArgsIsIdentity: append(out, kArgsIsIdentityRows); break;
    case SetKind::OutIsIdentity: append(out, kOutIsIdentityRows); break;
    case SetKind::ArgsRegionOfDefinition: append(out, kArgsRegionOfDefinitionRows); break;
    case SetKind::OutRegionOfDefinition: append(out, kOutRegionOfDefinitionRows); break;
    case SetKind::ArgsRegionsOfInterest: append(out, kArgsRegionsOfInterestRows); break;
    case SetKind::OutRegionsOfInterest:
        // One Double result of 4 values per clip: a clip "Source" gives
        // "OfxImageClipPropRoI_Source". With no clip names the set is empty.
        for (const std::string& clip : clipNames)
            out.push_back(PropSpec{kClipRoI + clip, PropType::Double, 4, true});
        break;
    case SetKind::OutClipPreferences:
        append(out, kOutClipPreferencesRows);
        // Three results per clip follow the five effect-wide rows, so two clips give 5 + 6 = 11
        // properties.
        for (const std::string& clip : clipNames) {
            out.push_back(PropSpec{kClipPrefComponents + clip, PropType::String, 1, true});
            out.push_back(PropSpec{kClipPrefDepth + clip, PropType::String, 1, true});
            out.push_back(PropSpec{kClipPrefPAR + clip, PropType::Double, 1, true});
        }
        break;
    // A custom set starts empty.
    case SetKind::Custom: break;
    }
    // Parameter layouts may name a property twice (common and per-type rows); keep the first.
    std::vector<PropSpec> unique;
    // Keeps first occurrences in their original order, so a repeated name takes the type, count
    // and writability of its first row.
    for (PropSpec& propDef : out)
        if (std::none_of(unique.begin(), unique.end(), [&](const PropSpec& s) { return s.name == propDef.name; }))
            unique.push_back(std::move(propDef));
    return unique;
}

} // namespace Pelqa::OfxTestHost
