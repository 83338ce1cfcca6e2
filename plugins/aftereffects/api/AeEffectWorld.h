#pragma once
// An image the host hands to an effect (PF_EffectWorld, also called PF_LayerDef): our own
// declaration, field order as the SDK guide lists it. The guide documents world_flags, data,
// rowbytes, width, height and extent_hint; the fields after them are the host's own and only
// their order is given, so this plug-in never reads them.

#include "plugins/aftereffects/api/AeTypes.h"

extern "C" {

typedef A_long PF_WorldFlags;
enum {
    // Two bytes per channel (PF_Pixel16).
    PF_WorldFlag_DEEP = 1 << 0,
    PF_WorldFlag_WRITEABLE = 1 << 1,
};

typedef struct PF_LayerDef {
    void* reserved0;
    void* reserved1;
    PF_WorldFlags world_flags;
    PF_PixelPtr data;
    // Bytes from one row to the next; at least width x pixel size.
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_UnionableRect extent_hint;
    void* platform_ref;
    A_long reserved_long1;
    void* reserved_long4;
    PF_RationalScale pix_aspect_ratio;
    void* reserved_long2;
    A_long origin_x;
    A_long origin_y;
    A_long reserved_long3;
    A_long dephault;
} PF_LayerDef;
typedef PF_LayerDef PF_EffectWorld;

} // extern "C"
