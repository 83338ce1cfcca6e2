#pragma once
// The host's suite lookup (the basic suite) and the suites this plug-in acquires: our own
// declarations, names, versions and entry order as the SDK guide lists them. Suite entries
// this plug-in never calls are declared as plain pointers under their documented names.

#include "plugins/aftereffects/api/AeTypes.h"

#include <cstddef>

extern "C" {

typedef A_long SPErr;
// One byte, as on the host platform whose 64-bit layout Linux shares; the other platform
// returns a 32-bit int here. Read as one byte, either host's true (1) and false (0) come out
// right, since the answer arrives in a register whose low byte holds the value; read as 32 bits,
// a one-byte answer would bring the register's stale upper bytes with it.
typedef uint8_t SPBoolean;

typedef struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, A_long version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, A_long version);
    SPBoolean (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
    SPErr (*Undefined)(void);
} SPBasicSuite;

inline constexpr char kPFANSISuite[] = "PF ANSI Suite";
inline constexpr A_long kPFANSISuiteVersion1 = 1;

typedef struct PF_ANSICallbacksSuite1 {
    void* atan;
    void* atan2;
    void* ceil;
    void* cos;
    void* exp;
    void* fabs;
    void* floor;
    void* fmod;
    void* hypot;
    void* log;
    void* log10;
    void* pow;
    void* sin;
    void* sqrt;
    void* tan;
    int (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
    void* asin;
    void* acos;
} PF_ANSICallbacksSuite1;

inline constexpr char kPFHandleSuite[] = "PF Handle Suite";
// The handle suite's first table, served under version number 2.
inline constexpr A_long kPFHandleSuiteVersion = 2;

typedef struct PF_HandleSuite1 {
    PF_Handle (*host_new_handle)(A_u_longlong size);
    void* (*host_lock_handle)(PF_Handle pf_handle);
    void (*host_unlock_handle)(PF_Handle pf_handle);
    void (*host_dispose_handle)(PF_Handle pf_handle);
    A_u_longlong (*host_get_handle_size)(PF_Handle pf_handle);
    PF_Err (*host_resize_handle)(A_u_longlong new_sizeL, PF_Handle* handlePH);
} PF_HandleSuite1;

inline constexpr char kPFParamUtilsSuite[] = "PF Param Utils Suite";
inline constexpr A_long kPFParamUtilsSuiteVersion3 = 3;

struct PF_ParamDef;
typedef struct PF_ParamUtilsSuite3 {
    // Changes how a parameter looks (its ui flags and name), never its value.
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                               const struct PF_ParamDef* defP);
    void* PF_GetCurrentState;
    void* PF_AreStatesIdentical;
    void* PF_IsIdenticalCheckout;
    void* PF_FindKeyframeTime;
    void* PF_GetKeyframeCount;
    void* PF_CheckoutKeyframe;
    void* PF_CheckinKeyframe;
    void* PF_KeyIndexToTime;
} PF_ParamUtilsSuite3;

inline constexpr char kAEGPUtilitySuite[] = "AEGP Utility Suite";
// The suite's third table, served under version number 7 (the numbers count every revision of
// the suite; 3 is its first table, which ends after AEGP_GetMainHWND).
inline constexpr A_long kAEGPUtilitySuiteVersion3 = 7;

typedef A_long AEGP_PluginID;
typedef struct _AEGP_GlobalRefcon* AEGP_GlobalRefcon;

typedef struct AEGP_UtilitySuite3 {
    void* AEGP_ReportInfo;
    void* AEGP_GetDriverPluginInitFuncVersion;
    void* AEGP_GetDriverImplementationVersion;
    void* AEGP_StartQuietErrors;
    void* AEGP_EndQuietErrors;
    void* AEGP_StartUndoGroup;
    void* AEGP_EndUndoGroup;
    PF_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const A_char* plugin_name,
                                    AEGP_PluginID* plugin_id);
    void* AEGP_GetMainHWND;
    void* AEGP_ShowHideAllFloaters;
    void* AEGP_PaintPalGetForeColor;
    void* AEGP_PaintPalGetBackColor;
    void* AEGP_PaintPalSetForeColor;
    void* AEGP_PaintPalSetBackColor;
    void* AEGP_CharPalGetFillColor;
    void* AEGP_CharPalGetStrokeColor;
    void* AEGP_CharPalSetFillColor;
    void* AEGP_CharPalSetStrokeColor;
    void* AEGP_CharPalIsFillColorUIFrontmost;
    void* AEGP_ConvertFpLongToHSFRatio;
    void* AEGP_ConvertHSFRatioToFpLong;
    void* AEGP_CauseIdleRoutinesToBeCalled;
    void* AEGP_GetSuppressInteractiveUI;
    void* AEGP_WriteToOSConsole;
    void* AEGP_WriteToDebugLog;
} AEGP_UtilitySuite3;

} // extern "C"
