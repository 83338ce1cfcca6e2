#include "plugins/openfx/Connection.h"

#include "plugins/master/MasterChannel.h"
#include "plugins/master/MasterConnection.h"
#include "plugins/openfx/HostSuites.h"
#include "plugins/openfx/PluginIdentity.h"
#include "plugins/openfx/api/Ofx.h"

#include <stdexcept>

namespace Pelqa::OFX {

namespace {

const VRPC::MasterConstants& masterConstants()
{
    static const VRPC::MasterConstants constants{
        kProductName,
        [] { return VRPC::bundleFilePath(kChildInBundle); },
    };
    return constants;
}

} // namespace

VRPC::BrokerHolder connectionBroker()
{
    // A copy of the host process made by fork() inherits the load action's outcome but none of
    // the connection: it starts a drawing process of its own before its first request.
    if (VRPC::connectionInherited()) {
        const VRPC::ConnectResult result = VRPC::connectChild(masterConstants());
        if (!result.connected())
            throw std::runtime_error("this forked copy of the host could not start its own drawing process: " +
                                     result.message);
    }
    return VRPC::getBroker();
}

int initConnection()
{
    const VRPC::ConnectResult result = VRPC::connectChild(masterConstants());
    switch (result.outcome) {
    case VRPC::ConnectOutcome::Connected: return kOfxStatOK;
    case VRPC::ConnectOutcome::Failed:
        reportToHost(nullptr, kOfxMessageError, std::string(kProductLabel) + ": " + result.message);
        return kOfxStatFailed;
    case VRPC::ConnectOutcome::Error: break;
    }
    // The entry point's exception path logs the reason and shows it to the user.
    throw std::runtime_error(result.message);
}

void doneConnection()
{
    VRPC::disconnectChild();
}

} // namespace Pelqa::OFX
