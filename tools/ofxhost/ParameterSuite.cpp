/*
 * Implements the OpenFX parameter suite for the test host. Each entry point runs inside
 * suiteGuard, checks its handles against the handle registries, logs a protocol violation on
 * misuse and returns an OpenFX status. Parameters have no animation: time-based getters return the
 * current value, keys never exist, and derivatives and integrals follow from a constant. Two kinds
 * of per-thread state are kept. One is the list of parameters the plug-in has set, which Instance
 * takes to announce plug-in edits. The other is a stack of open edit blocks, one frame per running
 * action, pushed and popped by ActionEditBlocks.
 */
#include "tools/ofxhost/Params.h"
#include "tools/ofxhost/PluginEdits.h"
#include "tools/ofxhost/RenderContext.h"
#include "tools/ofxhost/SuiteGuard.h"
#include "tools/ofxhost/Suites.h"

#include <cstdarg>
#include <cstring>

namespace Pelqa::OfxTestHost {

namespace {

// Parameters set by the plug-in on this thread, each listed once, until takePluginEdits empties
// the list; edits made on another thread land in that thread's own list.
thread_local std::vector<Param*> t_pluginEdits;

// An edit block opened by paramEditBegin: the set it was opened on and the name it was given.
struct OpenEditBlock {
    ParamSet* set;
    std::string name;
};
// One entry per action running on this thread, innermost last. The first entry stands for the
// thread itself, for blocks opened outside any action (a thread the plug-in runs by itself).
thread_local std::vector<std::vector<OpenEditBlock>> t_editBlocks(1);

} // namespace

// Opens a fresh frame for an action, so blocks opened inside it are matched and closed only within
// it.
ActionEditBlocks::ActionEditBlocks()
{
    t_editBlocks.emplace_back();
}

ActionEditBlocks::~ActionEditBlocks()
{
    // The first frame, which stands for the thread itself, is never removed.
    if (t_editBlocks.size() > 1)
        t_editBlocks.pop_back();
}

// Returns the names of the blocks the current action left open, in opening order. Clearing them
// means a later call on the same frame does not report them again.
std::vector<std::string> ActionEditBlocks::takeOpen()
{
    std::vector<std::string> names;
    for (const OpenEditBlock& block : t_editBlocks.back())
        names.push_back(block.name);
    t_editBlocks.back().clear();
    return names;
}

bool openEditBlock(ParamSet* set, const std::string& name, std::string& alreadyOpen)
{
    // At most one open block per parameter set within the innermost frame. A second begin on the
    // same set fails and reports the name of the block already open, while different sets may each
    // have a block open.
    std::vector<OpenEditBlock>& blocks = t_editBlocks.back();
    for (const OpenEditBlock& block : blocks) {
        if (block.set == set) {
            alreadyOpen = block.name;
            return false;
        }
    }
    blocks.push_back({set, name});
    return true;
}

bool closeEditBlock(ParamSet* set)
{
    std::vector<OpenEditBlock>& blocks = t_editBlocks.back();
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        if (it->set == set) {
            blocks.erase(it);
            return true;
        }
    }
    return false;
}

// A parameter set repeatedly appears once, at the position where it was first set.
void notePluginEdit(Param* param)
{
    for (Param* p : t_pluginEdits)
        if (p == param)
            return;
    t_pluginEdits.push_back(param);
}

std::vector<Param*> takePluginEdits()
{
    std::vector<Param*> edits;
    // Swapping hands over the list and leaves the thread's list empty in one step.
    edits.swap(t_pluginEdits);
    return edits;
}

