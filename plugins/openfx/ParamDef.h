#pragma once
// The child's parameter description as the OpenFX plug-in keeps it, the values it sends back
// to the child, and the rules for applying the child's change answers. No host calls here.

#include "channel/ParamDescription.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Pelqa::OFX {

// The kind of a description entry and its "type" texts: the channel's one list.
using VRPC::hasValue;
using VRPC::ParamKind;
using VRPC::paramKindFromText;
using VRPC::paramKindText;

struct ParamValue {
    enum Tag : int32_t { None = 0, Bool = 1, Int = 2, Color = 3, Double = 4, String = 5 };

    int32_t tag = None;
    bool b = false;
    int32_t i = 0;     // a combobox's choice counted from 1 (from 0 in a default)
    uint32_t color = 0; // 0xAARRGGBB
    double d = 0.0;
    std::string s;

    static ParamValue ofBool(bool v) { ParamValue p; p.tag = Bool; p.b = v; return p; }
    static ParamValue ofInt(int32_t v) { ParamValue p; p.tag = Int; p.i = v; return p; }
    static ParamValue ofColor(uint32_t v) { ParamValue p; p.tag = Color; p.color = v; return p; }
    static ParamValue ofDouble(double v) { ParamValue p; p.tag = Double; p.d = v; return p; }
};

struct ParamDef {
    std::string name;
    std::string ofxName;
    ParamKind s_type = ParamKind::None;
    ParamValue def;
    double min = 0.0;
    double max = 100.0;
    std::string caption;
    std::string values; // combobox items joined with '|'
    int32_t id = -1;
    bool supervise = false;
    bool hidden = false;
    bool disabled = false;
};

using ParamDefs = std::map<int32_t, ParamDef>;

// "P_" followed by the decimal id.
std::string ofxParamName(int32_t id);
// The id of a "P_<digits>" name (at least 0, fits int32), or -1.
int32_t idFromOfxName(std::string_view name);

ParamDef paramDefFromNode(const VRPC::ParamTree& node);
// Every child of the root, whatever its key, by id (a later entry replaces an earlier one).
ParamDefs paramDefsFromText(std::string_view description);

// A combobox's options: values split at every '|' (an empty text gives one empty option).
std::vector<std::string> choiceOptions(const std::string& values);
// The stored default clamped to the options.
int32_t choiceDefaultIndex(const ParamDef& def);

// The values text: one "param" per value in the given order; a value without a tag writes
// the id only.
std::string valuesText(const std::vector<std::pair<int32_t, ParamValue>>& values);

// What to do with one entry of the child's change answer.
struct ChangeDecision {
    bool setValue = false;
    ParamValue value;       // Double for angle/slider, Bool, Int (choice index from 0), Color
    bool setEnabled = false;
    bool enabled = true;
    bool choiceOutOfRange = false; // the child named a choice the parameter does not have
};

// current: the parameter's value as getParamValue reads it; enabled and secret: its
// "OfxParamPropEnabled" and "OfxParamPropSecret".
ChangeDecision decideChange(const ParamDef& def, const ParamValue& current,
                            const VRPC::ParamTree& entry, bool enabled, bool secret);

} // namespace Pelqa::OFX
