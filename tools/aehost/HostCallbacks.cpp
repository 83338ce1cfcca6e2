#include "tools/aehost/HostCallbacks.h"

#include "tools/aehost/ParamRecords.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <utility>

namespace Pelqa::AeTestHost {

namespace {

HostHooks* g_hooks = nullptr;

void report(const std::string& text)
{
    if (g_hooks)
        g_hooks->violation(text);
}

// Every error a callback answers with goes through here, so that the command knows the host
// refused something.
template <typename Err>
Err refuse(Err err)
{
    if (err != 0)
        commandContext().hostRefused = true;
    return err;
}

// Every slot of every table the host hands out holds a function of its own. The slots this host
// does not serve hold a trap that reports which table and byte offset were called: a plug-in
// whose declarations are laid out differently from the host's calls one of these instead of the
// function it meant, and the run fails with the place it went wrong.
enum TableId : size_t { kInteractTable, kUtilTable, kAnsiTable, kParamUtilsTable, kUtilityTable, kTableCount };
const char* const kTableNames[kTableCount] = {"interaction callbacks", "utility callbacks", "\"PF ANSI Suite\"",
                                              "\"PF Param Utils Suite\"", "\"AEGP Utility Suite\""};

void reportWrongSlot(size_t table, size_t slot)
{
    const std::string text = std::string("the plug-in called the ") + kTableNames[table] + " slot at byte " +
                             std::to_string(slot * sizeof(void*)) + ", which this host does not serve";
    std::fprintf(stderr, "aehost: %s\n", text.c_str());
    report(text);
}

template <size_t Table, size_t Slot>
PF_Err trap()
{
    reportWrongSlot(Table, Slot);
    return refuse(PF_Err_INVALID_CALLBACK);
}

// Fills every pointer-sized slot of a table of `bytes` bytes with its trap, except the slots at
// the byte offsets in `data` (fields that hold no function).
template <size_t Table, size_t... Slot>
void fillTraps(void* table, size_t bytes, std::initializer_list<size_t> data, std::index_sequence<Slot...>)
{
    using Trap = PF_Err (*)();
    const Trap traps[] = {&trap<Table, Slot>...};
    for (size_t i = 0; i < sizeof...(Slot) && (i + 1) * sizeof(void*) <= bytes; ++i) {
        if (std::find(data.begin(), data.end(), i * sizeof(void*)) == data.end())
            std::memcpy(static_cast<char*>(table) + i * sizeof(void*), &traps[i], sizeof(Trap));
    }
}

template <size_t Table, typename T>
T trapped(std::initializer_list<size_t> data = {})
{
    T table{};
    fillTraps<Table>(&table, sizeof(T), data, std::make_index_sequence<sizeof(T) / sizeof(void*)>());
    return table;
}

// Host memory handles: a handle is a pointer to the host's pointer to the block.
struct Handles {
    struct Block {
        std::vector<uint8_t> bytes;
        int locks = 0;
    };
    std::mutex mutex;
    std::map<PF_Handle, Block> blocks;

