/*
 * Keeps the child's parameter description in one process-wide table, fetched once and shared as an
 * immutable snapshot. paramsDef returns the current pointer under the table mutex. fetchParamsDef
 * serialises requests with a second mutex, so a thread that waited behind a successful fetch finds
 * the table filled and returns it without sending again.
 */
#include "plugins/openfx/ParamDefsCache.h"

#include "channel/Message.h"
#include "channel/RpcLog.h"
#include "plugins/master/RequestDeadlines.h"
#include "plugins/openfx/Connection.h"

#include <mutex>

namespace Pelqa::OFX {

namespace {

// The OpenFX plug-in's host value: the child derives host kind 0 from it.
constexpr int32_t kHostValue = 3;

struct ParamDefsState {
    std::mutex fetchMutex; // one request at a time
    std::mutex mutex;      // guards table
    ParamDefsPtr table = std::make_shared<const ParamDefs>();
};

ParamDefsState& tableState()
{
    static ParamDefsState s;
    return s;
}

} // namespace

ParamDefsPtr paramsDef()
{
    ParamDefsState& s = tableState();
    std::lock_guard lock(s.mutex);
    return s.table;
}

ParamDefsPtr fetchParamsDef()
{
    ParamDefsState& s = tableState();
    std::lock_guard fetchLock(s.fetchMutex);
    if (ParamDefsPtr current = paramsDef(); !current->empty())
        return current;

    VRPC::Message reply;
    VRPC::send_message_sync(connectionBroker(), VRPC::M2S_ParamsSetup, 0, &kHostValue,
                            sizeof(kHostValue), reply, VRPC::paramRequestDeadline());
    if (reply.type != VRPC::S2M_ParamStr) {
        VRPC::rpcLog("Reply on M2S_ParamsSetup: %d, expected S2M_ParamStr (%d)\n", reply.type,
                     int(VRPC::S2M_ParamStr));
        // A reply of the wrong type stores nothing, so this is the table as it already was, still
        // empty.
        return paramsDef();
    }
    const std::string_view text(reinterpret_cast<const char*>(reply.data.data()), reply.data.size());
    auto table = std::make_shared<const ParamDefs>(paramDefsFromText(text));
    if (table->empty()) {
        VRPC::rpcLog("Parameter description is empty\n");
        // The empty result is returned but never stored, so the kept table stays empty and the
        // next call asks the child again.
        return table;
    }
    std::lock_guard lock(s.mutex);
    s.table = table;
    return table;
}

} // namespace Pelqa::OFX
