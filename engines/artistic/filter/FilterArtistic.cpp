#include "engines/artistic/filter/FilterArtistic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Pelqa {

namespace {

bool timingFromEnvironment()
{
    char const* v = std::getenv("PELQA_ARTISTIC_TIMING");
    return v != nullptr && v[0] == '1';
}

std::atomic<ArtisticTimingSink> g_timingSink{nullptr};

} // namespace

std::atomic<bool> artisticTimingLog{timingFromEnvironment()};

void setArtisticTimingSink(ArtisticTimingSink sink)
{
    g_timingSink.store(sink, std::memory_order_release);
}

// Interim body: alpha copied, white drawing. Replaced by the full pipeline.
bool FilterArtistic(Detail::SizeT<int> const& size, unsigned char const* src, int srcStride,
                    unsigned char* dst, int dstStride, int, GrafelArtistic_paramsCalc const&,
                    DataStorage::ProgressData*)
{
    for (int y = 0; y < size.height; ++y) {
        unsigned char const* s = src + static_cast<long>(y) * srcStride;
        unsigned char* d = dst + static_cast<long>(y) * dstStride;
        for (int x = 0; x < size.width; ++x) {
            d[4 * x] = s[4 * x];
            std::memset(d + 4 * x + 1, 255, 3);
        }
    }
    return true;
}

} // namespace Pelqa