    // Handles a plug-in never disposed of (liveHandles reports them) go with the host.
    ~Handles()
    {
        for (auto& entry : blocks)
            delete entry.first;
    }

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
    return refuse(PF_Err_INVALID_CALLBACK);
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

PF_Err updateParamUI(PF_ProgPtr, PF_ParamIndex index, const PF_ParamDef* def)
{
    return refuse(g_hooks ? g_hooks->updateParamUI(index, def) : PF_Err_INVALID_CALLBACK);
}

PF_Err registerWithAEGP(AEGP_GlobalRefcon, const A_char* name, AEGP_PluginID* id)
{
    return refuse(g_hooks ? g_hooks->registerWithAEGP(name, id) : PF_Err_INVALID_CALLBACK);
}

const PF_ANSICallbacksSuite1 kAnsi = [] {
    auto s = trapped<kAnsiTable, PF_ANSICallbacksSuite1>();
    s.sprintf = &ansiSprintf;
    s.strcpy = &ansiStrcpy;
    return s;
}();
const PF_HandleSuite1 kHandleSuite{&hostNewHandle, &hostLockHandle, &hostUnlockHandle, &hostDisposeHandle,
                                   &hostGetHandleSize, &hostResizeHandle};
const PF_ParamUtilsSuite3 kParamUtils = [] {
    auto s = trapped<kParamUtilsTable, PF_ParamUtilsSuite3>();
    s.PF_UpdateParamUI = &updateParamUI;
    return s;
}();
const AEGP_UtilitySuite3 kUtility = [] {
    auto s = trapped<kUtilityTable, AEGP_UtilitySuite3>();
    s.AEGP_RegisterWithAEGP = &registerWithAEGP;
    return s;
}();

struct KnownSuite {
    const char* name;
    A_long version;
    const void* suite;
};
// Names and version numbers as a real host serves them, not taken from the plug-in's headers.
const KnownSuite kSuites[] = {
    {"PF ANSI Suite", 1, &kAnsi},
    {"PF Handle Suite", 2, &kHandleSuite},
    {"PF Param Utils Suite", 3, &kParamUtils},
    {"AEGP Utility Suite", 7, &kUtility},
};

constexpr SPErr kSuiteNotFound = 'S' << 24 | '!' << 16 | 'F' << 8 | 'd';

SPErr acquireSuite(const char* name, A_long version, const void** suite)
{
    if (!commandContext().inCommand)
        report(std::string("suite \"") + (name ? name : "") + "\" acquired outside a command");
    for (const KnownSuite& k : kSuites) {
        if (name && std::strcmp(name, k.name) == 0 && version == k.version) {
            *suite = k.suite;
            if (commandContext().suites)
                commandContext().suites->emplace(name, version);
            return 0;
        }
    }
    report(std::string("unknown suite \"") + (name ? name : "") + "\" version " + std::to_string(version));
    return refuse(kSuiteNotFound);
}

SPErr releaseSuite(const char* name, A_long version)
{
    if (!commandContext().suites)
        return 0;
    const auto it = commandContext().suites->find({name ? name : "", version});
    if (it == commandContext().suites->end())
        report(std::string("release of suite \"") + (name ? name : "") + "\" that this thread does not hold");
    else
        commandContext().suites->erase(it);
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
    if (commandContext().cmd != PF_Cmd_PARAMS_SETUP || !commandContext().added) {
        report("add_param outside PF_Cmd_PARAMS_SETUP");
        return refuse(PF_Err_INVALID_CALLBACK);
    }
    if (index != -1)
        report("add_param at index " + std::to_string(index) + " (only -1, appending, is supported)");
    if (!def)
        return refuse(PF_Err_BAD_CALLBACK_PARAM);
    auto record = std::make_unique<ParamRecord>();
    // A host reads the public record size, whatever the plug-in declares.
    std::memcpy(&record->def, def, std::min(sizeof(PF_ParamDef), ParamRecords::kRecordSize));
    checkNewParam(*def, int(commandContext().added->size()) + 1);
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
    commandContext().added->push_back(std::move(record));
    return PF_Err_NONE;
}

bool worldOfThisCommand(const PF_EffectWorld* world)
{
    return commandContext().worlds && commandContext().worlds->count(world);
}

// A real host's accessors answer only for their own depth: null for a world of the other one.
PF_Err getPixelData8(PF_EffectWorld* world, PF_PixelPtr pixels0, PF_Pixel8** out)
{
    if (!out)
        return refuse(PF_Err_BAD_CALLBACK_PARAM);
    *out = nullptr;
    if (!worldOfThisCommand(world)) {
        report("get_pixel_data8 on a world this command was not given");
        return refuse(PF_Err_BAD_CALLBACK_PARAM);
    }
    if (!(world->world_flags & PF_WorldFlag_DEEP))
        *out = pixels0 ? pixels0 : world->data;
    return PF_Err_NONE;
}

PF_Err getPixelData16(PF_EffectWorld* world, PF_PixelPtr pixels0, PF_Pixel16** out)
{
    if (!out)
        return refuse(PF_Err_BAD_CALLBACK_PARAM);
    *out = nullptr;
    if (!worldOfThisCommand(world)) {
        report("get_pixel_data16 on a world this command was not given");
        return refuse(PF_Err_BAD_CALLBACK_PARAM);
    }
    if (world->world_flags & PF_WorldFlag_DEEP)
        *out = reinterpret_cast<PF_Pixel16*>(pixels0 ? pixels0 : world->data);
    return PF_Err_NONE;
}

// The utility callbacks' own handle functions: the same service as the handle suite's, but
// functions of their own, so that a call through the wrong table still shows.
PF_Handle utilNewHandle(A_u_longlong size) { return hostNewHandle(size); }
void* utilLockHandle(PF_Handle h) { return hostLockHandle(h); }
void utilUnlockHandle(PF_Handle h) { hostUnlockHandle(h); }
void utilDisposeHandle(PF_Handle h) { hostDisposeHandle(h); }
A_u_longlong utilGetHandleSize(PF_Handle h) { return hostGetHandleSize(h); }

PF_UtilCallbacks kUtils = [] {
    // The ANSI block's trailing long and the table's last one hold no function.
    auto u = trapped<kUtilTable, PF_UtilCallbacks>(
        {offsetof(PF_UtilCallbacks, ansi.unused_longA), offsetof(PF_UtilCallbacks, reserved)});
    u.host_new_handle = reinterpret_cast<void*>(&utilNewHandle);
    u.host_lock_handle = reinterpret_cast<void*>(&utilLockHandle);
    u.host_unlock_handle = reinterpret_cast<void*>(&utilUnlockHandle);
    u.host_dispose_handle = reinterpret_cast<void*>(&utilDisposeHandle);
    u.host_get_handle_size = reinterpret_cast<void*>(&utilGetHandleSize);
    u.get_pixel_data8 = &getPixelData8;
    u.get_pixel_data16 = &getPixelData16;
    return u;
}();

} // namespace

CommandContext& commandContext()
{
    thread_local CommandContext context;
    return context;
}

void setHostHooks(HostHooks* hooks)
{
    g_hooks = hooks;
}

const SPBasicSuite* basicSuite()
{
    return &kBasic;
}

PF_UtilCallbacks* utilCallbacks()
{
    return &kUtils;
}

PF_InteractCallbacks interactCallbacks()
{
    static const PF_InteractCallbacks table = [] {
        auto t = trapped<kInteractTable, PF_InteractCallbacks>();
        t.add_param = &addParam;
        t.abort = &abortCallback;
        return t;
    }();
    return table;
}

PF_Err abortCallback(PF_ProgPtr)
{
    if (!commandContext().inCommand)
        report("abort called outside a command");
    return refuse(g_hooks && g_hooks->abortRequested() ? PF_Interrupt_CANCEL : PF_Err_NONE);
}

int liveHandleCount()
{
    Handles& h = Handles::get();
    std::lock_guard lock(h.mutex);
    return int(h.blocks.size());
}

std::string recordName(const PF_ParamDef& def)
{
    return std::string(def.name, strnlen(def.name, sizeof(def.name)));
}

} // namespace Pelqa::AeTestHost
