#include "channel/RpcLog.h"
#include "channel/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refused inputs are logged: to nowhere, as the log is not what is tested.
    Pelqa::VRPC::setThunkLogPath("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Pelqa::VRPC::Fuzz::paramText(data, size);
    return 0;
}
