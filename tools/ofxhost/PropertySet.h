#pragma once
// A strictly typed OpenFX property set. It holds exactly the properties of its kind's layout
// (PropertyCatalogue), each with its fixed type and dimension. Access through the property suite
// (the plug-in side) checks name, kind, type, index and write permission and reports every
// breach to the protocol log; the host-side accessors throw std::logic_error on a breach, since
// that is a fault of the host itself.

#include "tools/ofxhost/PropertyCatalogue.h"
#include "plugins/openfx/api/OfxTypes.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Pelqa::OfxTestHost {

class ProtocolLog;

class PropertySet {
public:
    PropertySet(SetKind kind, ProtocolLog& log, std::vector<PropSpec> layout);
    PropertySet(SetKind kind, ProtocolLog& log, std::string_view paramType = {},
                const std::vector<std::string>& clipNames = {});
    ~PropertySet();
    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;

    SetKind kind() const { return kind_; }
    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    // The live set behind a handle, or null (with a violation) for anything else.
    static PropertySet* fromHandle(OfxPropertySetHandle handle, ProtocolLog& log, const char* function);

    bool has(const std::string& name) const;
    int dimension(const std::string& name) const;

    // Host side.
    void setString(const std::string& name, int index, const std::string& value);
    void setStrings(const std::string& name, const std::vector<std::string>& values);
    void setDouble(const std::string& name, int index, double value);
    void setDoubles(const std::string& name, const std::vector<double>& values);
    void setInt(const std::string& name, int index, int value);
    void setInts(const std::string& name, const std::vector<int>& values);
    void setPointer(const std::string& name, int index, void* value);
    std::string getString(const std::string& name, int index = 0) const;
    std::vector<std::string> getStrings(const std::string& name) const;
    double getDouble(const std::string& name, int index = 0) const;
    std::vector<double> getDoubles(const std::string& name) const;
    int getInt(const std::string& name, int index = 0) const;
    std::vector<int> getInts(const std::string& name) const;
    void* getPointer(const std::string& name, int index = 0) const;
    // Copies every property that both sets hold (used to build an instance from its descriptor).
    void copyCommonFrom(const PropertySet& other);

    // Plug-in side: the property suite's checked operations. replaceAll: the N form, which
    // makes a variable-size property exactly count long; the single form only grows it.
    OfxStatus pluginSet(const char* function, const char* name, PropType type, int index, int count,
                        const void* values, bool replaceAll);
    OfxStatus pluginGet(const char* function, const char* name, PropType type, int index, int count,
                        void* values);
    OfxStatus pluginReset(const char* name);
    OfxStatus pluginDimension(const char* name, int* count);

private:
    struct Property {
        PropSpec propDef;
        std::vector<std::string> strings;
        std::vector<double> doubles;
        std::vector<int> ints;
        std::vector<void*> pointers;
        int count() const;
        void resize(int n);
    };

    Property& hostProperty(const std::string& name, PropType type);
    const Property& hostProperty(const std::string& name, PropType type) const;
    Property* pluginProperty(const char* function, const char* name, PropType type);
    template <class V>
    void hostSet(const std::string& name, PropType type, std::vector<V> Property::*values, int index, V value);
    template <class V>
    void hostSetAll(const std::string& name, PropType type, std::vector<V> Property::*values,
                    const std::vector<V>& all);

    SetKind kind_;
    ProtocolLog& log_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Property> props_;
};

} // namespace Pelqa::OfxTestHost
