/*
 * Turns the child's parameter description text into ParamDef records keyed by id, and maps those
 * ids to and from host parameter names of the form P_<id>. It also writes current values back into
 * the same tree text, and decides which parts of the child's change answers reach the host.
 * paramDefsFromText runs paramDefFromNode on every node of the description. decideChange takes one
 * entry of a change answer together with the def, the host's current value and its enabled and
 * secret flags. It returns what to set without touching the host itself.
 */
#include "plugins/openfx/ParamDef.h"

#include "channel/CLocaleNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Pelqa::OFX {

namespace {

// A number from the child counts as changed only beyond this (single-precision 0.0001, as the
// child itself rounds its values to float).
constexpr double kValueEpsilon = double(0.0001f);

// A missing key and a non-finite number (NaN, infinity) both yield fallback, so a bad min, max or
// default never reaches the host.
double numberOr(const VRPC::ParamTree& node, const char* key, double fallback)
{
    const auto v = VRPC::findNumber<double>(node, key);
    return v && std::isfinite(*v) ? *v : fallback;
}

} // namespace

std::string ofxParamName(int32_t id)
{
    return "P_" + std::to_string(id);
}

// Inverse of ofxParamName: "P_12" gives 12, while "P_", "P_-3", "P_+3", "P_12x" and an id too
// large for int32 all give -1, which callers treat as no child parameter.
int32_t idFromOfxName(std::string_view name)
{
    if (name.size() < 3 || name.substr(0, 2) != "P_")
        return -1;
    int32_t id = -1;
    const char* first = name.data() + 2;
    const char* last = name.data() + name.size();
    if (*first < '0' || *first > '9')
        return -1;
    const auto [end, ec] = std::from_chars(first, last, id);
    if (ec != std::errc() || end != last)
        return -1;
    return id;
}

ParamDef paramDefFromNode(const VRPC::ParamTree& node)
{
    ParamDef d;
    // A node without an id gets -1 and the name P_-1, which idFromOfxName never maps back to an
    // id.
    d.id = VRPC::readNumber<int32_t>(node, "id", -1);
    d.name = node.get<std::string>("name", "");
    d.ofxName = ofxParamName(d.id);
    d.s_type = VRPC::paramKindOf(node);
    d.min = numberOr(node, "min", 0.0);
    // Without min and max a slider spans 0 to 100.
    d.max = numberOr(node, "max", 100.0);
    d.caption = node.get<std::string>("caption", "");
    d.values = node.get<std::string>("values", "");
    d.supervise = VRPC::readNumber<bool>(node, "supervise", false);
    d.hidden = VRPC::readNumber<bool>(node, "hidden", false);
    d.disabled = VRPC::readNumber<bool>(node, "disabled", false);
    switch (d.s_type) {
    case ParamKind::Angle:
    case ParamKind::Slider: d.def = ParamValue::ofDouble(numberOr(node, "def", 0.0)); break;
    case ParamKind::Checkbox:
        d.def = ParamValue::ofBool(VRPC::readNumber<bool>(node, "def", false));
        break;
    case ParamKind::Combobox: {
        // A text default of 2 becomes index 1; a missing default becomes -1, which
        // choiceDefaultIndex later clamps to 0.
        const auto def = VRPC::findNumber<int32_t>(node, "def");
        // Counted from 1 in the text, from 0 in the default; the subtraction must not wrap.
        d.def = ParamValue::ofInt(def && *def > std::numeric_limits<int32_t>::min() ? *def - 1 : -1);
        break;
    }
    case ParamKind::Color:
        d.def = ParamValue::ofColor(VRPC::readNumber<uint32_t>(node, "def", 0u));
        break;
    default: break;
    }
    return d;
}

ParamDefs paramDefsFromText(std::string_view description)
{
    ParamDefs defs;
    const VRPC::ParamTree tree = VRPC::deserialize(description);
    for (const auto& [key, node] : tree) {
        ParamDef d = paramDefFromNode(node);
        const int32_t id = d.id;
        // insert_or_assign keeps the last node of any repeated id.
        defs.insert_or_assign(id, std::move(d));
    }
    return defs;
}

