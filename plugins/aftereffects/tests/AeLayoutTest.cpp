// Our declarations of the effect API against the layout a real 64-bit host uses. The expected
// numbers are not computed from our headers: they are the public field lists (the SDK guide and
// the bindings generated from the SDK's headers) laid out by hand with the platform's rules
// (8-byte pointers and handles, 4-byte longs, every field at a multiple of its alignment, a
// record rounded up to its largest alignment). A host that disagrees with one of these numbers
// reads or calls the wrong thing.

#include "plugins/aftereffects/api/AeEffect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

struct Layout {
    const char* what;
    size_t ours;
    size_t public_;
};

#define SIZE(T, n) Layout{"sizeof(" #T ")", sizeof(T), n}
#define AT(T, field, n) Layout{#T "." #field, offsetof(T, field), n}

void expectLayouts(std::initializer_list<Layout> table)
{
    for (const Layout& l : table)
        EXPECT_EQ(l.ours, l.public_) << l.what;
}

} // namespace

TEST(AeLayout, RecordSizes)
{
    expectLayouts({
        SIZE(PF_InData, 408),
        SIZE(PF_OutData, 408),
        SIZE(PF_InteractCallbacks, 176),
        SIZE(PF_UtilCallbacks, 552),
        SIZE(PF_ANSICallbacksBlock, 160),
        SIZE(PF_ColorCallbacks, 64),
        SIZE(PF_LayerDef, 120),
        SIZE(PF_ParamDef, 176),
        SIZE(PF_ParamDefUnion, 120),
        SIZE(PF_SliderDef, 88),
        SIZE(PF_FixedSliderDef, 92),
        SIZE(PF_AngleDef, 16),
        SIZE(PF_CheckBoxDef, 16),
        SIZE(PF_ColorDef, 8),
        SIZE(PF_PointDef, 20),
        SIZE(PF_PopupDef, 16),
        SIZE(PF_FloatSliderDef, 88),
        SIZE(PF_ArbitraryDef, 32),
        SIZE(PF_PathDef, 12),
        SIZE(PF_ButtonDef, 16),
        SIZE(PF_Point3DDef, 64),
        SIZE(PF_Pixel, 4),
        SIZE(PF_Pixel16, 8),
        SIZE(PF_RationalScale, 8),
        SIZE(PF_LRect, 16),
        SIZE(PF_Point, 8),
        SIZE(PF_SpecVersion, 4),
        SIZE(PF_SoundFormatInfo, 16),
        SIZE(PF_SoundWorld, 32),
        SIZE(PF_UserChangedParamExtra, 4),
        SIZE(PF_Boolean, 1),
        SIZE(PF_Handle, 8),
        SIZE(SPBoolean, 1),
        SIZE(SPBasicSuite, 56),
        SIZE(PF_ANSICallbacksSuite1, 152),
        SIZE(PF_HandleSuite1, 48),
        SIZE(PF_ParamUtilsSuite3, 72),
        SIZE(AEGP_UtilitySuite3, 200),
    });
}

