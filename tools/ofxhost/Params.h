#pragma once
// Parameters as the test host keeps them: one Param per name with its property set and, on an
// instance, its current value. The host holds no animation: a value is the same at every time.

#include "tools/ofxhost/PropertySet.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

// A parameter value: numbers for integer, boolean, choice, double and colour types (ints are
// held exactly), text for string and custom types.
struct ParamValue {
    std::vector<double> numbers;
    std::string text;
};

class Param {
public:
    Param(std::string name, std::string type, SetKind kind, ProtocolLog& log);
    ~Param();

    const std::string& name() const { return name_; }
    const std::string& type() const { return type_; }
    PropertySet& props() { return props_; }
    const PropertySet& props() const { return props_; }
    OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
    static Param* fromHandle(OfxParamHandle handle);

    bool holdsValue() const { return shape_.count > 0; }
    const ParamValueShape& shape() const { return shape_; }

    ParamValue value() const;
    void setValue(ParamValue value);
    // The value from the default property (a new instance starts with it).
    void resetToDefault();
    // "0.5", "1,0,0" for colours, "true"/"1" for booleans, an option's text or index for choices.
    // False with a reason when the text does not fit the type.
    bool parseValue(const std::string& text, ParamValue& value, std::string& error) const;
    std::string formatValue(const ParamValue& value) const;
    std::vector<std::string> choiceOptions() const;
    // The current text as a C string for the parameter suite; valid until the value changes.
    char* textForPlugin();

private:
    std::string name_;
    std::string type_;
    ParamValueShape shape_{PropType::Int, 0};
    PropertySet props_;
    mutable std::mutex valueMutex_;
    ParamValue value_;
};

class ParamSet {
public:
    ParamSet(SetKind paramKind, ProtocolLog& log);
    ~ParamSet();

    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    static ParamSet* fromHandle(OfxParamSetHandle handle);
    PropertySet& props() { return props_; }
    bool isInstance() const { return paramKind_ == SetKind::ParamInstance; }

    // Null when the name is taken (a violation is the caller's to report).
    Param* define(const std::string& type, const std::string& name);
    Param* find(const std::string& name);
    const std::vector<std::unique_ptr<Param>>& params() const { return params_; }
    // An instance's set: every descriptor parameter copied, values at their defaults.
    void instantiateFrom(const ParamSet& descriptor);

private:
    SetKind paramKind_;
    ProtocolLog& log_;
    PropertySet props_;
    std::vector<std::unique_ptr<Param>> params_;
};

} // namespace Pelqa::OfxTestHost