// Splits on every '|' and keeps empty pieces: "a||b" gives a, empty, b; "a|" ends with an empty
// option; an empty string gives one empty option, never an empty list.
std::vector<std::string> choiceOptions(const std::string& values)
{
    std::vector<std::string> options;
    size_t start = 0;
    for (;;) {
        const size_t bar = values.find('|', start);
        options.push_back(values.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return options;
        start = bar + 1;
    }
}

int32_t choiceDefaultIndex(const ParamDef& def)
{
    // last is never below 0 because choiceOptions returns at least one option; with "a|b|c" a
    // default of 5 clamps to 2 and -1 clamps to 0.
    const int32_t last = int32_t(choiceOptions(def.values).size()) - 1;
    return std::clamp(def.def.i, 0, last);
}

// Each pair becomes a "param" child holding id and value; a value whose tag matches no case is
// written with its id only.
std::string valuesText(const std::vector<std::pair<int32_t, ParamValue>>& values)
{
    VRPC::ParamTree tree;
    for (const auto& [id, v] : values) {
        VRPC::ParamTree& node = tree.add_child("param", VRPC::ParamTree());
        VRPC::putNumber(node, "id", id);
        switch (v.tag) {
        case ParamValue::Bool: VRPC::putNumber(node, "value", v.b); break;
        case ParamValue::Int: VRPC::putNumber(node, "value", v.i); break;
        case ParamValue::Color: VRPC::putNumber(node, "value", v.color); break;
        case ParamValue::Double: VRPC::putNumber(node, "value", v.d); break;
        case ParamValue::String: node.put("value", v.s); break;
        default: break;
        }
    }
    return VRPC::serialize(tree);
}

ChangeDecision decideChange(const ParamDef& def, const ParamValue& current,
                            const VRPC::ParamTree& entry, bool enabled, bool secret)
{
    ChangeDecision out;
    // force applies the value even when it equals the current one; an entry without a value keeps
    // the current value, so force alone re-applies it.
    const bool forced = VRPC::readNumber<bool>(entry, "force", false);
    const bool hasNew = entry.get_child_optional("value").has_value();

    switch (def.s_type) {
    case ParamKind::Angle:
    case ParamKind::Slider: {
        const double v = hasNew ? numberOr(entry, "value", current.d) : current.d;
        // Example: with current 0.5, an answer of 0.50005 lies within the epsilon and is ignored,
        // while 0.5002 is applied.
        if (forced || std::abs(v - current.d) > kValueEpsilon) {
            out.setValue = true;
            out.value = ParamValue::ofDouble(v);
        }
        break;
    }
    case ParamKind::Checkbox: {
        const bool v = hasNew ? VRPC::readNumber<bool>(entry, "value", current.b) : current.b;
        if (forced || v != current.b) {
            out.setValue = true;
            out.value = ParamValue::ofBool(v);
        }
        break;
    }
    case ParamKind::Combobox: {
        const int32_t v = hasNew ? VRPC::readNumber<int32_t>(entry, "value", current.i) : current.i;
        if (forced || v != current.i) {
            // The answer counts choices from 1: with three options, 2 sets host index 1, while 0
            // or 4 sets nothing and only flags the entry as out of range.
            const int32_t count = int32_t(choiceOptions(def.values).size());
            // The host must never see an index its choice parameter does not have.
            if (v >= 1 && v <= count) {
                out.setValue = true;
                out.value = ParamValue::ofInt(v - 1);
            } else {
                out.choiceOutOfRange = true;
            }
        }
        break;
    }
    case ParamKind::Color: {
        const uint32_t v =
            hasNew ? VRPC::readNumber<uint32_t>(entry, "value", current.color) : current.color;
        // Only the low 24 bits are compared, so a difference above bit 23 alone is no change; when
        // a change is found, the whole value is passed on.
        if (forced || (v & 0xFFFFFFu) != (current.color & 0xFFFFFFu)) {
            out.setValue = true;
            out.value = ParamValue::ofColor(v);
        }
        break;
    }
    default: break;
    }

    // Without hidden or disabled keys these defaults reproduce the host's current state, and the
    // test below then never fires.
    const bool hidden = VRPC::readNumber<bool>(entry, "hidden", secret);
    const bool disabled = VRPC::readNumber<bool>(entry, "disabled", !enabled);
    // A hidden parameter is shown disabled; the host's own secret flag is never written.
    if ((hidden || disabled) == (enabled && !secret)) {
        // The test holds exactly when the wanted state differs from what the host shows: a
        // parameter that is enabled and not secret and is asked to hide gives true == true and is
        // disabled.
        out.setEnabled = true;
        out.enabled = !(hidden || disabled);
    }
    return out;
}

} // namespace Pelqa::OFX
