#pragma once
// The After Effects effect API's basic types, command numbers, error codes and plain records.
// These declarations are our own, written from the host maker's published SDK guide: names,
// numbers and field order as the guide lists them. Everything here is plain C data shared with
// a host built by another compiler.

#include <cstdint>

extern "C" {

typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef uint8_t A_u_char;
typedef uint8_t A_Boolean;
typedef uint64_t A_u_longlong;
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef A_long PF_Fixed; // 16.16 fixed point
typedef A_long PF_Err;
typedef A_long PF_Cmd;
typedef A_long PF_ParamIndex;
typedef A_long PF_ParamValue;
typedef A_u_char PF_Boolean;
typedef A_long PF_Quality;
typedef A_long PF_Field;
typedef A_long PF_InFlags;
typedef A_long PF_OutFlags;
typedef A_long PF_OutFlags2;

// A host memory handle: a pointer to the host's pointer to the block.
typedef void** PF_Handle;
// The host's identity of the effect instance being called; passed back to host callbacks.
typedef struct _PF_ProgressInfo* PF_ProgPtr;

typedef struct PF_SpecVersion {
    A_short major;
    A_short minor;
} PF_SpecVersion;

typedef struct PF_RationalScale {
    A_long num;
    A_u_long den;
} PF_RationalScale;

typedef struct PF_Point {
    A_long h, v;
} PF_Point;

typedef struct PF_LRect {
    A_long left, top, right, bottom;
} PF_LRect;
typedef PF_LRect PF_Rect;
typedef PF_LRect PF_UnionableRect;

// 8-bit pixel, channels in memory order alpha, red, green, blue.
typedef struct PF_Pixel {
    A_u_char alpha, red, green, blue;
} PF_Pixel;
typedef PF_Pixel PF_Pixel8;

// 16-bit pixel; channels run from 0 to PF_MAX_CHAN16, not to 65535.
typedef struct PF_Pixel16 {
    A_u_short alpha, red, green, blue;
} PF_Pixel16;

typedef PF_Pixel* PF_PixelPtr;

// Commands (the entry's first argument).
enum {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP,
    PF_Cmd_UNUSED_0,
    PF_Cmd_GLOBAL_SETDOWN,
    PF_Cmd_PARAMS_SETUP,
    PF_Cmd_SEQUENCE_SETUP,
    PF_Cmd_SEQUENCE_RESETUP,
    PF_Cmd_SEQUENCE_FLATTEN,
    PF_Cmd_SEQUENCE_SETDOWN,
    PF_Cmd_DO_DIALOG,
    PF_Cmd_FRAME_SETUP,
    PF_Cmd_RENDER,
    PF_Cmd_FRAME_SETDOWN,
    PF_Cmd_USER_CHANGED_PARAM,
    PF_Cmd_UPDATE_PARAMS_UI,
    PF_Cmd_EVENT,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES,
    PF_Cmd_COMPLETELY_GENERAL,
    PF_Cmd_QUERY_DYNAMIC_FLAGS,
    PF_Cmd_AUDIO_RENDER,
    PF_Cmd_AUDIO_SETUP,
    PF_Cmd_AUDIO_SETDOWN,
    PF_Cmd_ARBITRARY_CALLBACK,
    PF_Cmd_SMART_PRE_RENDER,
    PF_Cmd_SMART_RENDER,
};

// Error codes. Codes from 512 up are the API's own; 517 is the cancel answer a host shows
// with the effect's return message.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX,
    PF_Err_UNRECOGNIZED_PARAM_TYPE,
    PF_Err_INVALID_CALLBACK,
    PF_Err_BAD_CALLBACK_PARAM,
    PF_Interrupt_CANCEL,
    PF_Err_CANNOT_PARSE_KEYFRAME_TEXT,
};

// Output flags (PF_OutData::out_flags).
enum {
    PF_OutFlag_NONE = 0,
    PF_OutFlag_KEEP_RESOURCE_OPEN = 1 << 0,
    PF_OutFlag_WIDE_TIME_INPUT = 1 << 1,
    PF_OutFlag_NON_PARAM_VARY = 1 << 2,
    PF_OutFlag_RESERVED6 = 1 << 3,
    PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING = 1 << 4,
    PF_OutFlag_I_DO_DIALOG = 1 << 5,
    PF_OutFlag_USE_OUTPUT_EXTENT = 1 << 6,
    PF_OutFlag_SEND_DO_DIALOG = 1 << 7,
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1 << 8,
    PF_OutFlag_I_EXPAND_BUFFER = 1 << 9,
    PF_OutFlag_PIX_INDEPENDENT = 1 << 10,
    PF_OutFlag_I_WRITE_INPUT_BUFFER = 1 << 11,
    PF_OutFlag_I_SHRINK_BUFFER = 1 << 12,
    PF_OutFlag_WORKS_IN_PLACE = 1 << 13,
    PF_OutFlag_DEEP_COLOR_AWARE = 1 << 25,
    // The host sends PF_Cmd_UPDATE_PARAMS_UI (as it does anyway once a parameter is supervised).
    PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1 << 26,
};

// Largest channel value of a 16-bit pixel.
inline constexpr A_long PF_MAX_CHAN8 = 255;
inline constexpr A_long PF_MAX_CHAN16 = 32768;

// Text lengths, without the terminating zero.
inline constexpr int PF_MAX_EFFECT_NAME_LEN = 31;
inline constexpr int PF_MAX_EFFECT_PARAM_NAME_LEN = 31;
inline constexpr int PF_MAX_PARAM_DESCRIPTION_LEN = 31;
inline constexpr int PF_MAX_PARAM_VALUE_LEN = 31;
inline constexpr int PF_MAX_EFFECT_MSG_LEN = 255;

// Application ids in PF_InData::appl_id, as four-character codes.
// Four-character code as a host writes it: the first character in the highest byte.
constexpr A_long PF_FourCharCode(const char (&c)[5])
{
    return A_long(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                  uint32_t(uint8_t(c[3])));
}
inline constexpr A_long PF_APPL_ID_AE = PF_FourCharCode("FXTC");
inline constexpr A_long PF_APPL_ID_PREMIERE = PF_FourCharCode("PrMr");
inline constexpr A_long PF_APPL_ID_OPENFX_BRIDGE = PF_FourCharCode("OpFX");

// Encodes my_version: version, subversion, bug-fix, stage (0 develop .. 3 release), build.
constexpr A_u_long PF_VERSION(A_u_long vers, A_u_long subvers, A_u_long bugvers, A_u_long stage,
                              A_u_long build)
{
    return ((vers & 0x7) << 19) | ((subvers & 0xf) << 15) | ((bugvers & 0xf) << 11) |
           ((stage & 0x3) << 9) | (build & 0x1ff);
}

} // extern "C"
