/*
 * Implements the typed property set behind OpenFX property handles. Each set is built from a
 * layout of PropSpecs and registers itself in the HandleRegistry for its lifetime, which is how
 * fromHandle tells live sets apart from stray or released handles. Host-side accessors lock the
 * mutex, resolve the property through hostProperty and throw std::logic_error on a bad name, type
 * or index. Plug-in-side operations lock, resolve through pluginProperty, log each breach to the
 * protocol log and turn it into an OfxStatus instead of throwing. Each Property keeps four value
 * vectors, but only the one matching its declared type is ever sized or read.
 */
#include "tools/ofxhost/PropertySet.h"

#include "tools/ofxhost/HandleRegistry.h"
#include "tools/ofxhost/ProtocolLog.h"

#include <stdexcept>

namespace Pelqa::OfxTestHost {

// Reports the size of the one vector that matches the declared type; the other three are ignored.
// The final return covers an enum value outside the four cases.
int PropertySet::Property::count() const
{
    switch (propDef.type) {
    case PropType::Pointer: return int(pointers.size());
    case PropType::String: return int(strings.size());
    case PropType::Double: return int(doubles.size());
    case PropType::Int: return int(ints.size());
    }
    return 0;
}

// Pads new slots with nullptr, an empty string, 0.0 or 0. A dimension of 0 therefore leaves a
// variable-size property empty.
void PropertySet::Property::resize(int n)
{
    switch (propDef.type) {
    case PropType::Pointer: pointers.resize(n, nullptr); break;
    case PropType::String: strings.resize(n); break;
    case PropType::Double: doubles.resize(n, 0.0); break;
    case PropType::Int: ints.resize(n, 0); break;
    }
}

// Every property starts at its layout dimension, filled with zero values, or empty when the
// dimension is 0. The name is copied before the move so the map key never reads from a moved-from
// Property. If the layout repeats a name, emplace keeps the first entry.
PropertySet::PropertySet(SetKind kind, ProtocolLog& log, std::vector<PropSpec> layout) : kind_(kind), log_(log)
{
    for (PropSpec& propDef : layout) {
        Property p{std::move(propDef), {}, {}, {}, {}};
        p.resize(p.propDef.dimension);
        std::string name = p.propDef.name;
        props_.emplace(std::move(name), std::move(p));
    }
    // Registration comes last, so a handle is only recognised once all properties are in place.
    HandleRegistry<PropertySet>::add(this);
}

// Builds the layout from the catalogue for this kind, parameter type and clip names, then
// delegates to the layout constructor.
PropertySet::PropertySet(SetKind kind, ProtocolLog& log, std::string_view paramType,
                         const std::vector<std::string>& clipNames)
    : PropertySet(kind, log, layoutOf(kind, paramType, clipNames))
{
}

PropertySet::~PropertySet()
{
    HandleRegistry<PropertySet>::remove(this);
}

// Checks the handle against the registry before casting it. A released set's handle is refused
// instead of dereferenced, and the log message tells a null handle apart from an unknown one.
PropertySet* PropertySet::fromHandle(OfxPropertySetHandle handle, ProtocolLog& log, const char* function)
{
    if (handle && HandleRegistry<PropertySet>::contains(handle))
        return reinterpret_cast<PropertySet*>(handle);
    log.violation(std::string(function) + ": " + (handle ? "unknown or released" : "null") + " property set handle");
    return nullptr;
}

bool PropertySet::has(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return props_.count(name) != 0;
}

// Returns how many values the property holds now, not its catalogue dimension; for a variable-size
// property that is however many have been set. Returns -1 for a name the set lacks.
int PropertySet::dimension(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const auto it = props_.find(name);
    return it == props_.end() ? -1 : it->second.count();
}

// Does not lock: every caller must already hold mutex_. A missing name or a wrong type is a host
// bug, so it throws instead of logging.
PropertySet::Property& PropertySet::hostProperty(const std::string& name, PropType type)
{
    const auto it = props_.find(name);
    if (it == props_.end())
        throw std::logic_error("test host: a " + std::string(setKindName(kind_)) + " has no property " + name);
    if (it->second.propDef.type != type)
        throw std::logic_error("test host: property " + name + " is a " + propTypeName(it->second.propDef.type));
    return it->second;
}

// Reuses the non-const lookup; the cast is harmless because the lookup itself changes nothing.
const PropertySet::Property& PropertySet::hostProperty(const std::string& name, PropType type) const
{
    return const_cast<PropertySet*>(this)->hostProperty(name, type);
}

namespace {

// Negative indices are always refused. An index at or past a fixed dimension is refused, but a
// variable-size property (dimension 0) accepts any non-negative index.
void checkHostIndex(const std::string& name, int index, int dimension, int count)
{
    if (index < 0 || (dimension > 0 && index >= dimension))
        throw std::logic_error("test host: index " + std::to_string(index) + " out of range for " + name);
    (void)count;
}

// Grows the vector so index exists, with value-initialised fillers. Setting index 3 of an empty
// variable-size property leaves four entries, the first three empty or zero.
template <class V>
void hostSetOne(std::vector<V>& values, int index, V value)
{
    if (index >= int(values.size()))
        values.resize(index + 1);
    values[index] = std::move(value);
}

// Bounds are checked against the values actually held, so reading index 2 of a property holding
// two values throws.
template <class V>
V hostGetOne(const std::vector<V>& values, const std::string& name, int index)
{
    if (index < 0 || index >= int(values.size()))
        throw std::logic_error("test host: index " + std::to_string(index) + " out of range for " + name);
    return values[index];
}

} // namespace

// The pointer-to-member picks which of the Property's vectors to write, so one template serves all
// the typed setters.
template <class V>
void PropertySet::hostSet(const std::string& name, PropType type, std::vector<V> Property::*values, int index,
                          V value)
{
    std::lock_guard lock(mutex_);
    Property& p = hostProperty(name, type);
    checkHostIndex(name, index, p.propDef.dimension, p.count());
    hostSetOne(p.*values, index, std::move(value));
}

// A whole-array write keeps a fixed-dimension property at its dimension.
template <class V>
void PropertySet::hostSetAll(const std::string& name, PropType type, std::vector<V> Property::*values,
                             const std::vector<V>& all)
{
    std::lock_guard lock(mutex_);
    Property& p = hostProperty(name, type);
    p.*values = all;
    // With dimension 4, a two-value write is padded with two zeros and a six-value write is cut to
    // four.
    if (p.propDef.dimension > 0)
        p.resize(p.propDef.dimension);
}

void PropertySet::setString(const std::string& name, int index, const std::string& value)
{
    hostSet(name, PropType::String, &Property::strings, index, value);
}

void PropertySet::setStrings(const std::string& name, const std::vector<std::string>& values)
{
    hostSetAll(name, PropType::String, &Property::strings, values);
}

void PropertySet::setDouble(const std::string& name, int index, double value)
{
    hostSet(name, PropType::Double, &Property::doubles, index, value);
}

void PropertySet::setDoubles(const std::string& name, const std::vector<double>& values)
{
    hostSetAll(name, PropType::Double, &Property::doubles, values);
}

void PropertySet::setInt(const std::string& name, int index, int value)
{
    hostSet(name, PropType::Int, &Property::ints, index, value);
}

void PropertySet::setInts(const std::string& name, const std::vector<int>& values)
{
    hostSetAll(name, PropType::Int, &Property::ints, values);
}

void PropertySet::setPointer(const std::string& name, int index, void* value)
{
    hostSet(name, PropType::Pointer, &Property::pointers, index, value);
}

std::string PropertySet::getString(const std::string& name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGetOne(hostProperty(name, PropType::String).strings, name, index);
}

std::vector<std::string> PropertySet::getStrings(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return hostProperty(name, PropType::String).strings;
}

double PropertySet::getDouble(const std::string& name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGetOne(hostProperty(name, PropType::Double).doubles, name, index);
}

std::vector<double> PropertySet::getDoubles(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return hostProperty(name, PropType::Double).doubles;
}

int PropertySet::getInt(const std::string& name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGetOne(hostProperty(name, PropType::Int).ints, name, index);
}

std::vector<int> PropertySet::getInts(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return hostProperty(name, PropType::Int).ints;
}

void* PropertySet::getPointer(const std::string& name, int index) const
{
    std::lock_guard lock(mutex_);
    return hostGetOne(hostProperty(name, PropType::Pointer).pointers, name, index);
}

// scoped_lock takes both mutexes without risk of lock-order deadlock. A property is copied only
// when the name exists in both sets with the same type. The value vectors are copied as they are,
// without resizing to this set's own dimension, and this set's PropSpec is kept.
void PropertySet::copyCommonFrom(const PropertySet& other)
{
    std::scoped_lock lock(mutex_, other.mutex_);
    for (auto& [name, p] : props_) {
        const auto it = other.props_.find(name);
        if (it == other.props_.end() || it->second.propDef.type != p.propDef.type)
            continue;
        const Property& src = it->second;
        p.strings = src.strings;
        p.doubles = src.doubles;
        p.ints = src.ints;
        p.pointers = src.pointers;
    }
}

// Must be called with mutex_ held. A missing name is reported differently depending on whether the
// catalogue knows it, which separates a property that is absent from this kind of set from a
// misspelt or invented name.
PropertySet::Property* PropertySet::pluginProperty(const char* function, const char* name, PropType type)
{
    if (!name) {
        log_.violation(std::string(function) + ": null property name");
        return nullptr;
    }
    const auto it = props_.find(name);
    if (it == props_.end()) {
        if (findPropSpec(name))
            log_.violation(std::string(function) + ": a " + setKindName(kind_) + " has no property \"" + name + "\"");
        else
            log_.violation(std::string(function) + ": unknown property \"" + name + "\" on a " + setKindName(kind_));
        return nullptr;
    }
    if (it->second.propDef.type != type) {
        log_.violation(std::string(function) + ": property \"" + name + "\" is a " +
                       propTypeName(it->second.propDef.type) + " property, accessed as " + propTypeName(type));
        return nullptr;
    }
    return &it->second;
}

OfxStatus PropertySet::pluginSet(const char* function, const char* name, PropType type, int index, int count,
                                 const void* values, bool replaceAll)
{
    std::lock_guard lock(mutex_);
    Property* p = pluginProperty(function, name, type);
    // If the name is in the set, the lookup failed on type, which is reported as kOfxStatErrValue;
    // any other failure is kOfxStatErrUnknown.
    if (!p)
        return props_.count(name ? name : "") ? kOfxStatErrValue : kOfxStatErrUnknown;
    if (!p->propDef.pluginWritable) {
        log_.violation(std::string(function) + ": property \"" + name + "\" of a " + setKindName(kind_) +
                       " is read-only for plug-ins");
        return kOfxStatErrValue;
    }
    const int dim = p->propDef.dimension;
    // With dimension 4, index 3 and count 2 reach slot 5 and are refused. A count of 0 may come
    // with a null values pointer.
    const bool bad = count < 0 || index < 0 || (dim > 0 && index + count > dim) || (count > 0 && !values);
    if (bad) {
        log_.violation(std::string(function) + ": index " + std::to_string(index) + " count " +
                       std::to_string(count) + " out of range for \"" + name + "\" (dimension " +
                       std::to_string(dim) + ")");
        return kOfxStatErrBadIndex;
    }
    // The N form on a variable-size property sets its length to exactly count, so writing count 2
    // at index 0 over five values leaves two. Otherwise the property only grows: index 3, count 1
    // on two values makes four.
    if (dim == 0 && replaceAll)
        p->resize(count);
    else if (index + count > p->count())
        p->resize(index + count);
    for (int i = 0; i < count; ++i) {
        switch (type) {
        case PropType::Pointer: p->pointers[index + i] = static_cast<void* const*>(values)[i]; break;
        case PropType::String: {
            const char* s = static_cast<const char* const*>(values)[i];
            // A null string stops the loop with earlier elements already written and the vector
            // already resized.
            if (!s) {
                log_.violation(std::string(function) + ": null string for \"" + name + "\"");
                return kOfxStatErrValue;
            }
            p->strings[index + i] = s;
            break;
        }
        case PropType::Double: p->doubles[index + i] = static_cast<const double*>(values)[i]; break;
        case PropType::Int: p->ints[index + i] = static_cast<const int*>(values)[i]; break;
        }
    }
    return kOfxStatOK;
}

OfxStatus PropertySet::pluginGet(const char* function, const char* name, PropType type, int index, int count,
                                 void* values)
{
    std::lock_guard lock(mutex_);
    Property* p = pluginProperty(function, name, type);
    if (!p)
        return props_.count(name ? name : "") ? kOfxStatErrValue : kOfxStatErrUnknown;
    // The whole range must lie inside the values currently held, and a null destination is refused
    // even when count is 0.
    if (count < 0 || index < 0 || index + count > p->count() || !values) {
        log_.violation(std::string(function) + ": index " + std::to_string(index) + " count " +
                       std::to_string(count) + " out of range for \"" + name + "\" holding " +
                       std::to_string(p->count()) + " values" + (values ? "" : " (null destination)"));
        return kOfxStatErrBadIndex;
    }
    for (int i = 0; i < count; ++i) {
        switch (type) {
        case PropType::Pointer: static_cast<void**>(values)[i] = p->pointers[index + i]; break;
        case PropType::String:
            // Valid until the property changes: the OpenFX rule for returned strings.
            static_cast<char**>(values)[i] = p->strings[index + i].data();
            break;
        case PropType::Double: static_cast<double*>(values)[i] = p->doubles[index + i]; break;
        case PropType::Int: static_cast<int*>(values)[i] = p->ints[index + i]; break;
        }
    }
    return kOfxStatOK;
}

// Returns the property to its constructed state: zero values at a fixed dimension, or empty for a
// variable-size one.
OfxStatus PropertySet::pluginReset(const char* name)
{
    std::lock_guard lock(mutex_);
    const auto it = props_.find(name ? name : "");
    if (it == props_.end()) {
        log_.violation(std::string("propReset: no property \"") + (name ? name : "(null)") + "\" on a " +
                       setKindName(kind_));
        return kOfxStatErrUnknown;
    }
    Property& p = it->second;
    p.strings.clear();
    p.doubles.clear();
    p.ints.clear();
    p.pointers.clear();
    p.resize(p.propDef.dimension);
    return kOfxStatOK;
}

// The name is checked before the destination pointer, so a missing property with a null count
// reports kOfxStatErrUnknown. The result is the current value count.
OfxStatus PropertySet::pluginDimension(const char* name, int* count)
{
    std::lock_guard lock(mutex_);
    const auto it = props_.find(name ? name : "");
    if (it == props_.end()) {
        log_.violation(std::string("propGetDimension: no property \"") + (name ? name : "(null)") + "\" on a " +
                       setKindName(kind_));
        return kOfxStatErrUnknown;
    }
    if (!count) {
        log_.violation("propGetDimension: null destination");
        return kOfxStatErrBadIndex;
    }
    *count = it->second.count();
    return kOfxStatOK;
}

} // namespace Pelqa::OfxTestHost