TEST(AeLayout, FieldOffsets)
{
    expectLayouts({
        // What the plug-in reads of every command's input, and the one callback it adds with.
        AT(PF_InData, inter.add_param, 16), AT(PF_InData, inter.abort, 24), AT(PF_InData, utils, 176),
        AT(PF_InData, effect_ref, 184), AT(PF_InData, quality, 192), AT(PF_InData, version, 196),
        AT(PF_InData, appl_id, 204), AT(PF_InData, num_params, 208), AT(PF_InData, current_time, 224),
        AT(PF_InData, time_step, 228), AT(PF_InData, time_scale, 240), AT(PF_InData, width, 252),
        AT(PF_InData, height, 256), AT(PF_InData, extent_hint, 260), AT(PF_InData, downsample_x, 284),
        AT(PF_InData, downsample_y, 292), AT(PF_InData, pixel_aspect_ratio, 300), AT(PF_InData, in_flags, 308),
        AT(PF_InData, global_data, 312), AT(PF_InData, sequence_data, 320), AT(PF_InData, src_snd, 352),
        AT(PF_InData, pica_basicP, 384), AT(PF_InData, shutter_phase, 400),
        // What it writes back.
        AT(PF_OutData, my_version, 0), AT(PF_OutData, name, 4), AT(PF_OutData, global_data, 40),
        AT(PF_OutData, num_params, 48), AT(PF_OutData, sequence_data, 56), AT(PF_OutData, width, 80),
        AT(PF_OutData, height, 84), AT(PF_OutData, origin, 88), AT(PF_OutData, out_flags, 96),
        AT(PF_OutData, return_msg, 100), AT(PF_OutData, dest_snd, 368), AT(PF_OutData, out_flags2, 400),
        // The utility table: the two pixel accessors sit behind the ANSI and colour blocks.
        AT(PF_UtilCallbacks, host_new_handle, 160), AT(PF_UtilCallbacks, app, 200),
        AT(PF_UtilCallbacks, ansi, 208), AT(PF_UtilCallbacks, ansi.procs.sprintf, 328),
        AT(PF_UtilCallbacks, ansi.unused_longA, 360), AT(PF_UtilCallbacks, colorCB, 368),
        AT(PF_UtilCallbacks, get_platform_data, 432), AT(PF_UtilCallbacks, host_resize_handle, 464),
        AT(PF_UtilCallbacks, iterate_origin_non_clip_src16, 520), AT(PF_UtilCallbacks, get_pixel_data8, 528),
        AT(PF_UtilCallbacks, get_pixel_data16, 536), AT(PF_UtilCallbacks, reserved, 544),
        // Worlds.
        AT(PF_LayerDef, world_flags, 16), AT(PF_LayerDef, data, 24), AT(PF_LayerDef, rowbytes, 32),
        AT(PF_LayerDef, width, 36), AT(PF_LayerDef, height, 40), AT(PF_LayerDef, extent_hint, 44),
        AT(PF_LayerDef, platform_ref, 64), AT(PF_LayerDef, pix_aspect_ratio, 88), AT(PF_LayerDef, origin_x, 104),
        AT(PF_LayerDef, dephault, 116),
        // Parameter records and the value fields of every kind the plug-in declares.
        AT(PF_ParamDef, uu.id, 0), AT(PF_ParamDef, uu.change_flags, 0), AT(PF_ParamDef, ui_flags, 4),
        AT(PF_ParamDef, ui_width, 8), AT(PF_ParamDef, ui_height, 10), AT(PF_ParamDef, param_type, 12),
        AT(PF_ParamDef, name, 16), AT(PF_ParamDef, flags, 48), AT(PF_ParamDef, unused, 52), AT(PF_ParamDef, u, 56),
        AT(PF_ParamDef, u.ld.data, 80), AT(PF_ParamDef, u.ld.rowbytes, 88), AT(PF_ParamDef, u.ld.width, 92),
        AT(PF_ParamDef, u.ld.height, 96),
        AT(PF_ParamDef, u.ad.value, 56), AT(PF_ParamDef, u.ad.dephault, 60), AT(PF_ParamDef, u.ad.valid_min, 64),
        AT(PF_ParamDef, u.ad.valid_max, 68),
        AT(PF_ParamDef, u.bd.value, 56), AT(PF_ParamDef, u.bd.dephault, 60), AT(PF_ParamDef, u.bd.u.nameptr, 64),
        AT(PF_ParamDef, u.cd.value, 56), AT(PF_ParamDef, u.cd.dephault, 60),
        AT(PF_ParamDef, u.pd.value, 56), AT(PF_ParamDef, u.pd.num_choices, 60), AT(PF_ParamDef, u.pd.dephault, 62),
        AT(PF_ParamDef, u.pd.u.namesptr, 64),
        AT(PF_ParamDef, u.fs_d.value, 56), AT(PF_ParamDef, u.fs_d.phase, 64), AT(PF_ParamDef, u.fs_d.value_desc, 72),
        AT(PF_ParamDef, u.fs_d.valid_min, 104), AT(PF_ParamDef, u.fs_d.valid_max, 108),
        AT(PF_ParamDef, u.fs_d.slider_min, 112), AT(PF_ParamDef, u.fs_d.slider_max, 116),
        AT(PF_ParamDef, u.fs_d.dephault, 120), AT(PF_ParamDef, u.fs_d.precision, 124),
        AT(PF_ParamDef, u.fs_d.display_flags, 126), AT(PF_ParamDef, u.fs_d.fs_flags, 128),
        AT(PF_ParamDef, u.fs_d.curve_tolerance, 132), AT(PF_ParamDef, u.fs_d.useExponent, 136),
        AT(PF_ParamDef, u.fs_d.exponent, 140),
        AT(PF_ParamDef, u.button_d.value, 56), AT(PF_ParamDef, u.button_d.u.namesptr, 64),
        AT(PF_UserChangedParamExtra, param_index, 0),
        // The suites' entries the plug-in calls.
        AT(SPBasicSuite, AcquireSuite, 0), AT(SPBasicSuite, ReleaseSuite, 8), AT(SPBasicSuite, IsEqual, 16),
        AT(SPBasicSuite, Undefined, 48),
        AT(PF_ANSICallbacksSuite1, sprintf, 120), AT(PF_ANSICallbacksSuite1, strcpy, 128),
        AT(PF_HandleSuite1, host_new_handle, 0), AT(PF_HandleSuite1, host_lock_handle, 8),
        AT(PF_HandleSuite1, host_unlock_handle, 16), AT(PF_HandleSuite1, host_dispose_handle, 24),
        AT(PF_HandleSuite1, host_get_handle_size, 32), AT(PF_HandleSuite1, host_resize_handle, 40),
        AT(PF_ParamUtilsSuite3, PF_UpdateParamUI, 0),
        AT(AEGP_UtilitySuite3, AEGP_RegisterWithAEGP, 56), AT(AEGP_UtilitySuite3, AEGP_WriteToDebugLog, 192),
    });
}

