// Instance-change blocks and the forwarding of user edits to the child, whose answer is
// applied back to the host's parameters.

#include "channel/CLocaleNumbers.h"
#include "channel/Message.h"
#include "channel/RpcLog.h"
#include "plugins/master/RequestDeadlines.h"
#include "plugins/openfx/Actions.h"
#include "plugins/openfx/Connection.h"
#include "plugins/openfx/HostSuites.h"
#include "plugins/openfx/ParamDefsCache.h"
#include "plugins/openfx/ParamValues.h"
#include "plugins/openfx/PluginIdentity.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Pelqa::OFX {

namespace {

// Must match the button name that Describe.cpp defines.
constexpr char kAboutButton[] = "about";

// Hosts may nest change blocks and may run blocks of different instances on different
// threads; each instance keeps its own list and depth.
struct ChangeBlock {
    // Nesting depth: only the outermost end forwards anything.
    int depth = 0;
    // Ids edited by the user inside the open block, with duplicates kept.
    std::vector<int32_t> ids;
};

// One mutex guards every instance's block. beginInstanceChanged creates an entry and
// destroy_instance erases it.
struct ChangeBlocks {
    std::mutex mutex;
    std::map<OfxImageEffectHandle, ChangeBlock> blocks;
};

ChangeBlocks& changeBlocks()
{
    static ChangeBlocks c;
    return c;
}

bool isUserParamEdit(OfxPropertySetHandle inArgs)
{
    // Only the user's own parameter edits are forwarded. Changes from the plug-in or the host,
    // including the values that parse_changes applies, are ignored, so answers do not loop back.
    return getStringProp(inArgs, kOfxPropChangeReason) == kOfxChangeUserEdited &&
           getStringProp(inArgs, kOfxPropType) == kOfxTypeParameter;
}

void applyValue(OfxParamHandle param, const ParamDef& def, const ParamValue& v)
{
    const OfxParameterSuiteV1* p = suites().params;
    switch (def.s_type) {
    case ParamKind::Angle:
    case ParamKind::Slider: p->paramSetValue(param, v.d); break;
    case ParamKind::Checkbox: p->paramSetValue(param, v.b ? 1 : 0); break;
    case ParamKind::Combobox: p->paramSetValue(param, v.i); break;
    case ParamKind::Color:
        p->paramSetValue(param, double((v.color >> 16) & 0xFF) / 255.0,
                         double((v.color >> 8) & 0xFF) / 255.0, double(v.color & 0xFF) / 255.0);
        break;
    default: break;
    }
}

void applyEntry(OfxParamSetHandle paramSet, const ParamDefs& defs, const VRPC::ParamTree& entry)
{
    // An entry without an id gives -1, which is looked up like any other id and logged when
    // absent.
    const int32_t id = VRPC::readNumber<int32_t>(entry, "id", -1);
    const auto it = defs.find(id);
    if (it == defs.end()) {
        VRPC::rpcLog("parse_changes() : id %d not found in params_def\n", id);
        return;
    }
    const ParamDef& def = it->second;
    if (def.s_type == ParamKind::None || def.s_type == ParamKind::StartGroup ||
        def.s_type == ParamKind::EndGroup)
        return;
    OfxParamHandle param = nullptr;
    OfxPropertySetHandle props = nullptr;
    const OfxStatus st = suites().params->paramGetHandle(paramSet, def.ofxName.c_str(), &param, &props);
    if (st != kOfxStatOK || !param) {
        VRPC::rpcLog("paramGetHandle() return %d for %s [%s]\n", st, def.ofxName.c_str(),
                     def.name.empty() ? "<noname>" : def.name.c_str());
        return;
    }
    const ParamValue current = getParamValue(def.s_type, param);
    // A property that cannot be read counts as enabled and not secret.
    const int enabled = getIntProp(props, kOfxParamPropEnabled, 1);
    const int secret = getIntProp(props, kOfxParamPropSecret, 0);
    const ChangeDecision d = decideChange(def, current, entry, enabled != 0, secret != 0);
    if (d.choiceOutOfRange)
        VRPC::rpcLog("parse_changes() : choice %s out of range for id %d\n",
                     entry.get<std::string>("value", "").c_str(), id);
    if (d.setValue)
        applyValue(param, def, d.value);
    // The enabled flag is written only when props exists; a value change needs only the param
    // handle.
    if (d.setEnabled && props)
        suites().props->propSetInt(props, kOfxParamPropEnabled, 0, d.enabled ? 1 : 0);
}

// The channel has ended (or the child answered out of protocol): the host hears of it, not
// only the trace log.
OfxStatus channelFailed(OfxImageEffectHandle effect, const char* request, int32_t replyType)
{
    VRPC::rpcLog("Reply on %s: %d, the drawing process did not answer\n", request, replyType);
    reportToHost(effect, kOfxMessageError,
                 std::string(kProductLabel) + ": the drawing process did not answer (" + request + ")");
    return kOfxStatFailed;
}

OfxStatus sendAbout(OfxImageEffectHandle effect)
{
    VRPC::Message reply;
    // Blocks until the child answers; any reply other than S2M_Ok is treated as a broken channel.
    VRPC::send_message_sync(connectionBroker(), VRPC::M2S_DoDialog, 0, nullptr, 0, reply, 0);
    if (reply.type != VRPC::S2M_Ok)
        return channelFailed(effect, "M2S_DoDialog", reply.type);
    return kOfxStatOK;
}

} // namespace

