#include "engines/classic/filter/ClassicColour.h"

#include "engines/common/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Pelqa {

void RGBintoYUV(int w, int h, float const* r, float const* g, float const* b, float* y, float* u,
                float* v)
{
    if (w <= 0 || h <= 0)
        return;
    std::size_t const n = static_cast<std::size_t>(w) * h;
    forEachPixelRange(n, [=](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            // All three inputs first: the outputs may overwrite them.
            float const R = r[i], G = g[i], B = b[i];
            y[i] = 0.299f * R + 0.587f * G + 0.114f * B;
            u[i] = -0.16874f * R - 0.33126f * G + 0.5f * B;
            v[i] = 0.5f * R - 0.41869f * G - 0.08131f * B;
        }
    });
}

void RGBintoHSV(int r, int g, int b, float* h, float* s, float* v)
{
    int const max = std::max({r, g, b});
    int const min = std::min({r, g, b});
    float const delta = static_cast<float>(max - min);
    float H = 0.0f, S = 0.0f;
    *v = static_cast<float>(max) / 2.55f;
    if (delta > 0.0f) {
        S = 100.0f * delta / static_cast<float>(max);
        auto X = [&](int c) { return 60.0f * static_cast<float>(max - c) / delta + 180.0f; };
        // Ties go to blue, then green, then red.
        if (r == max || g == max)
            H = g == max ? X(r) + 120.0f - X(b) : X(b) - X(g);
        if (b == max)
            H = X(g) + 240.0f - X(r);
        if (H < 0.0f)
            H += 360.0f;
        if (H > 360.0f)
            H -= 360.0f;
    }
    *h = H;
    *s = S;
}

void HSVintoRGB(int* r, int* g, int* b, float h, float s, float v)
{
    auto byte = [](float x) {
        float const t = x * 255.0f;
        // NaN and out-of-range values clamp before the conversion, which is then defined.
        return !(t > 0.0f) ? 0 : t >= 255.0f ? 255 : static_cast<int>(t);
    };
    float const vv = v / 100.0f;
    if (s == 0.0f) {
        *r = *g = *b = byte(vv);
        return;
    }
    float const ss = s / 100.0f;
    float k = h / 60.0f;
    if (!(k >= 0.0f && k < 6.0f))
        k = 0.0f;
    int const i = static_cast<int>(k);
    float const f = k - static_cast<float>(i);
    float const p = (1.0f - ss) * vv;
    float const q = (1.0f - ss * f) * vv;
    float const t = (1.0f - ss * (1.0f - f)) * vv;
    float R, G, B;
    switch (i) {
    case 0: R = vv; G = t; B = p; break;
    case 1: R = q; G = vv; B = p; break;
    case 2: R = p; G = vv; B = t; break;
    case 3: R = p; G = q; B = vv; break;
    case 4: R = t; G = p; B = vv; break;
    default: R = vv; G = p; B = q; break;
    }
    *r = byte(R);
    *g = byte(G);
    *b = byte(B);
}

} // namespace Pelqa
