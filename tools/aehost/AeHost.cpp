#include "tools/aehost/AeHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

namespace Pelqa::AeTestHost {

namespace {

AeHost* g_host = nullptr;

// The command running on this thread, for the checks of the callbacks.
thread_local PF_Cmd t_cmd = -1;
thread_local bool t_inCommand = false;
// Suites this thread acquired and has not released.
thread_local std::multiset<std::pair<std::string, A_long>>* t_suites = nullptr;
// Records added during this thread's parameter set-up.
thread_local std::vector<std::unique_ptr<ParamRecord>>* t_added = nullptr;
// Worlds the host handed to this thread's command.
thread_local std::set<const PF_EffectWorld*>* t_worlds = nullptr;

void report(const std::string& text)
{
    if (g_host)
        g_host->violation(text);
}

// Host memory handles: a handle is a pointer to the host's pointer to the block.
struct Handles {
    struct Block {
        std::vector<uint8_t> bytes;
        int locks = 0;
    };
    std::mutex mutex;
    std::map<PF_Handle, Block> blocks;

    static Handles& get()
    {
        static Handles h;
        return h;
    }
};

PF_Handle hostNewHandle(A_u_longlong size)
{
    Handles& h = Handles::get();
    std::lock_guard lock(h.mutex);
    auto* handle = new void*(nullptr);
    Handles::Block& b = h.blocks[handle];
    b.bytes.assign(size_t(size), 0xCD); // the plug-in must fill what it reads
    *handle = b.bytes.data();
    return handle;
}

void* hostLockHandle(PF_Handle handle)
{
    Handles& h = Handles::get();
    std::lock_guard lock(h.mutex);
    const auto it = h.blocks.find(handle);
    if (it == h.blocks.end()) {
        report("lock of an unknown handle");
        return nullptr;
    }
    ++it->second.locks;
    return it->second.bytes.data();
}

void hostUnlockHandle(PF_Handle handle)
{
    Handles& h = Handles::get();
    std::lock_guard lock(h.mutex);
    const auto it = h.blocks.find(handle);
    if (it == h.blocks.end())
        report("unlock of an unknown handle");
    else if (it->second.locks == 0)
        report("unlock of a handle that is not locked");
    else
        --it->second.locks;
}

void hostDisposeHandle(PF_Handle handle)
{
    Handles& h = Handles::get();
    std::lock_guard lock(h.mutex);
    const auto it = h.blocks.find(handle);
    if (it == h.blocks.end()) {
        report("dispose of an unknown (or already disposed) handle");
        return;
    }
    if (it->second.locks != 0)
        report("dispose of a locked handle");
    h.blocks.erase(it);
    delete handle;
}

A_u_longlong hostGetHandleSize(PF_Handle handle)
{
    Handles& h = Handles::get();
    std::lock_guard lock(h.mutex);
    const auto it = h.blocks.find(handle);
    return it == h.blocks.end() ? 0 : it->second.bytes.size();
}

PF_Err hostResizeHandle(A_u_longlong, PF_Handle*)
{
    report("host_resize_handle is not expected");
    return PF_Err_INVALID_CALLBACK;
}

int ansiSprintf(A_char* buffer, const A_char* format, ...)
{
    // A host's sprintf has no bound either; the host checks the result against the message
    // buffer after the command.
    char text[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (n < 0 || size_t(n) > size_t(PF_MAX_EFFECT_MSG_LEN))
        report("sprintf writes " + std::to_string(n) + " bytes, more than a message holds");
    std::memcpy(buffer, text, std::min<size_t>(size_t(std::max(n, 0)), PF_MAX_EFFECT_MSG_LEN));
    buffer[std::min<size_t>(size_t(std::max(n, 0)), PF_MAX_EFFECT_MSG_LEN)] = '\0';
    return n;
}

A_char* ansiStrcpy(A_char* dest, const A_char* src)
{
    return std::strcpy(dest, src);
}

PF_Err updateParamUI(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef* def);
PF_Err registerWithAEGP(AEGP_GlobalRefcon, const A_char* name, AEGP_PluginID* id);

const PF_ANSICallbacksSuite1 kAnsi = [] {
    PF_ANSICallbacksSuite1 s{};
    s.sprintf = &ansiSprintf;
    s.strcpy = &ansiStrcpy;
    return s;
}();
const PF_HandleSuite1 kHandleSuite{&hostNewHandle, &hostLockHandle, &hostUnlockHandle, &hostDisposeHandle,
                                   &hostGetHandleSize, &hostResizeHandle};
const PF_ParamUtilsSuite3 kParamUtils = [] {
    PF_ParamUtilsSuite3 s{};
    s.PF_UpdateParamUI = &updateParamUI;
    return s;
}();
const AEGP_UtilitySuite3 kUtility = [] {
    AEGP_UtilitySuite3 s{};
    s.AEGP_RegisterWithAEGP = &registerWithAEGP;
    return s;
}();

struct KnownSuite {
    const char* name;
    A_long version;
    const void* suite;
};
const KnownSuite kSuites[] = {
    {kPFANSISuite, kPFANSISuiteVersion1, &kAnsi},
    {kPFHandleSuite, kPFHandleSuiteVersion, &kHandleSuite},
    {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &kParamUtils},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion3, &kUtility},
};

constexpr SPErr kSuiteNotFound = 'S' << 24 | '!' << 16 | 'F' << 8 | 'd';

SPErr acquireSuite(const char* name, A_long version, const void** suite)
{
    if (!t_inCommand)
        report(std::string("suite \"") + (name ? name : "") + "\" acquired outside a command");
    for (const KnownSuite& k : kSuites) {
        if (name && std::strcmp(name, k.name) == 0 && version == k.version) {
            *suite = k.suite;
            if (t_suites)
                t_suites->emplace(name, version);
            return 0;
        }
    }
    report(std::string("unknown suite \"") + (name ? name : "") + "\" version " + std::to_string(version));
    return kSuiteNotFound;
}

SPErr releaseSuite(const char* name, A_long version)
{
    if (!t_suites)
        return 0;
    const auto it = t_suites->find({name ? name : "", version});
    if (it == t_suites->end())
        report(std::string("release of suite \"") + (name ? name : "") + "\" that this thread does not hold");
    else
        t_suites->erase(it);
    return 0;
}

SPBoolean isEqual(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

SPErr allocateBlock(size_t size, void** block)
{
    *block = std::malloc(size);
    return *block ? 0 : -1;
}

SPErr freeBlock(void* block)
{
    std::free(block);
    return 0;
}

SPErr reallocateBlock(void* block, size_t size, void** out)
{
    *out = std::realloc(block, size);
    return *out ? 0 : -1;
}

SPErr undefinedCall()
{
    report("SPBasicSuite::Undefined called");
    return -1;
}

SPBasicSuite kBasic{&acquireSuite, &releaseSuite, &isEqual, &allocateBlock, &freeBlock, &reallocateBlock,
                    &undefinedCall};

std::string recordName(const PF_ParamDef& def)
{
    return std::string(def.name, strnlen(def.name, sizeof(def.name)));
}

// The checks of one record the plug-in adds.
void checkNewParam(const PF_ParamDef& def, int index)
{
    const std::string where = "parameter " + std::to_string(index) + " \"" + recordName(def) + "\": ";
    if (strnlen(def.name, sizeof(def.name)) == sizeof(def.name))
        report(where + "name not terminated within 32 bytes");
    switch (def.param_type) {
    case PF_Param_ANGLE:
        if (def.u.ad.valid_min > def.u.ad.valid_max || def.u.ad.dephault < def.u.ad.valid_min ||
            def.u.ad.dephault > def.u.ad.valid_max)
            report(where + "angle default outside its valid range");
        break;
    case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& s = def.u.fs_d;
        if (!(s.valid_min <= s.slider_min && s.slider_min <= s.slider_max && s.slider_max <= s.valid_max))
            report(where + "slider ranges out of order");
        if (s.dephault < s.valid_min || s.dephault > s.valid_max)
            report(where + "slider default outside its valid range");
        break;
    }
    case PF_Param_POPUP: {
        const PF_PopupDef& p = def.u.pd;
        if (!p.u.namesptr) {
            report(where + "popup without choices");
            break;
        }
        const std::string items = p.u.namesptr;
        const auto count = std::count(items.begin(), items.end(), '|') + 1;
        if (count != p.num_choices)
            report(where + "popup has " + std::to_string(count) + " choices but num_choices " +
                   std::to_string(p.num_choices));
        if (p.dephault < 1 || p.dephault > p.num_choices)
            report(where + "popup default outside its choices");
        break;
    }
    case PF_Param_CHECKBOX:
    case PF_Param_COLOR:
    case PF_Param_GROUP_START:
    case PF_Param_GROUP_END:
    case PF_Param_BUTTON: break;
    default: report(where + "type " + std::to_string(def.param_type) + " is not one this host shows");
    }
}

PF_Err addParam(PF_ProgPtr, PF_ParamIndex index, PF_ParamDefPtr def)
{
    if (t_cmd != PF_Cmd_PARAMS_SETUP || !t_added) {
        report("add_param outside PF_Cmd_PARAMS_SETUP");
        return PF_Err_INVALID_CALLBACK;
    }
    if (index != -1)
        report("add_param at index " + std::to_string(index) + " (only -1, appending, is supported)");
    if (!def)
        return PF_Err_BAD_CALLBACK_PARAM;
    auto record = std::make_unique<ParamRecord>();
    record->def = *def;
    checkNewParam(*def, int(t_added->size()) + 1);
    // The plug-in's texts need only live for the call: the host keeps its own copies.
    if (def->param_type == PF_Param_POPUP && def->u.pd.u.namesptr) {
        record->items = def->u.pd.u.namesptr;
        record->def.u.pd.u.namesptr = record->items.c_str();
    }
    if (def->param_type == PF_Param_BUTTON && def->u.button_d.u.namesptr) {
        record->caption = def->u.button_d.u.namesptr;
        record->def.u.button_d.u.namesptr = record->caption.c_str();
    }
    if (def->param_type == PF_Param_CHECKBOX)
        record->def.u.bd.u.nameptr = "";
    t_added->push_back(std::move(record));
    return PF_Err_NONE;
}

PF_Err getPixelData8(PF_EffectWorld* world, PF_PixelPtr pixels0, PF_Pixel8** out)
{
    if (!out)
        return PF_Err_BAD_CALLBACK_PARAM;
    *out = nullptr;
    if (!t_worlds || !t_worlds->count(world)) {
        report("get_pixel_data8 on a world this command was not given");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    *out = pixels0 ? pixels0 : world->data;
    return PF_Err_NONE;
}

PF_Err getPixelData16(PF_EffectWorld* world, PF_PixelPtr pixels0, PF_Pixel16** out)
{
    if (!out)
        return PF_Err_BAD_CALLBACK_PARAM;
    *out = nullptr;
    if (!t_worlds || !t_worlds->count(world) || !(world->world_flags & PF_WorldFlag_DEEP)) {
        report("get_pixel_data16 on a world that is not a deep world of this command");
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    *out = reinterpret_cast<PF_Pixel16*>(pixels0 ? pixels0 : world->data);
    return PF_Err_NONE;
}

PF_UtilCallbacks kUtils = [] {
    PF_UtilCallbacks u{};
    u.get_pixel_data8 = &getPixelData8;
    u.get_pixel_data16 = &getPixelData16;
    return u;
}();

} // namespace

struct AeHost::Callbacks {
    static PF_Err updateParamUI(PF_ParamIndex index, const PF_ParamDef* def)
    {
        AeHost& h = *g_host;
        if (t_cmd != PF_Cmd_UPDATE_PARAMS_UI && t_cmd != PF_Cmd_USER_CHANGED_PARAM)
            h.violation("PF_UpdateParamUI outside a parameter command");
        std::lock_guard lock(h.mutex_);
        if (!def || index < 1 || size_t(index) >= h.params_.size()) {
            h.violations_.push_back("PF_UpdateParamUI for record " + std::to_string(index) + " that does not exist");
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        PF_ParamDef& current = h.params_[size_t(index)]->def;
        if (def->param_type != current.param_type)
            h.violations_.push_back("PF_UpdateParamUI changes the type of record " + std::to_string(index));
        current.ui_flags = def->ui_flags;
        return PF_Err_NONE;
    }
    static PF_Err registerWithAEGP(const A_char* name, AEGP_PluginID* id)
    {
        AeHost& h = *g_host;
        if (t_cmd != PF_Cmd_GLOBAL_SETUP)
            h.violation("AEGP_RegisterWithAEGP outside global set-up");
        if (!name || !id)
            return PF_Err_BAD_CALLBACK_PARAM;
        std::lock_guard lock(h.mutex_);
        *id = ++h.registrations_;
        return PF_Err_NONE;
    }
};

namespace {

PF_Err updateParamUI(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef* def)
{
    return AeHost::Callbacks::updateParamUI(index, def);
}

PF_Err registerWithAEGP(AEGP_GlobalRefcon, const A_char* name, AEGP_PluginID* id)
{
    return AeHost::Callbacks::registerWithAEGP(name, id);
}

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

AeHost::AeHost(const std::string& bundlePath, HostOptions options) : options_(options)
{
    if (g_host)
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
    auto layer = std::make_unique<ParamRecord>();
    layer->def.param_type = PF_Param_LAYER;
    params_.push_back(std::move(layer));
    g_host = this;
}

AeHost::~AeHost()
{
    g_host = nullptr;
}

void AeHost::violation(std::string text)
{
    const std::string command = t_inCommand ? commandName(t_cmd) : "";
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
    Handles& h = Handles::get();
    std::lock_guard lock(h.mutex);
    return int(h.blocks.size());
}

int AeHost::registrations() const
{
    std::lock_guard lock(mutex_);
    return registrations_;
}

PF_InData AeHost::makeInData(const RenderSettings* settings) const
{
    PF_InData in{};
    in.inter.add_param = &addParam;
    in.utils = &kUtils;
    in.effect_ref = reinterpret_cast<PF_ProgPtr>(const_cast<AeHost*>(this));
    in.quality = 1;
    in.version = options_.apiVersion;
    in.appl_id = options_.applId;
    in.num_params = A_long(params_.size());
    in.time_step = 1;
    in.time_scale = 25;
    in.downsample_x = in.downsample_y = in.pixel_aspect_ratio = PF_RationalScale{1, 1};
    in.global_data = globalData_;
    in.pica_basicP = &kBasic;
    if (settings) {
        in.current_time = settings->time;
        in.time_step = settings->timeStep;
        in.downsample_x = settings->downsampleX;
        in.downsample_y = settings->downsampleY;
    }
    return in;
}

std::vector<PF_ParamDef> AeHost::snapshotParams() const
{
    std::vector<PF_ParamDef> out;
    for (const auto& p : params_)
        out.push_back(p->def);
    return out;
}

CommandResult AeHost::call(PF_Cmd cmd, PF_ParamDef** params, PF_LayerDef* output, void* extra,
                           const RenderSettings* settings)
{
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
    t_suites = &suites;
    t_cmd = cmd;
    t_inCommand = true;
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
    if ((out.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE) && result.message.empty())
        violation("PF_OutFlag_DISPLAY_ERROR_MESSAGE without a message");
    if (cmd == PF_Cmd_PARAMS_SETUP && err == PF_Err_NONE && t_added &&
        size_t(out.num_params) != t_added->size() + 1)
        violation("num_params is " + std::to_string(out.num_params) + " after adding " +
                  std::to_string(t_added->size()) + " parameters (the input layer counts too)");
    t_inCommand = false;
    t_suites = nullptr;
    t_cmd = -1;

    std::lock_guard lock(mutex_);
    if (cmd == PF_Cmd_GLOBAL_SETUP) {
        globalData_ = out.global_data;
        setupFlags_ = out.out_flags;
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
    t_added = &added;
    CommandResult r = call(PF_Cmd_PARAMS_SETUP, nullptr, nullptr, nullptr, nullptr);
    t_added = nullptr;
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
    std::vector<PF_ParamDef> defs;
    {
        std::lock_guard lock(mutex_);
        defs = snapshotParams();
    }
    defs[0].param_type = PF_Param_LAYER;
    defs[0].u.ld = input.world();
    std::vector<PF_ParamDef*> params;
    for (PF_ParamDef& d : defs)
        params.push_back(&d);
    std::set<const PF_EffectWorld*> worlds{&defs[0].u.ld, &output.world()};
    t_worlds = &worlds;
    const std::vector<uint8_t> before = options_.checkWorlds ? input.pixels() : std::vector<uint8_t>();
    const std::vector<PF_ParamDef> defsBefore = defs;
    CommandResult r = call(PF_Cmd_RENDER, params.data(), &output.world(), nullptr, &settings);
    t_worlds = nullptr;
    if (options_.checkWorlds && input.pixels() != before)
        violation("the render wrote into the input layer");
    if (options_.checkWorlds && !output.paddingIntact())
        violation("the render wrote into the output's row padding");
    for (size_t i = 1; i < defs.size(); ++i) {
        if (!sameValue(defs[i], defsBefore[i]))
            violation("the render changed the value of record " + std::to_string(i));
    }
    return r;
}

CommandResult AeHost::userChange(int index, const std::function<void(PF_ParamDef&)>& edit)
{
    std::vector<PF_ParamDef> defs;
    {
        std::lock_guard lock(mutex_);
        if (index < 1 || size_t(index) >= params_.size())
            throw std::out_of_range("no parameter " + std::to_string(index));
        edit(params_[size_t(index)]->def);
        defs = snapshotParams();
    }
    CommandResult r;
    if (defs[size_t(index)].flags & PF_ParamFlag_SUPERVISE) {
        for (PF_ParamDef& d : defs)
            d.uu.change_flags = 0;
        const std::vector<PF_ParamDef> before = defs;
        std::vector<PF_ParamDef*> params;
        for (PF_ParamDef& d : defs)
            params.push_back(&d);
        PF_UserChangedParamExtra extra{index};
        r = call(PF_Cmd_USER_CHANGED_PARAM, params.data(), nullptr, &extra, nullptr);
        std::lock_guard lock(mutex_);
        for (size_t i = 1; i < defs.size() && i < params_.size(); ++i) {
            const bool changed = !sameValue(defs[i], before[i]);
            if (changed && !(defs[i].uu.change_flags & PF_ChangeFlag_CHANGED_VALUE))
                violations_.push_back("USER_CHANGED_PARAM: record " + std::to_string(i) +
                                      " changed without PF_ChangeFlag_CHANGED_VALUE");
            if (changed)
                params_[i]->def.u = defs[i].u;
            if (defs[i].param_type == PF_Param_POPUP)
                params_[i]->def.u.pd.u.namesptr = params_[i]->items.c_str();
            if (defs[i].param_type == PF_Param_BUTTON)
                params_[i]->def.u.button_d.u.namesptr = params_[i]->caption.c_str();
        }
        if (r.err != PF_Err_NONE)
            return r;
    }
    {
        std::lock_guard lock(mutex_);
        defs = snapshotParams();
    }
    const std::vector<PF_ParamDef> before = defs;
    std::vector<PF_ParamDef*> params;
    for (PF_ParamDef& d : defs)
        params.push_back(&d);
    CommandResult ui = call(PF_Cmd_UPDATE_PARAMS_UI, params.data(), nullptr, nullptr, nullptr);
    for (size_t i = 1; i < defs.size(); ++i) {
        if (!sameValue(defs[i], before[i]))
            violation("UPDATE_PARAMS_UI changed the value of record " + std::to_string(i));
    }
    return ui.err != PF_Err_NONE ? ui : r;
}

} // namespace Pelqa::AeTestHost
