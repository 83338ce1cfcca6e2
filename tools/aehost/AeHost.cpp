#include "tools/aehost/AeHost.h"

#include "tools/aehost/HostCallbacks.h"
#include "tools/aehost/ParamRecords.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace Pelqa::AeTestHost {

namespace {

bool g_hostAlive = false;

bool isKnownError(PF_Err err)
{
    return err == PF_Err_NONE || err == PF_Err_OUT_OF_MEMORY ||
           (err >= PF_Err_INTERNAL_STRUCT_DAMAGED && err <= PF_Err_CANNOT_PARSE_KEYFRAME_TEXT);
}

const char* commandName(PF_Cmd cmd)
{
    switch (cmd) {
    case PF_Cmd_ABOUT: return "ABOUT";
    case PF_Cmd_GLOBAL_SETUP: return "GLOBAL_SETUP";
    case PF_Cmd_GLOBAL_SETDOWN: return "GLOBAL_SETDOWN";
    case PF_Cmd_PARAMS_SETUP: return "PARAMS_SETUP";
    case PF_Cmd_DO_DIALOG: return "DO_DIALOG";
    case PF_Cmd_RENDER: return "RENDER";
    case PF_Cmd_USER_CHANGED_PARAM: return "USER_CHANGED_PARAM";
    case PF_Cmd_UPDATE_PARAMS_UI: return "UPDATE_PARAMS_UI";
    default: return "?";
    }
}

bool sameValue(const PF_ParamDef& a, const PF_ParamDef& b)
{
    switch (a.param_type) {
    case PF_Param_ANGLE: return a.u.ad.value == b.u.ad.value;
    case PF_Param_CHECKBOX: return a.u.bd.value == b.u.bd.value;
    case PF_Param_COLOR: return std::memcmp(&a.u.cd.value, &b.u.cd.value, sizeof(PF_Pixel)) == 0;
    case PF_Param_POPUP: return a.u.pd.value == b.u.pd.value;
    case PF_Param_FLOAT_SLIDER: return a.u.fs_d.value == b.u.fs_d.value;
    default: return true;
    }
}

} // namespace

PF_Err AeHost::updateParamUI(PF_ParamIndex index, const PF_ParamDef* def)
{
    const PF_Cmd cmd = commandContext().cmd;
    if (cmd != PF_Cmd_UPDATE_PARAMS_UI && cmd != PF_Cmd_USER_CHANGED_PARAM)
        violation("PF_UpdateParamUI outside a parameter command");
    std::lock_guard lock(mutex_);
    if (!def || index < 1 || size_t(index) >= params_.size()) {
        violations_.push_back("PF_UpdateParamUI for record " + std::to_string(index) + " that does not exist");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    PF_ParamDef& current = params_[size_t(index)]->def;
    if (def->param_type != current.param_type)
        violations_.push_back("PF_UpdateParamUI changes the type of record " + std::to_string(index));
    current.ui_flags = def->ui_flags;
    return PF_Err_NONE;
}

PF_Err AeHost::registerWithAEGP(const A_char* name, AEGP_PluginID* id)
{
    if (commandContext().cmd != PF_Cmd_GLOBAL_SETUP)
        violation("AEGP_RegisterWithAEGP outside global set-up");
    if (!name || !id)
        return PF_Err_BAD_CALLBACK_PARAM;
    std::lock_guard lock(mutex_);
    *id = ++registrations_;
    return PF_Err_NONE;
}

AeHost::AeHost(const std::string& bundlePath, HostOptions options) : options_(options)
{
    if (g_hostAlive)
        throw std::logic_error("one AeHost per process");
    namespace fs = std::filesystem;
    const fs::path bundle(bundlePath);
    const std::string stem = bundle.stem().string();
    const fs::path module = bundle / "Contents/Linux-x86-64" / (stem + ".so");
    // Kept loaded for the process: the plug-in's threads and statics live until exit.
    module_ = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module_)
        throw std::runtime_error(std::string("cannot load ") + module.string() + ": " + dlerror());
    entry_ = reinterpret_cast<PF_EntryPoint>(dlsym(module_, "EntryPointFunc"));
    if (!entry_)
        throw std::runtime_error(module.string() + " has no EntryPointFunc");
    auto layer = std::make_shared<ParamRecord>();
    layer->def.param_type = PF_Param_LAYER;
    params_.push_back(std::move(layer));
    g_hostAlive = true;
    setHostHooks(this);
}

