/*
 * Checks the property sets a plug-in's describe actions leave on an effect descriptor, and sends
 * each problem to ProtocolLog::violation as one line. Problems are values outside the fixed OFX
 * string sets, missing mandatory clips, and parameter defaults or ranges that contradict each
 * other. checkValues is the step shared by every set-membership check. No check stops the others,
 * so one call can log many violations.
 */
#include "tools/ofxhost/DescriptorChecks.h"

#include "tools/ofxhost/Effect.h"
#include "tools/ofxhost/ProtocolLog.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace Pelqa::OfxTestHost {

namespace {

// Exact, case-sensitive comparison against each allowed string.
bool oneOf(const std::string& value, std::initializer_list<const char*> allowed)
{
    return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return value == a; });
}

// An empty list is a violation unless mayBeEmpty. Every value outside the allowed set is logged on
// its own, so a repeated bad value is logged once per occurrence. Callers that check a single
// string wrap it in a one-element list, so it is never reported as empty. An empty string there is
// reported as the unknown value "".
void checkValues(ProtocolLog& log, const std::string& where, const std::vector<std::string>& values,
                 std::initializer_list<const char*> allowed, bool mayBeEmpty)
{
    if (values.empty() && !mayBeEmpty)
        log.violation(where + " is empty");
    for (const std::string& v : values)
        if (!oneOf(v, allowed))
            log.violation(where + " holds the unknown value \"" + v + "\"");
}

} // namespace

// The Effect constructor presets the thread safety to OfxImageEffectRenderInstanceSafe, so that
// check fails only if the plug-in wrote something else there.
void checkEffectDescriptor(Effect& d, ProtocolLog& log)
{
    PropertySet& p = d.props();
    checkValues(log, "OfxImageEffectPropSupportedContexts", p.getStrings("OfxImageEffectPropSupportedContexts"),
                {"OfxImageEffectContextGenerator", "OfxImageEffectContextFilter", "OfxImageEffectContextTransition",
                 "OfxImageEffectContextPaint", "OfxImageEffectContextGeneral", "OfxImageEffectContextRetimer"},
                false);
    checkValues(log, "OfxImageEffectPropSupportedPixelDepths", p.getStrings("OfxImageEffectPropSupportedPixelDepths"),
                {"OfxBitDepthNone", "OfxBitDepthByte", "OfxBitDepthShort", "OfxBitDepthHalf", "OfxBitDepthFloat"},
                false);
    checkValues(log, "OfxImageEffectPluginRenderThreadSafety",
                {p.getString("OfxImageEffectPluginRenderThreadSafety")},
                {"OfxImageEffectRenderUnsafe", "OfxImageEffectRenderInstanceSafe", "OfxImageEffectRenderFullySafe"},
                false);
    if (p.getString("OfxPropLabel").empty())
        log.violation("the effect has no OfxPropLabel");
}

// Clip names are checked against the context the descriptor was built for.
void checkContextDescriptor(Effect& d, ProtocolLog& log)
{
    const std::string& context = d.context();
    if (context == "OfxImageEffectContextFilter" || context == "OfxImageEffectContextGeneral") {
        // Filter needs both Source and Output, while General needs only Output. For example, under
        // General the Source pass fails the inner test and is skipped.
        for (const char* clip : {"Source", "Output"})
            if (context == "OfxImageEffectContextFilter" || std::string(clip) == "Output")
                if (!d.findClip(clip))
                    log.violation(std::string("the ") + context + " context needs a clip named \"" + clip + "\"");
    }
    // Every defined clip must declare at least one known component.
    for (const std::string& name : d.clipNames())
        checkValues(log, "OfxImageEffectPropSupportedComponents of clip \"" + name + "\"",
                    d.findClip(name)->props().getStrings("OfxImageEffectPropSupportedComponents"),
                    {"OfxImageComponentNone", "OfxImageComponentRGBA", "OfxImageComponentRGB",
                     "OfxImageComponentAlpha", "OfxImageComponentYUVA"},
                    false);

    for (const auto& param : d.params().params()) {
        PropertySet& p = param->props();
        const std::string& name = param->name();
        // An empty parent means the parameter sits at the top level. Otherwise the name must
        // resolve, in the same set, to a parameter of group type.
        const std::string parent = p.getString("OfxParamPropParent");
        if (!parent.empty()) {
            Param* group = d.params().find(parent);
            if (!group || group->type() != "OfxParamTypeGroup")
                log.violation("parameter \"" + name + "\" has the parent \"" + parent + "\", which is not a group");
        }
        // A choice default is an index counted from 0. With 3 options, 0 to 2 pass and 3 logs
        // "defaults to 3 of 3 options". With no options, only that violation is logged.
        if (param->type() == "OfxParamTypeChoice") {
            const int options = int(param->choiceOptions().size());
            const int def = p.getInt("OfxParamPropDefault");
            if (options == 0)
                log.violation("choice \"" + name + "\" has no options");
            else if (def < 0 || def >= options)
                log.violation("choice \"" + name + "\" defaults to " + std::to_string(def) + " of " +
                              std::to_string(options) + " options");
        }
        if (param->type() == "OfxParamTypeDouble") {
            const double lo = p.getDouble("OfxParamPropMin"), hi = p.getDouble("OfxParamPropMax");
            const double def = p.getDouble("OfxParamPropDefault");
            // Inverted bounds are reported alone, since a range check of the default against them
            // would mean nothing. With min 0, max 100 and default 150, the message reads
            // "150.000000 outside 0.000000 .. 100.000000", in std::to_string's six decimals.
            if (lo > hi)
                log.violation("parameter \"" + name + "\" has min " + std::to_string(lo) + " above max " +
                              std::to_string(hi));
            else if (def < lo || def > hi)
                log.violation("parameter \"" + name + "\" defaults to " + std::to_string(def) + " outside " +
                              std::to_string(lo) + " .. " + std::to_string(hi));
            // The display range is checked on its own and not against the hard range or the
            // default.
            if (p.getDouble("OfxParamPropDisplayMin") > p.getDouble("OfxParamPropDisplayMax"))
                log.violation("parameter \"" + name + "\" has a display min above its display max");
            checkValues(log, "OfxParamPropDoubleType of \"" + name + "\"", {p.getString("OfxParamPropDoubleType")},
                        {"OfxParamDoubleTypePlain", "OfxParamDoubleTypeAngle", "OfxParamDoubleTypeScale",
                         "OfxParamDoubleTypeTime", "OfxParamDoubleTypeAbsoluteTime"},
                        false);
        }
        if (param->type() == "OfxParamTypeBoolean") {
            // A boolean default is read as an int and must be exactly 0 or 1.
            const int def = p.getInt("OfxParamPropDefault");
            if (def != 0 && def != 1)
                log.violation("boolean \"" + name + "\" defaults to " + std::to_string(def));
        }
        if (param->type() == "OfxParamTypeRGB" || param->type() == "OfxParamTypeRGBA")
            for (double c : p.getDoubles("OfxParamPropDefault"))
                if (c < 0.0 || c > 1.0)
                    log.violation("colour \"" + name + "\" has a default component " + std::to_string(c) +
                                  " outside 0 .. 1");
    }
}

} // namespace Pelqa::OfxTestHost
