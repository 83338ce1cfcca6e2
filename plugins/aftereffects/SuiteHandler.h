#pragma once
// The host suites one command uses: acquired on first use through the host's basic suite and
// released when the command ends, so no suite outlives the call that acquired it.

#include "plugins/aftereffects/api/AeSuites.h"

#include <string>
#include <vector>

namespace Pelqa::AE {

class SuiteHandler {
public:
    explicit SuiteHandler(const SPBasicSuite* basic) : basic_(basic) {}
    ~SuiteHandler() { releaseAll(); }
    SuiteHandler(const SuiteHandler&) = delete;
    SuiteHandler& operator=(const SuiteHandler&) = delete;

    // Throws the int PF_Err_BAD_CALLBACK_PARAM when the host has no such suite.
    const PF_ANSICallbacksSuite1& ansi() { return get<PF_ANSICallbacksSuite1>(kPFANSISuite, kPFANSISuiteVersion1); }
    const PF_HandleSuite1& handles() { return get<PF_HandleSuite1>(kPFHandleSuite, kPFHandleSuiteVersion); }
    const PF_ParamUtilsSuite3& paramUtils()
    {
        return get<PF_ParamUtilsSuite3>(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3);
    }
    const AEGP_UtilitySuite3& utility()
    {
        return get<AEGP_UtilitySuite3>(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion3);
    }

    void releaseAll();

private:
    const void* acquire(const char* name, A_long version);
    template <typename Suite>
    const Suite& get(const char* name, A_long version)
    {
        return *static_cast<const Suite*>(acquire(name, version));
    }

    struct Acquired {
        std::string name;
        A_long version;
        const void* suite;
    };
    const SPBasicSuite* basic_;
    std::vector<Acquired> acquired_;
};

} // namespace Pelqa::AE
