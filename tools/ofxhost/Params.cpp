/*
 * Defines parameters and parameter sets for the test host. Each Param keeps its name, type, value
 * shape, a property set filled with defaults, and a current value guarded by a mutex. A parameter
 * or set is handed to plug-ins as its own address. The constructors register it in a
 * HandleRegistry and the destructors remove it, so fromHandle accepts only live objects. A
 * descriptor set gathers the parameters the plug-in defines, and instantiateFrom builds an
 * instance set from it with values reset to their defaults.
 */
#include "tools/ofxhost/Params.h"

#include "tools/ofxhost/HandleRegistry.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>

namespace Pelqa::OfxTestHost {

namespace {

// Splits on every comma and keeps empty parts between commas. An empty text gives no parts and a
// trailing comma adds none: "1,,2" gives three parts, "1,2," two.
std::vector<std::string> splitComma(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ','))
        parts.push_back(part);
    return parts;
}

// Accepts a finite number with optional surrounding whitespace: " 2.5 " passes, while "2.5x",
// "inf", "nan" and out-of-range values fail. stod skips leading space and throws when it finds no
// number or overflows; both throws are caught here.
bool parseDouble(const std::string& text, double& value)
{
    try {
        size_t used = 0;
        value = std::stod(text, &used);
        while (used < text.size() && std::isspace(static_cast<unsigned char>(text[used])))
            ++used;
        return used == text.size() && std::isfinite(value);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

Param::Param(std::string name, std::string type, SetKind kind, ProtocolLog& log)
    : name_(std::move(name)), type_(std::move(type)), props_(kind, log, type_)
{
    paramValueShape(type_, shape_);
    props_.setString("OfxPropType", 0, "OfxTypeParameter");
    props_.setString("OfxPropName", 0, name_);
    props_.setString("OfxPropLabel", 0, name_);
    props_.setString("OfxParamPropType", 0, type_);
    props_.setString("OfxParamPropScriptName", 0, name_);
    props_.setInt("OfxParamPropEnabled", 0, 1);
    props_.setInt("OfxParamPropCanUndo", 0, 1);
    // Each group of defaults is written only when the set's kind and type include those
    // properties.
    if (props_.has("OfxParamPropAnimates")) {
        props_.setInt("OfxParamPropAnimates", 0, 1);
        props_.setInt("OfxParamPropPersistant", 0, 1);
        props_.setInt("OfxParamPropEvaluateOnChange", 0, 1);
        props_.setString("OfxParamPropCacheInvalidation", 0, "OfxParamInvalidateValueChange");
    }
    if (props_.has("OfxParamPropMin")) {
        const bool isDouble = shape_.type == PropType::Double;
        // Every component gets an unbounded range: the full double range for doubles,
        // INT_MIN..INT_MAX otherwise.
        for (int i = 0; i < shape_.count; ++i) {
            if (isDouble) {
                props_.setDouble("OfxParamPropMin", i, -DBL_MAX);
                props_.setDouble("OfxParamPropMax", i, DBL_MAX);
                props_.setDouble("OfxParamPropDisplayMin", i, -DBL_MAX);
                props_.setDouble("OfxParamPropDisplayMax", i, DBL_MAX);
            } else {
                props_.setInt("OfxParamPropMin", i, INT_MIN);
                props_.setInt("OfxParamPropMax", i, INT_MAX);
                props_.setInt("OfxParamPropDisplayMin", i, INT_MIN);
                props_.setInt("OfxParamPropDisplayMax", i, INT_MAX);
            }
        }
    }
    if (props_.has("OfxParamPropDoubleType")) {
        props_.setString("OfxParamPropDoubleType", 0, "OfxParamDoubleTypePlain");
        props_.setDouble("OfxParamPropIncrement", 0, 1.0);
        props_.setInt("OfxParamPropDigits", 0, 2);
    }
    if (props_.has("OfxParamPropGroupOpen"))
        props_.setInt("OfxParamPropGroupOpen", 0, 1);
    if (props_.has("OfxParamPropStringMode"))
        props_.setString("OfxParamPropStringMode", 0, "OfxParamStringIsSingleLine");
    // Registered so that fromHandle accepts this address as a handle until the destructor removes
    // it.
    HandleRegistry<Param>::add(this);
}

Param::~Param()
{
    HandleRegistry<Param>::remove(this);
}

Param* Param::fromHandle(OfxParamHandle handle)
{
    // The handle is the object's address; it is reinterpreted only after the registry confirms it
    // belongs to a live Param.
    return handle && HandleRegistry<Param>::contains(handle) ? reinterpret_cast<Param*>(handle) : nullptr;
}

ParamValue Param::value() const
{
    // Returns a copy taken under the lock, so a reader never sees a value half replaced by
    // setValue.
    std::lock_guard lock(valueMutex_);
    return value_;
}

void Param::setValue(ParamValue value)
{
    std::lock_guard lock(valueMutex_);
    value_ = std::move(value);
}

char* Param::textForPlugin()
{
    // The pointer is into the stored text and stays valid only until the value is next replaced;
    // the lock covers only fetching it.
    std::lock_guard lock(valueMutex_);
    return value_.text.data();
}

void Param::resetToDefault()
{
    // Values come from the default property in the shape's type, with ints converted to doubles;
    // parameters holding no value get an empty value.
    ParamValue v;
    if (holdsValue()) {
        switch (shape_.type) {
        case PropType::Int:
            for (int i : props_.getInts("OfxParamPropDefault"))
                v.numbers.push_back(i);
            break;
        case PropType::Double: v.numbers = props_.getDoubles("OfxParamPropDefault"); break;
        case PropType::String: v.text = props_.getString("OfxParamPropDefault"); break;
        case PropType::Pointer: break;
        }
    }
    setValue(std::move(v));
}

std::vector<std::string> Param::choiceOptions() const
{
    return props_.has("OfxParamPropChoiceOption") ? props_.getStrings("OfxParamPropChoiceOption")
                                                  : std::vector<std::string>{};
}

bool Param::parseValue(const std::string& text, ParamValue& value, std::string& error) const
{
    value = {};
    if (!holdsValue()) {
        error = name_ + " (" + type_ + ") holds no value";
        return false;
    }
    // The order of cases matters: strings take the text verbatim, booleans and choices have their
    // own words, and everything else is comma-separated numbers.
    if (shape_.type == PropType::String) {
        value.text = text;
        return true;
    }
    if (type_ == "OfxParamTypeBoolean") {
        if (text == "1" || text == "true" || text == "on" || text == "yes")
            value.numbers = {1};
        else if (text == "0" || text == "false" || text == "off" || text == "no")
            value.numbers = {0};
        else {
            error = "\"" + text + "\" is not a boolean for " + name_;
            return false;
        }
        return true;
    }
    // A label match wins; otherwise a whole-number index in range is accepted. With options Red
    // and Green, "Green" and "1" both give 1, while "1.5" and "2" fail.
    if (type_ == "OfxParamTypeChoice") {
        const std::vector<std::string> options = choiceOptions();
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i] == text) {
                value.numbers = {double(i)};
                return true;
            }
        double index = 0;
        if (parseDouble(text, index) && index == std::floor(index) && index >= 0 && index < double(options.size())) {
            value.numbers = {index};
            return true;
        }
        error = "\"" + text + "\" is neither an option nor an index 0.." + std::to_string(int(options.size()) - 1) +
                " of " + name_;
        return false;
    }
    std::vector<std::string> parts = splitComma(text);
    // The count must match the shape, and Int components must be whole: "3.0" gives 3, while "3.5"
    // fails.
    if (int(parts.size()) != shape_.count) {
        error = name_ + " takes " + std::to_string(shape_.count) + " comma-separated numbers, got \"" + text + "\"";
        return false;
    }
    for (const std::string& part : parts) {
        double number = 0;
        if (!parseDouble(part, number) || (shape_.type == PropType::Int && number != std::floor(number))) {
            error = "\"" + part + "\" is not a" + (shape_.type == PropType::Int ? "n integer" : " number") +
                    " for " + name_;
            return false;
        }
        value.numbers.push_back(number);
    }
    return true;
}

