/*
 * Translates an instance's parameters into command-line descriptions and applies command-line
 * values back as user edits. toolParams walks the effect's parameters in order, reading their
 * label, group, enabled and secret properties. It classifies single-valued double, integer,
 * boolean and choice parameters by kind and any other value-holding parameter as raw text, then
 * adds English names to the whole list. editParam reverses this: raw values go through the
 * instance's text edit, the others become one-number ParamValues inside a change block.
 */
#include "tools/ofxhost/render/OfxParams.h"

#include "tools/commandline/EnglishNames.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace Pelqa::OfxTestHost {

namespace {

using ToolCommandLine::ToolParam;
using ToolCommandLine::ValueKind;

// OfxParamTypeDouble becomes Double; a type without the prefix comes back unchanged.
std::string shortType(const std::string& type)
{
    const std::string prefix = "OfxParamType";
    return type.rfind(prefix, 0) == 0 ? type.substr(prefix.size()) : type;
}

// The host's own defaults for a range it was not given (the ends of double and int) mean none.
double rangeEnd(double v)
{
    // Either bound marks an open end: a minimum of -2147483648 becomes minus infinity, while -1000
    // stays as it is.
    if (v <= -DBL_MAX / 2 || v <= double(INT_MIN))
        return -INFINITY;
    if (v >= DBL_MAX / 2 || v >= double(INT_MAX))
        return INFINITY;
    return v;
}

// Taken by value so lowercasing leaves the caller's string alone; "Preset Bank" matches.
bool mentionsPreset(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text.find("preset") != std::string::npos;
}

} // namespace

std::vector<ToolParam> toolParams(Instance& instance)
{
    std::vector<ToolParam> params;
    for (const auto& param : instance.effect().params().params()) {
        const Param& p = *param;
        const PropertySet& props = p.props();
        ToolParam t;
        t.id = p.name();
        // Only ids made of "P_" and digits get a number: P_7 gives 7, while P_7a fails the end
        // check and "P_" alone fails the empty check.
        long number = 0;
        const char* digits = t.id.c_str() + 2;
        const char* end = t.id.c_str() + t.id.size();
        if (t.id.rfind("P_", 0) == 0 && std::from_chars(digits, end, number).ptr == end && digits != end)
            t.number = number;
        t.label = props.getString("OfxPropLabel");
        t.type = shortType(p.type());
        t.group = props.getString("OfxParamPropParent");
        // An enabled value of 0 marks the parameter disabled.
        t.disabled = !props.getInt("OfxParamPropEnabled");
        t.hidden = props.getInt("OfxParamPropSecret") != 0;
        const ParamValue value = p.value();
        // One component holding one number; a two-component double has count 2 and falls through
        // to raw.
        const bool single = p.shape().count == 1 && value.numbers.size() == 1;
        if (single && (p.type() == "OfxParamTypeDouble" || p.type() == "OfxParamTypeInteger")) {
            const bool isDouble = p.type() == "OfxParamTypeDouble";
            t.kind = ValueKind::Number;
            t.wholeNumbers = !isDouble;
            // Integer bounds are converted to double before rangeEnd checks them against the int
            // limits.
            t.min = rangeEnd(isDouble ? props.getDouble("OfxParamPropMin") : props.getInt("OfxParamPropMin"));
            t.max = rangeEnd(isDouble ? props.getDouble("OfxParamPropMax") : props.getInt("OfxParamPropMax"));
        } else if (single && p.type() == "OfxParamTypeBoolean") {
            t.kind = ValueKind::Checkbox;
        } else if (single && p.type() == "OfxParamTypeChoice") {
            t.kind = ValueKind::Choice;
            t.options = p.choiceOptions();
            // Label and id are searched together, so either one can flag a preset chooser.
            t.presetChooser = mentionsPreset(t.label + " " + t.id);
        } else if (p.holdsValue()) {
            t.kind = ValueKind::Raw;
            t.rawValue = p.formatValue(value);
        }
        // Raw parameters carry their value as text in rawValue, so only single non-raw kinds get a
        // number.
        if (t.kind != ValueKind::Raw && single)
            t.value = value.numbers[0];
        params.push_back(std::move(t));
    }
    // English names are added once the whole list is built.
    ToolCommandLine::addEnglishNames(params);
    return params;
}

OfxStatus editParam(Instance& instance, const ToolParam& param, const ToolCommandLine::Value& value)
{
    ParamValue v;
    switch (param.kind) {
    // Checkbox on becomes 1.0, and a choice becomes its option index as a double.
    case ValueKind::Number: v.numbers = {value.number}; break;
    case ValueKind::Checkbox: v.numbers = {value.on ? 1.0 : 0.0}; break;
    case ValueKind::Choice: v.numbers = {double(value.option)}; break;
    case ValueKind::Raw:
    // Raw and None values go to the instance's text edit, without a change block opened here.
    case ValueKind::None: return instance.edit(param.id, value.text);
    }
    const auto ok = [](OfxStatus s) { return s == kOfxStatOK || s == kOfxStatReplyDefault; };
    // All three calls run even when begin fails, so the block is always closed; the result reports
    // the first failure in the order begin, edit, end.
    const OfxStatus begin = instance.beginChanges();
    const OfxStatus changed = instance.userEdit(param.id, v);
    const OfxStatus end = instance.endChanges();
    return !ok(begin) ? begin : !ok(changed) ? changed : end;
}

} // namespace Pelqa::OfxTestHost