AeHost::~AeHost()
{
    setHostHooks(nullptr);
    g_hostAlive = false;
}

void AeHost::violation(std::string text)
{
    const CommandContext& context = commandContext();
    const std::string command = context.inCommand ? commandName(context.cmd) : "";
    std::string line = command.empty() ? text : command + ": " + text;
    if (options_.echo)
        std::fprintf(stderr, "violation: %s\n", line.c_str());
    std::lock_guard lock(mutex_);
    violations_.push_back(std::move(line));
}

std::vector<std::string> AeHost::violations() const
{
    std::lock_guard lock(mutex_);
    return violations_;
}

std::string AeHost::violationReport() const
{
    std::string out;
    for (const std::string& v : violations())
        out += v + "\n";
    return out;
}

std::vector<ParamRecord> AeHost::params() const
{
    std::lock_guard lock(mutex_);
    std::vector<ParamRecord> out;
    for (const auto& p : params_) {
        out.push_back(*p);
        ParamRecord& r = out.back();
        if (r.def.param_type == PF_Param_POPUP)
            r.def.u.pd.u.namesptr = nullptr;
        if (r.def.param_type == PF_Param_BUTTON)
            r.def.u.button_d.u.namesptr = nullptr;
    }
    return out;
}

int AeHost::paramIndexByName(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < params_.size(); ++i) {
        if (recordName(params_[i]->def) == name)
            return int(i);
    }
    return -1;
}

int AeHost::liveHandles() const
{
    return liveHandleCount();
}

int AeHost::registrations() const
{
    std::lock_guard lock(mutex_);
    return registrations_;
}

PF_InData AeHost::makeInData(const RenderSettings* settings) const
{
    PF_InData in{};
    in.inter = interactCallbacks();
    in.utils = utilCallbacks();
    in.effect_ref = reinterpret_cast<PF_ProgPtr>(const_cast<AeHost*>(this));
    in.quality = 1;
    in.version = options_.apiVersion;
    in.appl_id = options_.applId;
    in.num_params = A_long(params_.size());
    in.time_step = 1;
    in.time_scale = 25;
    in.downsample_x = in.downsample_y = in.pixel_aspect_ratio = PF_RationalScale{1, 1};
    in.global_data = globalData_;
    in.pica_basicP = const_cast<SPBasicSuite*>(basicSuite());
    if (settings) {
        in.current_time = settings->time;
        in.time_step = settings->timeStep;
        in.downsample_x = settings->downsampleX;
        in.downsample_y = settings->downsampleY;
    }
    return in;
}

AeHost::Snapshot AeHost::snapshotParams() const
{
    Snapshot out;
    for (const auto& p : params_) {
        out.defs.push_back(p->def);
        out.keep.push_back(p);
    }
    return out;
}