// An id above 0 is forwarded only for a supervised parameter; any other id is always forwarded.
OfxStatus parse_changes(int32_t id, OfxImageEffectHandle effect)
{
    const ParamDefsPtr defs = paramsDef();
    if (id > 0) {
        const auto it = defs->find(id);
        if (it == defs->end() || !it->second.supervise)
            return kOfxStatOK;
    }

    const std::string values = collectParamValues(effect, -1.0);
    // The payload is a 12-byte head of three int32 values in host byte order, the id and then two
    // zeros, followed by the values text; 40 bytes of text give 52 bytes.
    std::vector<uint8_t> payload(12 + values.size());
    const int32_t head[3] = {id, 0, 0};
    std::memcpy(payload.data(), head, sizeof(head));
    std::memcpy(payload.data() + 12, values.data(), values.size());
    VRPC::Message reply;
    VRPC::send_message_sync(connectionBroker(), VRPC::M2S_ParamChanged, 0, payload.data(),
                            int32_t(payload.size()), reply, VRPC::paramRequestDeadline());
    // The user's edit stands either way; without an answer nothing can be applied to it.
    if (reply.type != VRPC::S2M_ParamChanges)
        return channelFailed(effect, "M2S_ParamChanged", reply.type);
    const VRPC::ParamTree changes = VRPC::deserialize(
        std::string_view(reinterpret_cast<const char*>(reply.data.data()), reply.data.size()));
    // An empty answer leaves nothing to apply and opens no edit block.
    if (changes.empty())
        return kOfxStatOK;

    OfxParamSetHandle paramSet = nullptr;
    OfxStatus st = suites().effects->getParamSet(effect, &paramSet);
    if (st != kOfxStatOK) {
        VRPC::rpcLog("parse_changes(): getParamSet() returns %d\n", st);
        return st;
    }
    VRPC::rpcTrace("parse_changes(): effect = %p, params = %p\n", static_cast<void*>(effect),
                   static_cast<void*>(paramSet));
    // All changes of one answer are applied inside a single edit block.
    st = suites().params->paramEditBegin(paramSet, "callback");
    if (st != kOfxStatOK) {
        VRPC::rpcLog("parse_changes(): paramEditBegin() returns %d\n", st);
        return st;
    }
    // The edit block is closed on every path, or the host's undo history stays open.
    try {
        for (const auto& [key, entry] : changes)
            applyEntry(paramSet, *defs, entry);
    } catch (...) {
        suites().params->paramEditEnd(paramSet);
        throw;
    }
    suites().params->paramEditEnd(paramSet);
    return kOfxStatOK;
}

OfxStatus beginInstanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle)
{
    ChangeBlocks& c = changeBlocks();
    std::lock_guard lock(c.mutex);
    ChangeBlock& b = c.blocks[effect];
    // Only the outermost begin clears the list, so the edits of nested blocks are collected
    // together.
    if (b.depth++ == 0)
        b.ids.clear();
    return kOfxStatOK;
}

OfxStatus instanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs)
{
    if (!isUserParamEdit(inArgs))
        return kOfxStatOK;
    const std::string name = getStringProp(inArgs, kOfxPropName);
    // The About button is not a P_ parameter; it opens the child's dialog instead of forwarding
    // values.
    if (name == kAboutButton)
        return sendAbout(effect);
    const int32_t id = idFromOfxName(name);
    // Names that are not of the form P_<id> belong to no child parameter.
    if (id < 0)
        return kOfxStatOK;
    {
        ChangeBlocks& c = changeBlocks();
        std::lock_guard lock(c.mutex);
        auto it = c.blocks.find(effect);
        // Inside a block the id is only queued, and endInstanceChanged decides what to send.
        if (it != c.blocks.end() && it->second.depth > 0) {
            it->second.ids.push_back(id);
            return kOfxStatOK;
        }
    }
    return parse_changes(id, effect);
}

OfxStatus endInstanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle)
{
    int32_t id = -1;
    {
        ChangeBlocks& c = changeBlocks();
        std::lock_guard lock(c.mutex);
        auto it = c.blocks.find(effect);
        // An end without a begin is the host's mistake; there is nothing to forward.
        if (it == c.blocks.end() || it->second.depth == 0)
            return kOfxStatOK;
        if (--it->second.depth > 0)
            return kOfxStatOK;
        // Exactly one queued edit sends its id; none or several send -1, which skips the supervise
        // check in parse_changes.
        if (it->second.ids.size() == 1)
            id = it->second.ids.front();
        it->second.ids.clear();
    }
    // The lock is released before the request, so other instances are not held up while the child
    // answers.
    return parse_changes(id, effect);
}

OfxStatus destroy_instance(OfxImageEffectHandle effect)
{
    ChangeBlocks& c = changeBlocks();
    std::lock_guard lock(c.mutex);
    // Drops the instance's block state, so a later instance with the same handle starts fresh.
    c.blocks.erase(effect);
    return kOfxStatOK;
}

} // namespace Pelqa::OFX
