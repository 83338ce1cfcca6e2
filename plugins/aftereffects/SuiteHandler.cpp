#include "plugins/aftereffects/SuiteHandler.h"

#include "channel/RpcLog.h"

namespace Pelqa::AE {

const void* SuiteHandler::acquire(const char* name, A_long version)
{
    for (const Acquired& a : acquired_) {
        if (a.name == name && a.version == version)
            return a.suite;
    }
    const void* suite = nullptr;
    if (!basic_ || !basic_->AcquireSuite || basic_->AcquireSuite(name, version, &suite) != 0 || !suite) {
        VRPC::rpcLog("Suite \"%s\" version %d is missing\n", name, int(version));
        throw A_long(PF_Err_BAD_CALLBACK_PARAM);
    }
    acquired_.push_back({name, version, suite});
    return suite;
}

void SuiteHandler::releaseAll()
{
    for (auto it = acquired_.rbegin(); it != acquired_.rend(); ++it)
        basic_->ReleaseSuite(it->name.c_str(), it->version);
    acquired_.clear();
}

} // namespace Pelqa::AE
