/*
 * Reads parameter values from the host through the OpenFX parameter suite and turns them into the
 * values text the child expects. collectParamValues walks the cached description in ascending id
 * order, using paramsDef, so nothing is collected before a fetch has filled it. It looks each
 * value parameter up by its OpenFX name and hands the handle and kind to getParamValue.
 * getParamValue picks the variadic argument types for that kind and maps the host's answer to a
 * ParamValue. A failed lookup is logged and skipped; a failed read is logged but still sent, as a
 * bare id.
 */
#include "plugins/openfx/ParamValues.h"

#include "channel/RpcLog.h"
#include "plugins/openfx/HostSuites.h"
#include "plugins/openfx/ParamDefsCache.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Pelqa::OFX {

namespace {

uint8_t colourByte(double c)
{
    // Zero, negatives and NaN all give 0, and anything above 1.0 caps at 255; for example 0.5
    // gives round(127.5) = 128.
    if (!(c > 0.0))
        return 0;
    return uint8_t(std::min(255.0, std::round(c * 255.0)));
}

// The parameter suite's value functions are variadic; these forms keep the argument types
// exact for each kind.
template <typename... Out>
OfxStatus readValue(OfxParamHandle param, double time, Out*... out)
{
    const OfxParameterSuiteV1* p = suites().params;
    return time < 0.0 ? p->paramGetValue(param, out...) : p->paramGetValueAtTime(param, time, out...);
}

} // namespace

ParamValue getParamValue(ParamKind kind, OfxParamHandle param, double time)
{
    switch (kind) {
    case ParamKind::Angle:
    case ParamKind::Slider: {
        double d = 0.0;
        return readValue(param, time, &d) == kOfxStatOK ? ParamValue::ofDouble(d) : ParamValue{};
    }
    case ParamKind::Checkbox: {
        int v = 0;
        return readValue(param, time, &v) == kOfxStatOK ? ParamValue::ofBool(v != 0) : ParamValue{};
    }
    case ParamKind::Combobox: {
        int v = 0;
        // OpenFX choices count from 0 and the child's from 1, so host index 2 is sent as 3.
        return readValue(param, time, &v) == kOfxStatOK ? ParamValue::ofInt(v + 1) : ParamValue{};
    }
    case ParamKind::Color: {
        double r = 0, g = 0, b = 0;
        if (readValue(param, time, &r, &g, &b) != kOfxStatOK)
            return {};
        // Alpha is always sent opaque, so pure red (1, 0, 0) becomes 0xFFFF0000.
        return ParamValue::ofColor(0xFF000000u | uint32_t(colourByte(r)) << 16 |
                                   uint32_t(colourByte(g)) << 8 | colourByte(b));
    }
    // Buttons carry no value: the result has tag None, and unlike the group kinds nothing is
    // logged.
    case ParamKind::Button: return {};
    case ParamKind::None:
    case ParamKind::StartGroup:
    case ParamKind::EndGroup:
        VRPC::rpcLog("paramGetValue/paramGetValueAtTime failed, param type %d [%s]\n", int(kind),
                     paramKindText(kind));
        return {};
    }
    throw std::runtime_error("Unexpected ParamKind");
}

std::string collectParamValues(OfxImageEffectHandle effect, double time)
{
    OfxParamSetHandle paramSet = nullptr;
    if (suites().effects->getParamSet(effect, &paramSet) != kOfxStatOK || !paramSet)
        throw std::runtime_error("The host gave no parameter set");
    const ParamDefsPtr defs = paramsDef();
    std::vector<std::pair<int32_t, ParamValue>> values;
    values.reserve(defs->size());
    for (const auto& [id, def] : *defs) {
        if (!hasValue(def.s_type))
            continue;
        OfxParamHandle param = nullptr;
        const OfxStatus st = suites().params->paramGetHandle(paramSet, def.ofxName.c_str(), &param, nullptr);
        if (st != kOfxStatOK || !param) {
            VRPC::rpcLog("paramGetHandle() return %d for %s [%s]\n", st, def.ofxName.c_str(),
                         def.name.empty() ? "<noname>" : def.name.c_str());
            continue;
        }
        ParamValue v = getParamValue(def.s_type, param, time);
        if (v.tag == ParamValue::None)
            VRPC::rpcLog("paramGetValue/paramGetValueAtTime failed for id %d\n", id);
        values.emplace_back(id, std::move(v));
    }
    return valuesText(values);
}

} // namespace Pelqa::OFX