namespace {

ProtocolLog& log()
{
    return Host::current().log();
}

// The registry lookup tells a live set from a stale or foreign handle, and the violation says
// which; null is returned in either case.
ParamSet* paramSetOf(OfxParamSetHandle h, const char* function)
{
    ParamSet* set = ParamSet::fromHandle(h);
    if (!set)
        log().violation(std::string(function) + ": " + (h ? "unknown or destroyed" : "null") + " parameter set handle");
    return set;
}

Param* paramOf(OfxParamHandle h, const char* function)
{
    Param* p = Param::fromHandle(h);
    if (!p)
        log().violation(std::string(function) + ": " + (h ? "unknown or destroyed" : "null") + " parameter handle");
    return p;
}

// A value parameter of an instance: descriptors and groups, pages and buttons hold no value.
Param* valueParamOf(OfxParamHandle h, const char* function)
{
    Param* p = paramOf(h, function);
    if (!p)
        return nullptr;
    // Values live only on instance parameters; descriptors seen during describe have properties
    // but no value.
    if (p->props().kind() != SetKind::ParamInstance) {
        log().violation(std::string(function) + ": \"" + p->name() + "\" is a descriptor, which holds no value");
        return nullptr;
    }
    if (!p->holdsValue()) {
        log().violation(std::string(function) + ": \"" + p->name() + "\" is a " + p->type() + ", which holds no value");
        return nullptr;
    }
    return p;
}

// Writes one result per component through the caller's pointers, taking missing numbers as 0. The
// scale turns the constant value into what was asked for: 1 for the value, 0 for a derivative, the
// time span for an integral. For example, 2.5 integrated from time 10 to 14 gives 10. Int results
// are truncated toward zero after scaling.
OfxStatus readValue(Param& p, va_list ap, double scale)
{
    const ParamValue v = p.value();
    const ParamValueShape shape = p.shape();
    for (int i = 0; i < shape.count; ++i) {
        const double n = i < int(v.numbers.size()) ? v.numbers[i] : 0.0;
        switch (shape.type) {
        case PropType::Int: *va_arg(ap, int*) = int(n * scale); break;
        case PropType::Double: *va_arg(ap, double*) = n * scale; break;
        // Strings hand out a pointer into the parameter's own stored text, not a copy.
        case PropType::String: *va_arg(ap, char**) = p.textForPlugin(); break;
        case PropType::Pointer: break;
        }
    }
    return kOfxStatOK;
}

OfxStatus writeValue(Param& p, va_list ap, const char* function)
{
    // Values may not change while a render action runs on this thread; the variadic arguments are
    // then left unread and the value is kept.
    if (RenderContext::current()) {
        log().violation(std::string(function) + ": \"" + p.name() + "\" set during a render");
        return kOfxStatFailed;
    }
    const ParamValueShape shape = p.shape();
    ParamValue v;
    // Reads shape.count variadic arguments of the shape's type, int or double for numbers and
    // const char* for text.
    for (int i = 0; i < shape.count; ++i) {
        switch (shape.type) {
        case PropType::Int: v.numbers.push_back(va_arg(ap, int)); break;
        case PropType::Double: v.numbers.push_back(va_arg(ap, double)); break;
        case PropType::String: {
            const char* s = va_arg(ap, const char*);
            if (!s) {
                log().violation(std::string(function) + ": null string for \"" + p.name() + "\"");
                return kOfxStatErrValue;
            }
            v.text = s;
            break;
        }
        case PropType::Pointer: break;
        }
    }
    // A choice index outside the option list is refused and the old value kept; with 4 options, 4
    // is rejected.
    if (p.type() == "OfxParamTypeChoice") {
        const int options = int(p.choiceOptions().size());
        if (v.numbers[0] < 0 || v.numbers[0] >= options) {
            log().violation(std::string(function) + ": choice " + std::to_string(int(v.numbers[0])) + " of \"" +
                            p.name() + "\" is outside its " + std::to_string(options) + " options");
            return kOfxStatErrValue;
        }
    }
    // A boolean other than 0 or 1 is only logged, and is still stored as given.
    if (p.type() == "OfxParamTypeBoolean" && v.numbers[0] != 0 && v.numbers[0] != 1)
        log().violation(std::string(function) + ": boolean \"" + p.name() + "\" set to " +
                        std::to_string(int(v.numbers[0])));
    p.setValue(std::move(v));
    // Noted so the owning Instance can announce the change as plug-in edited once the surrounding
    // user edit is done.
    notePluginEdit(&p);
    return kOfxStatOK;
}

OfxStatus paramDefine(OfxParamSetHandle h, const char* type, const char* name, OfxPropertySetHandle* out)
{
    return suiteGuard("paramDefine", [&] {
        ParamSet* set = paramSetOf(h, "paramDefine");
        if (!set)
            return kOfxStatErrBadHandle;
        const std::string n = name ? name : "";
        const char* action = ProtocolLog::currentAction();
        // Definitions are accepted only on a descriptor set while the describe-in-context action
        // runs. The checks then go in the order type, name, uniqueness, and each failure has its
        // own status.
        if (set->isInstance() || !action || std::strcmp(action, "OfxImageEffectActionDescribeInContext") != 0) {
            log().violation("paramDefine(\"" + n + "\") outside the describe-in-context action");
            return kOfxStatErrUnsupported;
        }
        ParamValueShape shape{};
        if (!type || !paramValueShape(type, shape)) {
            log().violation("paramDefine(\"" + n + "\"): unknown parameter type \"" + (type ? type : "(null)") + "\"");
            return kOfxStatErrUnknown;
        }
        if (n.empty()) {
            log().violation("paramDefine: empty parameter name");
            return kOfxStatErrValue;
        }
        Param* p = set->define(type, n);
        if (!p) {
            log().violation("paramDefine: parameter \"" + n + "\" defined twice");
            return kOfxStatErrExists;
        }
        if (out)
            *out = p->props().handle();
        return kOfxStatOK;
    });
}

OfxStatus paramGetHandle(OfxParamSetHandle h, const char* name, OfxParamHandle* param, OfxPropertySetHandle* props)
{
    return suiteGuard("paramGetHandle", [&] {
        ParamSet* set = paramSetOf(h, "paramGetHandle");
        if (!set)
            return kOfxStatErrBadHandle;
        if (!param) {
            log().violation("paramGetHandle: null result pointer");
            return kOfxStatErrBadHandle;
        }
        // Asking for a name that does not exist is a normal question with a "no" answer.
        Param* p = name ? set->find(name) : nullptr;
        // A null name is treated like an unknown one, with no violation logged.
        if (!p)
            return kOfxStatErrUnknown;
        *param = p->handle();
        if (props)
            *props = p->props().handle();
        return kOfxStatOK;
    });
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle h, OfxPropertySetHandle* out)
{
    return suiteGuard("paramSetGetPropertySet", [&] {
        ParamSet* set = paramSetOf(h, "paramSetGetPropertySet");
        if (!set || !out)
            return kOfxStatErrBadHandle;
        *out = set->props().handle();
        return kOfxStatOK;
    });
}

OfxStatus paramGetPropertySet(OfxParamHandle h, OfxPropertySetHandle* out)
{
    return suiteGuard("paramGetPropertySet", [&] {
        Param* p = paramOf(h, "paramGetPropertySet");
        if (!p || !out)
            return kOfxStatErrBadHandle;
        *out = p->props().handle();
        return kOfxStatOK;
    });
}

OfxStatus paramGetValue(OfxParamHandle h, ...)
{
    va_list ap;
    va_start(ap, h);
    const OfxStatus status = suiteGuard("paramGetValue", [&] {
        Param* p = valueParamOf(h, "paramGetValue");
        return p ? readValue(*p, ap, 1.0) : kOfxStatErrBadHandle;
    });
    va_end(ap);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle h, OfxTime time, ...)
{
    va_list ap;
    va_start(ap, time);
    const OfxStatus status = suiteGuard("paramGetValueAtTime", [&] {
        // Without animation the time is ignored and the current value is returned.
        Param* p = valueParamOf(h, "paramGetValueAtTime");
        return p ? readValue(*p, ap, 1.0) : kOfxStatErrBadHandle;
    });
    va_end(ap);
    return status;
}

OfxStatus paramGetDerivative(OfxParamHandle h, OfxTime time, ...)
{
    va_list ap;
    va_start(ap, time);
    const OfxStatus status = suiteGuard("paramGetDerivative", [&] {
        Param* p = valueParamOf(h, "paramGetDerivative");
        // A constant has no slope, so every component reads as 0.
        return p ? readValue(*p, ap, 0.0) : kOfxStatErrBadHandle;
    });
    va_end(ap);
    return status;
}

OfxStatus paramGetIntegral(OfxParamHandle h, OfxTime time1, OfxTime time2, ...)
{
    va_list ap;
    va_start(ap, time2);
    const OfxStatus status = suiteGuard("paramGetIntegral", [&] {
        Param* p = valueParamOf(h, "paramGetIntegral");
        // The integral of a constant over time1..time2 is the value times time2 - time1; a
        // reversed range gives the opposite sign.
        return p ? readValue(*p, ap, time2 - time1) : kOfxStatErrBadHandle;
    });
    va_end(ap);
    return status;
}

OfxStatus paramSetValue(OfxParamHandle h, ...)
{
    va_list ap;
    va_start(ap, h);
    const OfxStatus status = suiteGuard("paramSetValue", [&] {
        Param* p = valueParamOf(h, "paramSetValue");
        return p ? writeValue(*p, ap, "paramSetValue") : kOfxStatErrBadHandle;
    });
    va_end(ap);
    return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle h, OfxTime time, ...)
{
    va_list ap;
    va_start(ap, time);
    // Without animation a value set at a time holds at every time.
    const OfxStatus status = suiteGuard("paramSetValueAtTime", [&] {
        Param* p = valueParamOf(h, "paramSetValueAtTime");
        return p ? writeValue(*p, ap, "paramSetValueAtTime") : kOfxStatErrBadHandle;
    });
    va_end(ap);
    return status;
}

OfxStatus paramGetNumKeys(OfxParamHandle h, unsigned int* count)
{
    return suiteGuard("paramGetNumKeys", [&] {
        if (!valueParamOf(h, "paramGetNumKeys") || !count)
            return kOfxStatErrBadHandle;
        *count = 0;
        return kOfxStatOK;
    });
}

OfxStatus paramGetKeyTime(OfxParamHandle h, unsigned int, OfxTime*)
{
    // No keys exist, so every index is a bad index.
    return suiteGuard("paramGetKeyTime",
                      [&] { return valueParamOf(h, "paramGetKeyTime") ? kOfxStatErrBadIndex : kOfxStatErrBadHandle; });
}

OfxStatus paramGetKeyIndex(OfxParamHandle h, OfxTime, int, int*)
{
    // No key lies at any time, so the search always fails.
    return suiteGuard("paramGetKeyIndex",
                      [&] { return valueParamOf(h, "paramGetKeyIndex") ? kOfxStatFailed : kOfxStatErrBadHandle; });
}

OfxStatus paramDeleteKey(OfxParamHandle h, OfxTime)
{
    // There is never a key to delete at any time.
    return suiteGuard("paramDeleteKey",
                      [&] { return valueParamOf(h, "paramDeleteKey") ? kOfxStatErrBadIndex : kOfxStatErrBadHandle; });
}

OfxStatus paramDeleteAllKeys(OfxParamHandle h)
{
    // With nothing to delete, the call succeeds once the handle is valid.
    return suiteGuard("paramDeleteAllKeys",
                      [&] { return valueParamOf(h, "paramDeleteAllKeys") ? kOfxStatOK : kOfxStatErrBadHandle; });
}

OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle from, OfxTime, const OfxRangeD*)
{
    return suiteGuard("paramCopy", [&] {
        Param* dst = valueParamOf(to, "paramCopy");
        Param* src = valueParamOf(from, "paramCopy");
        if (!dst || !src)
            return kOfxStatErrBadHandle;
        // Only parameters of the same type are copied. The whole current value is taken, and the
        // time and range are ignored.
        if (dst->type() != src->type()) {
            log().violation("paramCopy: \"" + src->name() + "\" and \"" + dst->name() + "\" differ in type");
            return kOfxStatErrValue;
        }
        dst->setValue(src->value());
        return kOfxStatOK;
    });
}

