// The parameter commands: set-up from the child's description, user changes forwarded to the
// child and its answer applied, and the interface update.

#include "channel/CLocaleNumbers.h"
#include "channel/Message.h"
#include "channel/ParamDescription.h"
#include "channel/RpcLog.h"
#include "plugins/aftereffects/AEPlugin.h"
#include "plugins/aftereffects/Connection.h"
#include "plugins/aftereffects/ParamDefs.h"
#include "plugins/aftereffects/ParamIdTable.h"
#include "plugins/master/RequestDeadlines.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace Pelqa::AE {

namespace {

struct TableState {
    std::mutex fetchMutex; // one description request at a time
    std::mutex mutex;      // guards table
    ParamIdTablePtr table = std::make_shared<const ParamIdTable>();
};

TableState& tableState()
{
    static TableState s;
    return s;
}

// Asks the child for its description; an empty tree when it gave none.
VRPC::ParamTree fetchDescription(AEPlugin& plugin, bool& answered)
{
    const int32_t kind = hostKind(plugin.in_data->appl_id);
    VRPC::Message reply;
    VRPC::send_message_sync(connectionBroker(), VRPC::M2S_ParamsSetup, 0, &kind, sizeof(kind), reply,
                            VRPC::paramRequestDeadline());
    answered = reply.type == VRPC::S2M_ParamStr;
    if (!answered) {
        VRPC::rpcLog("Reply on M2S_ParamsSetup: %d, expected S2M_ParamStr (%d)\n", reply.type,
                     int(VRPC::S2M_ParamStr));
        return {};
    }
    return VRPC::deserialize(
        std::string_view(reinterpret_cast<const char*>(reply.data.data()), reply.data.size()));
}

// How many records the host handed to this command.
int hostRecords(const AEPlugin& plugin, const ParamIdTable& table)
{
    return plugin.params ? std::max(0, std::min(table.count, plugin.in_data->num_params)) : 0;
}

// The first record whose child id is id, or -1. Record 0 is the input layer, never the child's:
// an answer naming id 0 must not reach it.
int indexOfId(const AEPlugin& plugin, const ParamIdTable& table, int32_t id)
{
    const int n = std::min(hostRecords(plugin, table), int(table.ids.size()));
    for (int i = 1; i < n; ++i) {
        if (table.ids[size_t(i)] == id)
            return plugin.params[i] ? i : -1;
    }
    return -1;
}

// The channel has ended, or the child answered out of protocol: the user hears of it.
PF_Err noAnswer(AEPlugin& plugin, const char* request, int32_t replyType)
{
    VRPC::rpcLog("Reply on %s: %d, the drawing process did not answer\n", request, int(replyType));
    return failCommand(plugin, std::string("The drawing process did not answer (") + request + ")");
}

VRPC::ParamTree replyTree(const VRPC::Message& reply)
{
    return VRPC::deserialize(std::string_view(reinterpret_cast<const char*>(reply.data.data()), reply.data.size()));
}

} // namespace

ParamIdTablePtr paramIdTable()
{
    TableState& s = tableState();
    std::lock_guard lock(s.mutex);
    return s.table;
}

void publishParamIdTable(ParamIdTable table)
{
    auto next = std::make_shared<const ParamIdTable>(std::move(table));
    TableState& s = tableState();
    std::lock_guard lock(s.mutex);
    s.table = std::move(next);
}

