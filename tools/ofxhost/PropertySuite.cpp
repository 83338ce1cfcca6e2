/*
 * Exposes the property suite table given to plug-ins, whose entries all funnel into the shared set
 * and get helpers or into reset and dimension calls on the PropertySet behind a handle. Each entry
 * resolves its handle through PropertySet::fromHandle, using the current host's log and its own
 * function name, and answers kOfxStatErrBadHandle when that yields null. Otherwise it delegates to
 * the set's plug-in-facing methods. Every call runs inside suiteGuard, so a host-side exception
 * becomes a logged violation and kOfxStatErrUnknown instead of reaching the plug-in. Single-value
 * entries pass index i with count 1, while the N variants start at index 0 with count n.
 */
#include "tools/ofxhost/PropertySet.h"
#include "tools/ofxhost/SuiteGuard.h"
#include "tools/ofxhost/Suites.h"

namespace Pelqa::OfxTestHost {

namespace {

// Hands the current host's protocol log and the calling entry's name to PropertySet::fromHandle;
// every caller turns a null result into kOfxStatErrBadHandle.
PropertySet* setOf(OfxPropertySetHandle handle, const char* function)
{
    return PropertySet::fromHandle(handle, Host::current().log(), function);
}

// Shared path of the eight setters: values points at count items of the C type matching type,
// written from index onward, and replaceAll is passed as true only by the N variants.
OfxStatus set(const char* function, OfxPropertySetHandle h, const char* name, PropType type, int index, int count,
              const void* values, bool replaceAll = false)
{
    return suiteGuard(function, [&] {
        PropertySet* s = setOf(h, function);
        return s ? s->pluginSet(function, name, type, index, count, values, replaceAll) : kOfxStatErrBadHandle;
    });
}

// Mirror of set for the eight getters: values is the plug-in's output buffer, which for the single
// getters is the plug-in's own pointer, read with count 1.
OfxStatus get(const char* function, OfxPropertySetHandle h, const char* name, PropType type, int index, int count,
              void* values)
{
    return suiteGuard(function, [&] {
        PropertySet* s = setOf(h, function);
        return s ? s->pluginGet(function, name, type, index, count, values) : kOfxStatErrBadHandle;
    });
}

OfxStatus propSetPointer(OfxPropertySetHandle h, const char* p, int i, void* v)
{
    // Passing the address of the parameter gives pluginSet a pointer to one element, the same
    // shape as an N variant's array with n = 1.
    return set("propSetPointer", h, p, PropType::Pointer, i, 1, &v);
}
OfxStatus propSetString(OfxPropertySetHandle h, const char* p, int i, const char* v)
{
    return set("propSetString", h, p, PropType::String, i, 1, &v);
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char* p, int i, double v)
{
    return set("propSetDouble", h, p, PropType::Double, i, 1, &v);
}
OfxStatus propSetInt(OfxPropertySetHandle h, const char* p, int i, int v)
{
    return set("propSetInt", h, p, PropType::Int, i, 1, &v);
}
OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* p, int n, void* const* v)
{
    // Index 0, count n and replaceAll true, so n = 3 writes elements 0 to 2 and carries the flag
    // that no single-element setter passes.
    return set("propSetPointerN", h, p, PropType::Pointer, 0, n, v, true);
}
OfxStatus propSetStringN(OfxPropertySetHandle h, const char* p, int n, const char* const* v)
{
    return set("propSetStringN", h, p, PropType::String, 0, n, v, true);
}
OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* p, int n, const double* v)
{
    return set("propSetDoubleN", h, p, PropType::Double, 0, n, v, true);
}
OfxStatus propSetIntN(OfxPropertySetHandle h, const char* p, int n, const int* v)
{
    return set("propSetIntN", h, p, PropType::Int, 0, n, v, true);
}
OfxStatus propGetPointer(OfxPropertySetHandle h, const char* p, int i, void** v)
{
    return get("propGetPointer", h, p, PropType::Pointer, i, 1, v);
}
OfxStatus propGetString(OfxPropertySetHandle h, const char* p, int i, char** v)
{
    return get("propGetString", h, p, PropType::String, i, 1, v);
}
OfxStatus propGetDouble(OfxPropertySetHandle h, const char* p, int i, double* v)
{
    return get("propGetDouble", h, p, PropType::Double, i, 1, v);
}
OfxStatus propGetInt(OfxPropertySetHandle h, const char* p, int i, int* v)
{
    return get("propGetInt", h, p, PropType::Int, i, 1, v);
}
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* p, int n, void** v)
{
    // Reads n elements from index 0 into v; the getters carry no replace flag.
    return get("propGetPointerN", h, p, PropType::Pointer, 0, n, v);
}
OfxStatus propGetStringN(OfxPropertySetHandle h, const char* p, int n, char** v)
{
    return get("propGetStringN", h, p, PropType::String, 0, n, v);
}
OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* p, int n, double* v)
{
    return get("propGetDoubleN", h, p, PropType::Double, 0, n, v);
}
OfxStatus propGetIntN(OfxPropertySetHandle h, const char* p, int n, int* v)
{
    return get("propGetIntN", h, p, PropType::Int, 0, n, v);
}
OfxStatus propReset(OfxPropertySetHandle h, const char* p)
{
    return suiteGuard("propReset", [&] {
        PropertySet* s = setOf(h, "propReset");
        return s ? s->pluginReset(p) : kOfxStatErrBadHandle;
    });
}
// The dimension is written through count by pluginDimension, not here.
OfxStatus propGetDimension(OfxPropertySetHandle h, const char* p, int* count)
{
    return suiteGuard("propGetDimension", [&] {
        PropertySet* s = setOf(h, "propGetDimension");
        return s ? s->pluginDimension(p, count) : kOfxStatErrBadHandle;
    });
}

// The aggregate fills OfxPropertySuiteV1 fields by position, so this order must match the
// struct's; swapping two entries with the same signature would still compile and misroute calls.
const OfxPropertySuiteV1 kSuite = {
    propSetPointer,  propSetString,  propSetDouble,  propSetInt,     propSetPointerN, propSetStringN,
    propSetDoubleN,  propSetIntN,    propGetPointer, propGetString,  propGetDouble,   propGetInt,
    propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN,    propReset,       propGetDimension,
};

} // namespace

// The table has static storage, so the returned pointer stays valid for the life of the program.
const OfxPropertySuiteV1* propertySuite()
{
    return &kSuite;
}

} // namespace Pelqa::OfxTestHost