OfxStatus paramEditBegin(OfxParamSetHandle h, const char* name)
{
    return suiteGuard("paramEditBegin", [&] {
        ParamSet* set = paramSetOf(h, "paramEditBegin");
        if (!set)
            return kOfxStatErrBadHandle;
        std::string open;
        // A null name is stored as empty. Opening a second block on a set whose block is still
        // open fails rather than nesting.
        if (!openEditBlock(set, name ? name : "", open)) {
            log().violation(std::string("paramEditBegin(\"") + (name ? name : "") + "\") inside the open edit block \"" +
                            open + "\"");
            return kOfxStatFailed;
        }
        return kOfxStatOK;
    });
}

OfxStatus paramEditEnd(OfxParamSetHandle h)
{
    return suiteGuard("paramEditEnd", [&] {
        ParamSet* set = paramSetOf(h, "paramEditEnd");
        if (!set)
            return kOfxStatErrBadHandle;
        // Only a block of this set in the current action's frame can be closed; a block opened in
        // another action is not found here.
        if (!closeEditBlock(set)) {
            log().violation("paramEditEnd without paramEditBegin");
            return kOfxStatFailed;
        }
        return kOfxStatOK;
    });
}

// Positional initialiser: the functions must stay in the member order of OfxParameterSuiteV1.
const OfxParameterSuiteV1 kSuite = {
    paramDefine,        paramGetHandle,  paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
    paramGetValueAtTime, paramGetDerivative, paramGetIntegral,   paramSetValue,       paramSetValueAtTime,
    paramGetNumKeys,    paramGetKeyTime, paramGetKeyIndex,       paramDeleteKey,      paramDeleteAllKeys,
    paramCopy,          paramEditBegin,  paramEditEnd,
};

} // namespace

const OfxParameterSuiteV1* parameterSuite()
{
    // The table has static lifetime, so the returned pointer stays valid for the rest of the
    // program.
    return &kSuite;
}

} // namespace Pelqa::OfxTestHost