CommandResult AeHost::call(PF_Cmd cmd, ParamRecords* records, PF_LayerDef* output, void* extra,
                           const RenderSettings* settings)
{
    PF_ParamDef** params = records ? records->list() : nullptr;
    PF_InData in;
    PF_OutData out{};
    {
        std::lock_guard lock(mutex_);
        in = makeInData(settings);
        out.global_data = globalData_;
        if (cmd == PF_Cmd_RENDER && output) {
            in.width = output->width;
            in.height = output->height;
        }
    }
    std::multiset<std::pair<std::string, A_long>> suites;
    CommandContext& context = commandContext();
    context.suites = &suites;
    context.cmd = cmd;
    context.inCommand = true;
    context.hostRefused = false;
    // The return message starts as a marker, so that a message left unterminated shows.
    std::memset(out.return_msg, 'X', sizeof(out.return_msg));
    out.return_msg[0] = '\0';
    PF_Err err = PF_Err_NONE;
    try {
        err = entry_(cmd, &in, &out, params, output, extra);
    } catch (...) {
        violation("an exception escaped EntryPointFunc");
        err = PF_Interrupt_CANCEL;
    }
    if (!suites.empty())
        violation(std::to_string(suites.size()) + " suite(s) still held when the command returned");
    if (!isKnownError(err) && cmd != PF_Cmd_RENDER)
        violation("unknown error code " + std::to_string(err));
    if (err < 0)
        violation("negative error code " + std::to_string(err));
    CommandResult result;
    result.err = err;
    result.outFlags = out.out_flags;
    if (strnlen(out.return_msg, sizeof(out.return_msg)) == sizeof(out.return_msg))
        violation("return_msg not terminated within its 256 bytes");
    else
        result.message = out.return_msg;
    const bool shownAsError = (out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE) != 0;
    if (shownAsError && result.message.empty())
        violation("PF_OutFlag_DISPLAY_ERROR_MESSAGE without a message");
    // A host shows the user what return_msg says after every command, as an error with the flag.
    // An error of the plug-in's own is to be reported there; the host reports the errors of its
    // own callbacks (which the plug-in passes back) and of a user's interruption itself, and
    // never an out-of-memory error.
    if (err != PF_Err_NONE && err != PF_Err_OUT_OF_MEMORY && isKnownError(err) && !context.hostRefused &&
        !abort_.load() && !(shownAsError && !result.message.empty()))
        violation("error " + std::to_string(err) + " without a message for the user");
    if (records) {
        for (const size_t i : records->damaged())
            violation("the plug-in wrote past the end of parameter record " + std::to_string(i));
    }
    if (cmd == PF_Cmd_PARAMS_SETUP && err == PF_Err_NONE && context.added &&
        size_t(out.num_params) != context.added->size() + 1)
        violation("num_params is " + std::to_string(out.num_params) + " after adding " +
                  std::to_string(context.added->size()) + " parameters (the input layer counts too)");
    context.inCommand = false;
    context.suites = nullptr;
    context.cmd = -1;

    std::lock_guard lock(mutex_);
    if (cmd == PF_Cmd_GLOBAL_SETUP) {
        globalData_ = out.global_data;
        // The display flag is this command's message, not one of the capabilities declared here.
        setupFlags_ = out.out_flags & ~PF_OutFlags(PF_OutFlag_DISPLAY_ERROR_MESSAGE);
        version_ = out.my_version;
        setUp_ = err == PF_Err_NONE;
    }
    return result;
}

CommandResult AeHost::about()
{
    return call(PF_Cmd_ABOUT, nullptr, nullptr, nullptr, nullptr);
}

CommandResult AeHost::globalSetup()
{
    return call(PF_Cmd_GLOBAL_SETUP, nullptr, nullptr, nullptr, nullptr);
}

CommandResult AeHost::paramsSetup()
{
    std::vector<std::unique_ptr<ParamRecord>> added;
    commandContext().added = &added;
    CommandResult r = call(PF_Cmd_PARAMS_SETUP, nullptr, nullptr, nullptr, nullptr);
    commandContext().added = nullptr;
    std::lock_guard lock(mutex_);
    params_.resize(1);
    for (auto& p : added)
        params_.push_back(std::move(p));
    return r;
}

CommandResult AeHost::dialog()
{
    return call(PF_Cmd_DO_DIALOG, nullptr, nullptr, nullptr, nullptr);
}

CommandResult AeHost::globalSetdown()
{
    CommandResult r = call(PF_Cmd_GLOBAL_SETDOWN, nullptr, nullptr, nullptr, nullptr);
    std::lock_guard lock(mutex_);
    globalData_ = nullptr;
    setUp_ = false;
    return r;
}

