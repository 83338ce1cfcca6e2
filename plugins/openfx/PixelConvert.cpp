#include "plugins/openfx/PixelConvert.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

namespace Pelqa::OFX {

namespace {

// Colour divided by alpha and brought to 8 bits in one step, from the source's own depth so that
// no precision is lost first. A pixel's alpha is shared by its three colours, so each depth
// prepares it once (Unpremultiplier) and then converts the colours cheaply.
struct Unpremultiplier8 {
    const uint8_t* row; // the table row of this alpha
    explicit Unpremultiplier8(uint8_t a) : row(table() + size_t(a) * 256) {}
    uint8_t operator()(uint8_t c) const { return row[c]; }

    static const uint8_t* table()
    {
        static const std::vector<uint8_t> t = [] {
            std::vector<uint8_t> v(256 * 256);
            for (uint32_t a = 1; a < 256; ++a)
                for (uint32_t c = 0; c < 256; ++c)
                    v[a * 256 + c] = uint8_t(std::min<uint32_t>(255u, (c * 255u + a / 2u) / a));
            return v;
        }();
        return t.data();
    }
};

struct Unpremultiplier16 {
    float scale; // 8-bit units per source unit at this alpha
    explicit Unpremultiplier16(uint16_t a) : scale(a ? 255.0f / float(a) : 0.0f) {}
    uint8_t operator()(uint16_t c) const
    {
        const float v = float(c) * scale + 0.5f;
        return v >= 255.0f ? 255 : uint8_t(v);
    }
};

struct UnpremultiplierF {
    float inv;
    explicit UnpremultiplierF(float a) : inv(a > 0.0f ? 1.0f / a : 0.0f) {}
    uint8_t operator()(float c) const { return to8(c * inv); }
};

template <typename T> struct UnpremultiplierOf;
template <> struct UnpremultiplierOf<uint8_t> { using type = Unpremultiplier8; };
template <> struct UnpremultiplierOf<uint16_t> { using type = Unpremultiplier16; };
template <> struct UnpremultiplierOf<float> { using type = UnpremultiplierF; };

inline uint8_t premultiply(uint8_t c, uint8_t a) { return uint8_t((uint32_t(c) * a + 127u) / 255u); }
// 65535 x 65535 + 32767 still fits 32 bits.
inline uint16_t premultiply(uint16_t c, uint16_t a) { return uint16_t((uint32_t(c) * a + 32767u) / 65535u); }
inline float premultiply(float c, float a) { return c * a; }

inline uint8_t* rowOf(const ImageDesc& img, int y, int x)
{
    const int components = img.hasAlpha ? 4 : 3;
    return static_cast<uint8_t*>(img.data) + (int64_t(y) - img.bounds.y1) * img.rowBytes +
           (int64_t(x) - img.bounds.x1) * components * img.bytesPerComponent;
}

// Rows [first, last) of the window, counted from its bottom.
struct RowBand {
    int64_t first = 0, last = 0;
};

// Below this many pixels a frame is converted on the calling thread: starting threads would
// cost more than they save.
constexpr int64_t kPixelsForThreads = 512 * 1024;
// One band per this many pixels at least, so that each thread has enough to do.
constexpr int64_t kPixelsPerBand = 256 * 1024;

// Runs convert over bands of the window's rows; a large frame is split over short-lived threads,
// the caller taking the last band. Threads that end with the call keep nothing alive in the host
// after it unloads the plug-in. Where a thread cannot be started, its band runs here.
template <typename Convert>
void forRowBands(const PixelRect& window, Convert&& convert)
{
    const int64_t h = window.height();
    const int64_t pixels = window.width() * h;
    const int64_t cores = std::max<int64_t>(1, std::thread::hardware_concurrency());
    const int64_t bands = pixels < kPixelsForThreads
                              ? 1
                              : std::min({cores, h, pixels / kPixelsPerBand, int64_t(16)});
    if (bands <= 1) {
        convert(RowBand{0, h});
        return;
    }
    // Both reserved before the first thread starts: nothing below may throw while one runs.
    std::vector<std::thread> threads;
    threads.reserve(size_t(bands - 1));
    std::vector<RowBand> leftOver;
    leftOver.reserve(size_t(bands - 1));
    for (int64_t b = 0; b < bands - 1; ++b) {
        const RowBand band{h * b / bands, h * (b + 1) / bands};
        try {
            threads.emplace_back([&convert, band] { convert(band); });
        } catch (const std::exception&) {
            leftOver.push_back(band);
        }
    }
    convert(RowBand{h * (bands - 1) / bands, h});
    for (const RowBand& band : leftOver)
        convert(band);
    for (std::thread& t : threads)
        t.join();
}

template <typename T, bool Alpha, bool Premultiplied>
void readRows(const ImageDesc& src, const PixelRect& window, const PixelRect& inside, uint8_t* argb,
              RowBand band)
{
    const int64_t w = window.width();
    const int64_t h = window.height();
    for (int64_t row = band.first; row < band.last; ++row) {
        const int y = int(window.y1 + row);
        // OpenFX rows count upward; the child wants the top row first.
        uint8_t* out = argb + (h - 1 - row) * w * 4;
        if (y < inside.y1 || y >= inside.y2 || inside.empty()) {
            std::memset(out, 0, size_t(w) * 4);
            continue;
        }
        const int64_t left = inside.x1 - window.x1;
        const int64_t right = window.x2 - inside.x2;
        std::memset(out, 0, size_t(left) * 4);
        std::memset(out + (w - right) * 4, 0, size_t(right) * 4);
        const T* in = reinterpret_cast<const T*>(rowOf(src, y, inside.x1));
        uint8_t* o = out + left * 4;
        for (int64_t x = inside.x1; x < inside.x2; ++x, o += 4) {
            if constexpr (Alpha) {
                const T a = in[3];
                if constexpr (Premultiplied) {
                    const typename UnpremultiplierOf<T>::type unpremultiply(a);
                    o[1] = unpremultiply(in[0]);
                    o[2] = unpremultiply(in[1]);
                    o[3] = unpremultiply(in[2]);
                } else {
                    o[1] = to8(in[0]);
                    o[2] = to8(in[1]);
                    o[3] = to8(in[2]);
                }
                o[0] = to8(a);
                in += 4;
            } else {
                o[0] = 255;
                o[1] = to8(in[0]);
                o[2] = to8(in[1]);
                o[3] = to8(in[2]);
                in += 3;
            }
        }
    }
}

template <typename T, bool Alpha, bool Premultiplied>
void writeRows(const uint8_t* argb, const PixelRect& window, const ImageDesc& dst, RowBand band)
{
    const int64_t w = window.width();
    const int64_t h = window.height();
    for (int64_t row = band.first; row < band.last; ++row) {
        const uint8_t* in = argb + (h - 1 - row) * w * 4;
        T* out = reinterpret_cast<T*>(rowOf(dst, int(window.y1 + row), window.x1));
        for (int64_t x = 0; x < w; ++x, in += 4) {
            T r, g, b;
            from8(in[1], r);
            from8(in[2], g);
            from8(in[3], b);
            if constexpr (Alpha) {
                T a;
                from8(in[0], a);
                if constexpr (Premultiplied) {
                    r = premultiply(r, a);
                    g = premultiply(g, a);
                    b = premultiply(b, a);
                }
                out[0] = r;
                out[1] = g;
                out[2] = b;
                out[3] = a;
                out += 4;
            } else {
                out[0] = r;
                out[1] = g;
                out[2] = b;
                out += 3;
            }
        }
    }
}

template <typename T>
void readAny(const ImageDesc& src, const PixelRect& window, const PixelRect& inside, uint8_t* argb)
{
    auto rows = !src.hasAlpha       ? &readRows<T, false, false>
                : src.premultiplied ? &readRows<T, true, true>
                                    : &readRows<T, true, false>;
    forRowBands(window, [&](RowBand band) { rows(src, window, inside, argb, band); });
}

template <typename T>
void writeAny(const uint8_t* argb, const PixelRect& window, const ImageDesc& dst)
{
    auto rows = !dst.hasAlpha       ? &writeRows<T, false, false>
                : dst.premultiplied ? &writeRows<T, true, true>
                                    : &writeRows<T, true, false>;
    forRowBands(window, [&](RowBand band) { rows(argb, window, dst, band); });
}

} // namespace

PixelRect intersect(const PixelRect& a, const PixelRect& b)
{
    PixelRect r{std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
    if (r.empty())
        r.x2 = r.x1, r.y2 = r.y1;
    return r;
}

bool ofxToArgb8(const ImageDesc& src, const PixelRect& window, uint8_t* argb)
{
    if (window.empty())
        return true;
    const PixelRect inside = intersect(window, src.bounds);
    switch (src.bytesPerComponent) {
    case 1: readAny<uint8_t>(src, window, inside, argb); return true;
    case 2: readAny<uint16_t>(src, window, inside, argb); return true;
    case 4: readAny<float>(src, window, inside, argb); return true;
    default: return false;
    }
}

bool argb8ToOfx(const uint8_t* argb, const PixelRect& window, const ImageDesc& dst)
{
    if (window.empty())
        return true;
    switch (dst.bytesPerComponent) {
    case 1: writeAny<uint8_t>(argb, window, dst); return true;
    case 2: writeAny<uint16_t>(argb, window, dst); return true;
    case 4: writeAny<float>(argb, window, dst); return true;
    default: return false;
    }
}

} // namespace Pelqa::OFX