PF_Err CmdParamsSetup(AEPlugin& plugin)
{
    if (!plugin.in_data->inter.add_param)
        return PF_Err_BAD_CALLBACK_PARAM;
    TableState& s = tableState();
    std::lock_guard fetchLock(s.fetchMutex);
    bool answered = false;
    const VRPC::ParamTree tree = fetchDescription(plugin, answered);
    // An effect without its parameters would draw every frame with the child's defaults as
    // though they were the user's values: refuse instead.
    if (!answered || tree.empty())
        return failCommand(plugin, "The drawing process did not describe its parameters");

    ParamIdTable table;
    table.ids.push_back(0);
    table.texts.emplace_back();
    PF_ParamDef def;
    std::string texts;
    std::string type;
    texts.reserve(2048);
    for (const auto& [key, entry] : tree) {
        if (!paramDefFromEntry(entry, def, texts, type)) {
            VRPC::rpcLog("Unexpected parameter type: [%s]\n", type.c_str());
            setErrorMessage(plugin.out_data, "The drawing process described a parameter of an unknown type [" +
                                                 type + "]");
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        table.ids.push_back(def.uu.id);
        table.texts.push_back(texts);
        if (const PF_Err err = plugin.in_data->inter.add_param(plugin.in_data->effect_ref, -1, &def))
            return err;
    }
    const auto added = int32_t(table.ids.size() - 1);
    VRPC::rpcTrace("params count = %d, in_data->num_params = %d\n", added, plugin.in_data->num_params);
    table.count = added + 1;
    plugin.out_data->num_params = table.count;
    publishParamIdTable(std::move(table));
    return PF_Err_NONE;
}

ParamIdTablePtr rebuildParamIdTable(AEPlugin& plugin)
{
    TableState& s = tableState();
    std::lock_guard fetchLock(s.fetchMutex);
    ParamIdTablePtr current = paramIdTable();
    if (!current->ids.empty())
        return current;
    bool answered = false;
    const VRPC::ParamTree tree = fetchDescription(plugin, answered);
    if (!answered || tree.empty())
        return current;
    const auto n = int32_t(tree.size());
    const int32_t p = current->count;
    const int32_t h = plugin.in_data->num_params;
    // Leading records that are not the child's: the layer, and whatever the host counts
    // beyond the description.
    int32_t zeros = 1;
    if (0 < p && n < p && p - n < 3)
        zeros = p - n;
    else if (h == 1 || h == 2)
        zeros = h;
    ParamIdTable table;
    table.count = p > 0 ? p : h;
    table.ids.assign(size_t(zeros), 0);
    table.texts.resize(size_t(zeros));
    PF_ParamDef def;
    std::string texts;
    std::string type;
    for (const auto& [key, entry] : tree) {
        table.ids.push_back(VRPC::readNumber<int32_t>(entry, "id", -1));
        // The texts as set-up declared them (none for a type it refuses).
        paramDefFromEntry(entry, def, texts, type);
        table.texts.push_back(texts);
    }
    publishParamIdTable(table);
    return paramIdTable();
}

std::string collectParamValues(const AEPlugin& plugin, const ParamIdTable& table)
{
    return valuesText(table.ids, table.texts, plugin.params, hostRecords(plugin, table));
}

PF_Err CmdParamChanged(AEPlugin& plugin)
{
    const ParamIdTablePtr table = paramIdTable();
    const auto* changed = static_cast<const PF_UserChangedParamExtra*>(plugin.extra);
    int32_t id = -1;
    if (changed && changed->param_index >= 0 && size_t(changed->param_index) < table->ids.size())
        id = table->ids[size_t(changed->param_index)];

    const std::string values = collectParamValues(plugin, *table);
    std::string payload(12, '\0');
    const int32_t head[3] = {id, plugin.in_data->width, plugin.in_data->height};
    std::memcpy(payload.data(), head, sizeof(head));
    payload += values;
    VRPC::Message reply;
    VRPC::send_message_sync(connectionBroker(), VRPC::M2S_ParamChanged, 0, payload.data(),
                            int32_t(payload.size()), reply, VRPC::paramRequestDeadline());
    // The user's change stands either way; without an answer nothing can be applied to it.
    if (reply.type != VRPC::S2M_ParamChanges)
        return noAnswer(plugin, "M2S_ParamChanged", reply.type);
    for (const auto& [key, entry] : replyTree(reply)) {
        const int index = indexOfId(plugin, *table, VRPC::readNumber<int32_t>(entry, "id", -1));
        if (index >= 0)
            applyChange(*plugin.params[index], entry);
    }
    return PF_Err_NONE;
}

PF_Err CmdUserChangedParam(AEPlugin& plugin)
{
    const ParamIdTablePtr table = paramIdTable();
    const std::string values = collectParamValues(plugin, *table);
    VRPC::Message reply;
    VRPC::send_message_sync(connectionBroker(), VRPC::M2S_UpdateUI, 0, values.data(), int32_t(values.size()),
                            reply, VRPC::paramRequestDeadline());
    const std::string_view text(reinterpret_cast<const char*>(reply.data.data()), reply.data.size());
    VRPC::rpcTrace("CmdUserChangedParam() : chg_str = \n%.*s\n*** end of chg_str ***\n", int(text.size()),
                   text.data());
    if (reply.type != VRPC::S2M_ParamChanges)
        return noAnswer(plugin, "M2S_UpdateUI", reply.type);
    for (const auto& [key, entry] : replyTree(reply)) {
        const int index = indexOfId(plugin, *table, VRPC::readNumber<int32_t>(entry, "id", -1));
        if (index < 0)
            continue;
        PF_ParamDef copy = *plugin.params[index];
        const PF_ParamUIFlags flags = uiFlagsAfter(copy, entry);
        if (flags == copy.ui_flags)
            continue;
        copy.ui_flags = flags;
        if (const PF_Err err = plugin.suites.paramUtils().PF_UpdateParamUI(plugin.in_data->effect_ref, index, &copy))
            VRPC::rpcLog("PF_UpdateParamUI(%d) failed: %d\n", index, int(err));
    }
    return PF_Err_NONE;
}

} // namespace Pelqa::AE