TEST(AeLayout, Constants)
{
    const struct {
        const char* what;
        long long ours, public_;
    } numbers[] = {
        {"PF_Cmd_ABOUT", PF_Cmd_ABOUT, 0},
        {"PF_Cmd_GLOBAL_SETUP", PF_Cmd_GLOBAL_SETUP, 1},
        {"PF_Cmd_GLOBAL_SETDOWN", PF_Cmd_GLOBAL_SETDOWN, 3},
        {"PF_Cmd_PARAMS_SETUP", PF_Cmd_PARAMS_SETUP, 4},
        {"PF_Cmd_SEQUENCE_SETUP", PF_Cmd_SEQUENCE_SETUP, 5},
        {"PF_Cmd_DO_DIALOG", PF_Cmd_DO_DIALOG, 9},
        {"PF_Cmd_FRAME_SETUP", PF_Cmd_FRAME_SETUP, 10},
        {"PF_Cmd_RENDER", PF_Cmd_RENDER, 11},
        {"PF_Cmd_USER_CHANGED_PARAM", PF_Cmd_USER_CHANGED_PARAM, 13},
        {"PF_Cmd_UPDATE_PARAMS_UI", PF_Cmd_UPDATE_PARAMS_UI, 14},
        {"PF_Cmd_SMART_RENDER", PF_Cmd_SMART_RENDER, 24},
        {"PF_Err_NONE", PF_Err_NONE, 0},
        {"PF_Err_OUT_OF_MEMORY", PF_Err_OUT_OF_MEMORY, 4},
        {"PF_Err_INTERNAL_STRUCT_DAMAGED", PF_Err_INTERNAL_STRUCT_DAMAGED, 512},
        {"PF_Err_INVALID_INDEX", PF_Err_INVALID_INDEX, 513},
        {"PF_Err_UNRECOGNIZED_PARAM_TYPE", PF_Err_UNRECOGNIZED_PARAM_TYPE, 514},
        {"PF_Err_INVALID_CALLBACK", PF_Err_INVALID_CALLBACK, 515},
        {"PF_Err_BAD_CALLBACK_PARAM", PF_Err_BAD_CALLBACK_PARAM, 516},
        {"PF_Interrupt_CANCEL", PF_Interrupt_CANCEL, 517},
        {"PF_Err_CANNOT_PARSE_KEYFRAME_TEXT", PF_Err_CANNOT_PARSE_KEYFRAME_TEXT, 518},
        {"PF_OutFlag_I_DO_DIALOG", PF_OutFlag_I_DO_DIALOG, 32},
        {"PF_OutFlag_DISPLAY_ERROR_MESSAGE", PF_OutFlag_DISPLAY_ERROR_MESSAGE, 256},
        {"PF_OutFlag_PIX_INDEPENDENT", PF_OutFlag_PIX_INDEPENDENT, 1024},
        {"PF_OutFlag_DEEP_COLOR_AWARE", PF_OutFlag_DEEP_COLOR_AWARE, 33554432},
        {"PF_OutFlag_SEND_UPDATE_PARAMS_UI", PF_OutFlag_SEND_UPDATE_PARAMS_UI, 67108864},
        {"PF_WorldFlag_DEEP", PF_WorldFlag_DEEP, 1},
        {"PF_WorldFlag_WRITEABLE", PF_WorldFlag_WRITEABLE, 2},
        {"PF_Param_LAYER", PF_Param_LAYER, 0},
        {"PF_Param_ANGLE", PF_Param_ANGLE, 3},
        {"PF_Param_CHECKBOX", PF_Param_CHECKBOX, 4},
        {"PF_Param_COLOR", PF_Param_COLOR, 5},
        {"PF_Param_POPUP", PF_Param_POPUP, 7},
        {"PF_Param_FLOAT_SLIDER", PF_Param_FLOAT_SLIDER, 10},
        {"PF_Param_GROUP_START", PF_Param_GROUP_START, 13},
        {"PF_Param_GROUP_END", PF_Param_GROUP_END, 14},
        {"PF_Param_BUTTON", PF_Param_BUTTON, 15},
        {"PF_ParamFlag_SUPERVISE", PF_ParamFlag_SUPERVISE, 64},
        {"PF_PUI_STD_CONTROL_ONLY", PF_PUI_STD_CONTROL_ONLY, 4},
        {"PF_PUI_DISABLED", PF_PUI_DISABLED, 32},
        {"PF_PUI_INVISIBLE", PF_PUI_INVISIBLE, 512},
        {"PF_ChangeFlag_CHANGED_VALUE", PF_ChangeFlag_CHANGED_VALUE, 1},
        {"PF_MAX_CHAN8", PF_MAX_CHAN8, 255},
        {"PF_MAX_CHAN16", PF_MAX_CHAN16, 32768},
        {"PF_MAX_EFFECT_NAME_LEN", PF_MAX_EFFECT_NAME_LEN, 31},
        {"PF_MAX_EFFECT_PARAM_NAME_LEN", PF_MAX_EFFECT_PARAM_NAME_LEN, 31},
        {"PF_MAX_EFFECT_MSG_LEN", PF_MAX_EFFECT_MSG_LEN, 255},
        {"kPFANSISuiteVersion1", kPFANSISuiteVersion1, 1},
        {"kPFHandleSuiteVersion", kPFHandleSuiteVersion, 2},
        {"kPFParamUtilsSuiteVersion3", kPFParamUtilsSuiteVersion3, 3},
        {"kAEGPUtilitySuiteVersion3", kAEGPUtilitySuiteVersion3, 7},
        {"'FXTC'", PF_APPL_ID_AE, 0x46585443},
        {"'PrMr'", PF_APPL_ID_PREMIERE, 0x50724D72},
        // Version 6.0.3, develop stage, build 384; and 1.2.3, release, build 5.
        {"PF_VERSION(6, 0, 3, 0, 384)", PF_VERSION(6, 0, 3, 0, 384), 0x301980},
        {"PF_VERSION(1, 2, 3, 3, 5)", PF_VERSION(1, 2, 3, 3, 5), 0x91E05},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(n.ours, n.public_) << n.what;

    const struct {
        const char* ours;
        const char* public_;
    } names[] = {
        {kPFANSISuite, "PF ANSI Suite"},
        {kPFHandleSuite, "PF Handle Suite"},
        {kPFParamUtilsSuite, "PF Param Utils Suite"},
        {kAEGPUtilitySuite, "AEGP Utility Suite"},
    };
    for (const auto& n : names)
        EXPECT_STREQ(n.ours, n.public_);
}