CommandResult AeHost::render(World& input, World& output, const RenderSettings& settings)
{
    if (input.deep() && !(setupFlags() & PF_OutFlag_DEEP_COLOR_AWARE))
        throw std::logic_error("a deep world for a plug-in that did not declare deep colour");
    Snapshot snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = snapshotParams();
    }
    ParamRecords records(snapshot.defs);
    records[0].param_type = PF_Param_LAYER;
    records[0].u.ld = input.world();
    std::set<const PF_EffectWorld*> worlds{&records[0].u.ld, &output.world()};
    commandContext().worlds = &worlds;
    const std::vector<uint8_t> before = options_.checkWorlds ? input.pixels() : std::vector<uint8_t>();
    CommandResult r = call(PF_Cmd_RENDER, &records, &output.world(), nullptr, &settings);
    commandContext().worlds = nullptr;
    if (options_.checkWorlds && input.pixels() != before)
        violation("the render wrote into the input layer");
    if (options_.checkWorlds && !output.paddingIntact())
        violation("the render wrote into the output's row padding");
    for (size_t i = 1; i < snapshot.defs.size(); ++i) {
        if (!sameValue(records[i], snapshot.defs[i]))
            violation("the render changed the value of record " + std::to_string(i));
    }
    return r;
}

bool AeHost::wantsInterfaceUpdates() const
{
    if (setupFlags_ & PF_OutFlag_SEND_UPDATE_PARAMS_UI)
        return true;
    return std::any_of(params_.begin(), params_.end(),
                       [](const auto& p) { return (p->def.flags & PF_ParamFlag_SUPERVISE) != 0; });
}

CommandResult AeHost::userChange(int index, const std::function<void(PF_ParamDef&)>& edit)
{
    Snapshot snapshot;
    bool supervised = false;
    bool wantsUi = false;
    {
        std::lock_guard lock(mutex_);
        if (index < 1 || size_t(index) >= params_.size())
            throw std::out_of_range("no parameter " + std::to_string(index));
        edit(params_[size_t(index)]->def);
        snapshot = snapshotParams();
        supervised = (params_[size_t(index)]->def.flags & PF_ParamFlag_SUPERVISE) != 0;
        wantsUi = wantsInterfaceUpdates();
    }
    CommandResult r;
    // Only a supervised parameter's change is announced.
    if (supervised) {
        for (PF_ParamDef& d : snapshot.defs)
            d.uu.change_flags = 0;
        ParamRecords records(snapshot.defs);
        PF_UserChangedParamExtra extra{index};
        r = call(PF_Cmd_USER_CHANGED_PARAM, &records, nullptr, &extra, nullptr);
        std::lock_guard lock(mutex_);
        for (size_t i = 1; i < snapshot.defs.size() && i < params_.size(); ++i) {
            // Records that a set-up has replaced meanwhile keep their own values.
            if (params_[i] != snapshot.keep[i])
                continue;
            const PF_ParamDef& after = records[i];
            const bool changed = !sameValue(after, snapshot.defs[i]);
            if (changed && !(after.uu.change_flags & PF_ChangeFlag_CHANGED_VALUE))
                violations_.push_back("USER_CHANGED_PARAM: record " + std::to_string(i) +
                                      " changed without PF_ChangeFlag_CHANGED_VALUE");
            if (!changed)
                continue;
            copyRecordValue(params_[i]->def, after);
            // The handed-out record's text slot is not the host's copy.
            if (after.param_type == PF_Param_POPUP)
                params_[i]->def.u.pd.u.namesptr = params_[i]->items.c_str();
            if (after.param_type == PF_Param_BUTTON)
                params_[i]->def.u.button_d.u.namesptr = params_[i]->caption.c_str();
            if (after.param_type == PF_Param_CHECKBOX)
                params_[i]->def.u.bd.u.nameptr = "";
        }
        if (r.err != PF_Err_NONE)
            return r;
    }
    // A host sends the interface update only to a plug-in that asked for it.
    if (!wantsUi)
        return r;
    {
        std::lock_guard lock(mutex_);
        snapshot = snapshotParams();
    }
    ParamRecords records(snapshot.defs);
    const CommandResult ui = call(PF_Cmd_UPDATE_PARAMS_UI, &records, nullptr, nullptr, nullptr);
    for (size_t i = 1; i < snapshot.defs.size(); ++i) {
        if (!sameValue(records[i], snapshot.defs[i]))
            violation("UPDATE_PARAMS_UI changed the value of record " + std::to_string(i));
    }
    return ui.err != PF_Err_NONE ? ui : r;
}

} // namespace Pelqa::AeTestHost