std::string Param::formatValue(const ParamValue& value) const
{
    if (shape_.type == PropType::String)
        return value.text;
    // A choice prints as its index and label, e.g. "1 (Green)", or with "?" for an index outside
    // the options.
    if (type_ == "OfxParamTypeChoice" && value.numbers.size() == 1) {
        const std::vector<std::string> options = choiceOptions();
        const int index = int(value.numbers[0]);
        const std::string label = index >= 0 && index < int(options.size()) ? options[index] : "?";
        return std::to_string(index) + " (" + label + ")";
    }
    // Numbers use the stream's default format of six significant digits, so text written here may
    // not read back as the same value.
    std::ostringstream out;
    for (size_t i = 0; i < value.numbers.size(); ++i)
        out << (i ? "," : "") << value.numbers[i];
    return out.str();
}

ParamSet::ParamSet(SetKind paramKind, ProtocolLog& log)
    : paramKind_(paramKind), log_(log), props_(SetKind::ParamSet, log)
{
    HandleRegistry<ParamSet>::add(this);
}

ParamSet::~ParamSet()
{
    HandleRegistry<ParamSet>::remove(this);
}

ParamSet* ParamSet::fromHandle(OfxParamSetHandle handle)
{
    return handle && HandleRegistry<ParamSet>::contains(handle) ? reinterpret_cast<ParamSet*>(handle) : nullptr;
}

Param* ParamSet::define(const std::string& type, const std::string& name)
{
    // Names are unique within a set: a duplicate returns null and defines nothing. The set owns
    // each new Param.
    if (find(name))
        return nullptr;
    params_.push_back(std::make_unique<Param>(name, type, paramKind_, log_));
    return params_.back().get();
}

Param* ParamSet::find(const std::string& name)
{
    // Linear search in definition order.
    for (const auto& p : params_)
        if (p->name() == name)
            return p.get();
    return nullptr;
}

void ParamSet::instantiateFrom(const ParamSet& descriptor)
{
    // The set's own properties are copied first. The instance parameters are then appended in
    // descriptor order, each with the descriptor's shared properties and its default value.
    props_.copyCommonFrom(descriptor.props_);
    for (const auto& d : descriptor.params_) {
        auto p = std::make_unique<Param>(d->name(), d->type(), SetKind::ParamInstance, log_);
        p->props().copyCommonFrom(d->props());
        p->resetToDefault();
        params_.push_back(std::move(p));
    }
}

} // namespace Pelqa::OfxTestHost
