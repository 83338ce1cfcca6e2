// A small After Effects effect for the test host's own tests. It behaves well unless
// $FAKE_AE_FAULT names one protocol fault to commit, so each of the host's checks can be shown
// to catch its fault. It copies its input to its output, at either depth, through the accessor
// of the world's depth.

#include "plugins/aftereffects/api/AeEffect.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

std::string fault()
{
    const char* f = std::getenv("FAKE_AE_FAULT");
    return f ? f : "";
}

const void* acquire(PF_InData* in, const char* name, A_long version)
{
    const void* suite = nullptr;
    in->pica_basicP->AcquireSuite(name, version, &suite);
    return suite;
}

// How often each command arrived, for the host's tests to read.
int g_commands[PF_Cmd_SMART_RENDER + 1] = {};

PF_Err paramsSetup(PF_InData* in, PF_OutData* out)
{
    PF_ParamDef def{};
    def.param_type = PF_Param_POPUP;
    if (fault() == "supervise")
        def.flags |= PF_ParamFlag_SUPERVISE;
    std::strcpy(def.name, "Mode");
    def.u.pd.num_choices = fault() == "bad-popup" ? 3 : 2;
    def.u.pd.dephault = 1;
    def.u.pd.value = 1;
    def.u.pd.u.namesptr = "One|Two";
    if (const PF_Err err = in->inter.add_param(in->effect_ref, -1, &def))
        return err;
    out->num_params = fault() == "num-params" ? 2 + 1 : 2;
    return PF_Err_NONE;
}

PF_Err render(PF_InData* in, PF_OutData* out, PF_ParamDef* params[], PF_LayerDef* output)
{
    PF_EffectWorld& input = params[0]->u.ld;
    const std::string f = fault();
    if (f == "add-param-in-render") {
        PF_ParamDef def{};
        def.param_type = PF_Param_CHECKBOX;
        in->inter.add_param(in->effect_ref, -1, &def);
    }
    if (f == "render-changes-value")
        params[1]->u.pd.value = 2;
    if (f == "read-names") {
        // The popup's items read back from a record of a later command.
        out->my_version = A_u_long(params[1]->u.pd.u.namesptr[0]);
    }
    if (f == "param-overwrite")
        reinterpret_cast<uint8_t*>(params[1])[176] ^= 1;
    if (f == "param-overread") {
        // A record taken for the size of a union padded to 256 bytes.
        uint8_t copy[312];
        std::memcpy(copy, params[1], sizeof(copy));
        // Kept, so that the read is not optimised away.
        out->my_version = copy[311];
    }
    void* src = nullptr;
    void* dst = nullptr;
    PF_EffectWorld unknown = input;
    PF_EffectWorld* from = f == "unknown-world" ? &unknown : &input;
    const bool deep = (input.world_flags & PF_WorldFlag_DEEP) != 0;
    if (f == "wrong-slot") {
        // The 8-bit accessor fetched from where a table without the ANSI block's trailing long
        // would keep it.
        using Accessor = PF_Err (*)(PF_EffectWorld*, PF_PixelPtr, PF_Pixel8**);
        Accessor wrong;
        std::memcpy(&wrong, reinterpret_cast<const uint8_t*>(in->utils) + 520, sizeof(wrong));
        wrong(from, nullptr, reinterpret_cast<PF_Pixel8**>(&src));
    } else if (deep && f != "deep-through-8") {
        in->utils->get_pixel_data16(from, nullptr, reinterpret_cast<PF_Pixel16**>(&src));
        in->utils->get_pixel_data16(output, nullptr, reinterpret_cast<PF_Pixel16**>(&dst));
    } else {
        in->utils->get_pixel_data8(from, nullptr, reinterpret_cast<PF_Pixel8**>(&src));
        in->utils->get_pixel_data8(output, nullptr, reinterpret_cast<PF_Pixel8**>(&dst));
    }
    if (!src || !dst) {
        // The host gave no pixels (a world of the other depth): the effect says so itself.
        std::strcpy(out->return_msg, "No pixels for this world");
        out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    const int rowSize = input.width * (deep ? 8 : 4);
    for (int y = 0; y < input.height; ++y)
        std::memcpy(reinterpret_cast<uint8_t*>(dst) + y * output->rowbytes,
                    reinterpret_cast<uint8_t*>(src) + y * input.rowbytes, size_t(rowSize));
    if (f == "write-input")
        reinterpret_cast<uint8_t*>(src)[0] ^= 1;
    if (f == "write-padding")
        reinterpret_cast<uint8_t*>(dst)[rowSize] ^= 1;
    if (f == "error-without-message") {
        out->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        return PF_Interrupt_CANCEL;
    }
    if (f == "unreported-error")
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    if (f == "out-of-memory")
        return PF_Err_OUT_OF_MEMORY;
    if (f == "pass-back-abort")
        return in->inter.abort(in->effect_ref);
    return PF_Err_NONE;
}

PF_Err globalSetup(PF_InData* in, PF_OutData* out)
{
    const auto* handles = static_cast<const PF_HandleSuite1*>(acquire(in, kPFHandleSuite, kPFHandleSuiteVersion));
    out->global_data = handles->host_new_handle(16);
    in->pica_basicP->ReleaseSuite(kPFHandleSuite, kPFHandleSuiteVersion);
    out->my_version = PF_VERSION(1, 0, 0, 0, 1);
    out->out_flags = PF_OutFlag_DEEP_COLOR_AWARE;
    if (fault() == "ui-flag")
        out->out_flags |= PF_OutFlag_SEND_UPDATE_PARAMS_UI;
    return PF_Err_NONE;
}

PF_Err globalSetdown(PF_InData* in)
{
    const auto* handles = static_cast<const PF_HandleSuite1*>(acquire(in, kPFHandleSuite, kPFHandleSuiteVersion));
    if (fault() != "leak-handle")
        handles->host_dispose_handle(in->global_data);
    if (fault() == "double-dispose")
        handles->host_dispose_handle(in->global_data);
    in->pica_basicP->ReleaseSuite(kPFHandleSuite, kPFHandleSuiteVersion);
    return PF_Err_NONE;
}

} // namespace

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in, PF_OutData* out,
                                                                        PF_ParamDef* params[], PF_LayerDef* output,
                                                                        void*)
{
    if (cmd >= 0 && cmd <= PF_Cmd_SMART_RENDER)
        ++g_commands[cmd];
    const std::string f = fault();
    if (f == "throw" && cmd == PF_Cmd_ABOUT)
        throw std::runtime_error("escaped");
    if (f == "leak-suite" && cmd == PF_Cmd_ABOUT)
        acquire(in, kPFANSISuite, kPFANSISuiteVersion1);
    if (f == "unknown-suite" && cmd == PF_Cmd_ABOUT)
        acquire(in, "PF No Such Suite", 1);
    if (f == "unterminated-message" && cmd == PF_Cmd_ABOUT)
        std::memset(out->return_msg, 'x', sizeof(out->return_msg));
    if (f == "negative-error" && cmd == PF_Cmd_ABOUT)
        return -7;
    switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP: return globalSetup(in, out);
    case PF_Cmd_GLOBAL_SETDOWN: return globalSetdown(in);
    case PF_Cmd_PARAMS_SETUP: return paramsSetup(in, out);
    case PF_Cmd_RENDER: return render(in, out, params, output);
    default: return PF_Err_NONE;
    }
}

extern "C" __attribute__((visibility("default"))) int FakeEffectCommandCount(PF_Cmd cmd)
{
    return cmd >= 0 && cmd <= PF_Cmd_SMART_RENDER ? g_commands[cmd] : 0;
}
