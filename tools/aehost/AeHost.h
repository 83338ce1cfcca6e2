#pragma once
// A test host for After Effects effect plug-ins: loads a bundle, calls its EntryPointFunc with
// the commands in the order a host does, provides the suites and callbacks the plug-in uses
// with strict checks, and records every protocol violation instead of tolerating it.
//
// One AeHost per process (the plug-in's callbacks carry no host pointer). Renders may run on
// several threads at once; every other command is called from one thread at a time.

#include "plugins/aftereffects/api/AeEffect.h"
#include "tools/aehost/HostHooks.h"
#include "tools/aehost/World.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pelqa::AeTestHost {

class ParamRecords;

struct HostOptions {
    A_long applId = PF_APPL_ID_AE;
    PF_SpecVersion apiVersion{13, 28};
    // Echo every violation to stderr as it is found.
    bool echo = false;
    // Compare the input layer and the output's padding before and after each render (two
    // frame copies; a benchmark turns this off to time the plug-in alone).
    bool checkWorlds = true;
};

struct RenderSettings {
    PF_RationalScale downsampleX{1, 1};
    PF_RationalScale downsampleY{1, 1};
    A_long time = 0;
    A_long timeStep = 1;
};

struct CommandResult {
    PF_Err err = PF_Err_NONE;
    std::string message; // return_msg
    PF_OutFlags outFlags = 0;
};

// A declared parameter, with the texts its record points at kept by the host.
struct ParamRecord {
    PF_ParamDef def{};
    std::string items;   // popup choices
    std::string caption; // button text
};

class AeHost : public HostHooks {
public:
    // Loads <bundle>/Contents/Linux-x86-64/<name>.so. Throws std::runtime_error when it cannot.
    explicit AeHost(const std::string& bundlePath, HostOptions options = {});
    ~AeHost();
    AeHost(const AeHost&) = delete;
    AeHost& operator=(const AeHost&) = delete;

    CommandResult about();
    CommandResult globalSetup();
    CommandResult paramsSetup();
    CommandResult dialog();
    // 8-bit or deep worlds (a deep input needs PF_OutFlag_DEEP_COLOR_AWARE from global set-up).
    CommandResult render(World& input, World& output, const RenderSettings& settings = {});
    // Changes record index as a user would (edit writes the new value); a supervised record is
    // then announced with PF_Cmd_USER_CHANGED_PARAM, and PF_Cmd_UPDATE_PARAMS_UI follows when
    // the plug-in asked for interface updates (an out flag, or any supervised parameter).
    CommandResult userChange(int index, const std::function<void(PF_ParamDef&)>& edit);
    CommandResult globalSetdown();

    // The declared parameters, index 0 the input layer.
    std::vector<ParamRecord> params() const;
    int paramIndexByName(const std::string& name) const;
    // The out_flags and my_version of the last global set-up.
    PF_OutFlags setupFlags() const { return setupFlags_; }
    A_u_long pluginVersion() const { return version_; }
    // Host handles not disposed of.
    int liveHandles() const;
    // AEGP registrations seen.
    int registrations() const;

    std::vector<std::string> violations() const;
    std::string violationReport() const;
    void violation(std::string text) override;

    // The callbacks' questions to the host.
    PF_Err updateParamUI(PF_ParamIndex index, const PF_ParamDef* def) override;
    PF_Err registerWithAEGP(const A_char* name, AEGP_PluginID* id) override;
    bool abortRequested() const override { return abort_.load(); }

    // From now on the abort callback tells the plug-in that the user interrupted it.
    void setAbort(bool abort) { abort_ = abort; }

private:
    CommandResult call(PF_Cmd cmd, ParamRecords* records, PF_LayerDef* output, void* extra,
                       const RenderSettings* settings);
    // Whether the plug-in gets PF_Cmd_UPDATE_PARAMS_UI: it asked at global set-up, or it
    // supervises a parameter. Called with mutex_ held.
    bool wantsInterfaceUpdates() const;
    PF_InData makeInData(const RenderSettings* settings) const;
    // The records as they stand, for one command. The texts they point at belong to the
    // records in `keep`, which live as long as the snapshot even when set-up replaces them.
    struct Snapshot {
        std::vector<PF_ParamDef> defs;
        std::vector<std::shared_ptr<const ParamRecord>> keep;
    };
    Snapshot snapshotParams() const;

    HostOptions options_;
    std::atomic<bool> abort_{false};
    void* module_ = nullptr;
    PF_EntryPoint entry_ = nullptr;

    mutable std::mutex mutex_; // guards everything below
    std::vector<std::shared_ptr<ParamRecord>> params_;
    PF_Handle globalData_ = nullptr;
    PF_OutFlags setupFlags_ = 0;
    A_u_long version_ = 0;
    bool setUp_ = false;
    std::vector<std::string> violations_;
    int registrations_ = 0;
};

} // namespace Pelqa::AeTestHost
