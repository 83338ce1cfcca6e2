#pragma once
// Conversion between a host image (8-bit, 16-bit or float components, RGB or RGBA, rows
// counted upward, any row stride) and the child's frame: 8-bit A,R,G,B pixels, top row first.
// Knows nothing about OpenFX handles or properties: only pointers, sizes and plain values.

#include <cmath>
#include <cstdint>

namespace Pelqa::OFX {

struct PixelRect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    int64_t width() const { return int64_t(x2) - x1; }
    int64_t height() const { return int64_t(y2) - y1; }
    bool empty() const { return x2 <= x1 || y2 <= y1; }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);

struct ImageDesc {
    void* data = nullptr;
    int64_t rowBytes = 0;        // may be negative (rows stored top down)
    PixelRect bounds;            // pixels that data holds
    int bytesPerComponent = 1;   // 1, 2 or 4 (float)
    bool hasAlpha = true;        // RGBA, else RGB
    bool premultiplied = false;  // colour already multiplied by alpha
};

// 8-bit value of one component, as the child sees it.
inline uint8_t to8(uint8_t v) { return v; }
inline uint8_t to8(uint16_t v) { return uint8_t((uint32_t(v) * 255u + 32768u) / 65535u); }
inline uint8_t to8(float f)
{
    // Clamp in float first: a NaN, an infinity or a huge value must not reach the int
    // conversion, whose result would be undefined.
    if (!(f > 0.0f))
        return 0; // also NaN
    if (f >= 1.0f)
        return 255;
    return uint8_t(int(f * 255.0f + 0.5f));
}

// One 8-bit component written back at the output's depth.
inline void from8(uint8_t v, uint8_t& out) { out = v; }
inline void from8(uint8_t v, uint16_t& out) { out = uint16_t((uint32_t(v) * 65535u + 128u) / 255u); }
inline void from8(uint8_t v, float& out) { out = float(v) / 255.0f; }

// Fills the w x h ARGB area of window (rows top first) from src. Window pixels outside
// src.bounds become transparent black. Premultiplied input is unpremultiplied, so that the
// child draws from the true colours. False for an unsupported component size.
bool ofxToArgb8(const ImageDesc& src, const PixelRect& window, uint8_t* argb);

// Writes the ARGB area of window into dst; the window must lie inside dst.bounds. An RGB
// output drops the alpha; a premultiplied output gets its colours multiplied by the alpha
// again. False for an unsupported component size.
bool argb8ToOfx(const uint8_t* argb, const PixelRect& window, const ImageDesc& dst);

} // namespace Pelqa::OFX
