#pragma once
// The test host's own list of OpenFX properties: each name with its value type and dimension, and
// which names each kind of property set holds and whether a plug-in may write them there.
//
// The names are spelled out here again on purpose, not taken from the plug-in's API header, so a
// misspelt name on either side shows up as a protocol violation instead of passing on both.

#include <string>
#include <string_view>
#include <vector>

namespace Pelqa::OfxTestHost {

enum class PropType { Pointer, String, Double, Int };

const char* propTypeName(PropType type);

struct PropSpec {
    std::string name;
    PropType type;
    int dimension; // 0: any number of values
    bool pluginWritable;
};

// Every kind of property set the host hands out.
enum class SetKind {
    Host,
    EffectDescriptor,
    EffectInstance,
    ClipDescriptor,
    ClipInstance,
    Image,
    ParamSet,
    ParamDescriptor,
    ParamInstance,
    ArgsDescribeInContext,
    ArgsChangeBlock,
    ArgsInstanceChanged,
    ArgsRender,
    ArgsSequenceRender,
    ArgsIsIdentity,
    OutIsIdentity,
    ArgsRegionOfDefinition,
    OutRegionOfDefinition,
    ArgsRegionsOfInterest,
    OutRegionsOfInterest,
    OutClipPreferences,
    Custom, // built by a test: holds whatever it is given
};

const char* setKindName(SetKind kind);

// The global dictionary: type and dimension of a known property name, or null.
// A dimension-0 entry for a parameter value property means "depends on the parameter type".
const PropSpec* findPropSpec(std::string_view name);

// The layout of a property set of the given kind. Parameter sets depend on the parameter type
// and clip-preference sets on the clip names, so those are passed along.
std::vector<PropSpec> layoutOf(SetKind kind, std::string_view paramType = {},
                               const std::vector<std::string>& clipNames = {});

// Value type and count of a parameter type's value (int for integer, boolean and choice, doubles
// for double and colour types, a string for string and custom); false for an unknown type.
struct ParamValueShape {
    PropType type;
    int count; // 0 for groups, pages and push buttons
};
bool paramValueShape(std::string_view paramType, ParamValueShape& shape);

} // namespace Pelqa::OfxTestHost
