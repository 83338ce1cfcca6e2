#pragma once
// Parameter description, values and change texts: property trees in the INFO text format
// (indent of four blanks), one "param" child per parameter.

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Pelqa::VRPC {

using ParamTree = boost::property_tree::ptree;

// Flag bits of a parameter entry; a clear bit writes no key.
enum ParamFlags : int32_t {
    ParamDisabled = 1,
    ParamSupervise = 2,
    ParamHidden = 4,
    ParamForce = 8,
};

// The kind of a description entry, from its "type" text. Every reader of a description (the
// plug-ins, child-render) and the child's writer go through these, so the list of kinds is kept
// once. The numbers are fixed; never renumber.
enum class ParamKind : int32_t {
    None = 0, // a missing or unknown "type"
    Angle = 1,
    Slider = 2,
    Button = 3,
    StartGroup = 4,
    EndGroup = 5,
    Checkbox = 6,
    Combobox = 7,
    Color = 8,
};

// The kind of a "type" text (exact, case-sensitive); None for any other text.
ParamKind paramKindFromText(std::string_view type);
// The kind of a description entry: its "type" key read by paramKindFromText.
ParamKind paramKindOf(const ParamTree& entry);
// The "type" text of a kind ("(unknown)" for None).
const char* paramKindText(ParamKind kind);
// Kinds whose entries carry a value the child reads.
bool hasValue(ParamKind kind);

// The INFO text of a tree; the empty text (and one log line) when the writer fails.
std::string serialize(const ParamTree& tree);

// The tree of an INFO text; an empty tree (and one log line) for a text that cannot be read,
// including any text with an "#include" directive: the text comes from the other process and
// must never make this one open files.
ParamTree deserialize(std::string_view text);

// Puts "id", "name" and the set flags (in the order disabled, hidden, supervise, force).
void addParamCommon(ParamTree& node, int32_t id, std::string_view name, int32_t flags);

// Each builder appends one "param" node at the end of the tree.
void addAngleParam(ParamTree& tree, int32_t id, std::string_view name, int32_t flags,
                   float def, float value);
void addSliderParam(ParamTree& tree, int32_t id, std::string_view name, int32_t def,
                    int32_t value, int32_t minimum, int32_t maximum, int32_t flags);
void addCheckboxParam(ParamTree& tree, int32_t id, std::string_view name, bool def, bool value,
                      int32_t flags);
// items: the item texts joined with '|'.
void addComboboxParam(ParamTree& tree, int32_t id, std::string_view name, int32_t def,
                      int32_t value, std::string_view items, int32_t flags);
void addStartGroup(ParamTree& tree, int32_t id, std::string_view name);
void addEndGroup(ParamTree& tree, int32_t id);

} // namespace Pelqa::VRPC
