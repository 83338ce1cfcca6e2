#include "engines/artistic/filter/CanvasBands.h"

#include "engines/artistic/filter/StampBrush.h"

#include <cstdint>

namespace Pelqa::Artistic {

CanvasBands::CanvasBands(float* canvas, int w, int h)
    : canvas_(canvas), w_(w), h_(h), locks_(new SpinLock[h > 0 ? (h + kBandRows - 1) / kBandRows : 1])
{
}

void CanvasBands::stamp(float const* colour, float x, float y, float alpha, float width)
{
    DabRows const rows = dabRows(h_, colour, y, width);
    if (rows.last < rows.first)
        return;
    int const first = rows.first / kBandRows;
    int const last = rows.last / kBandRows;
    for (int b = first; b <= last; ++b)
        locks_[b].lock();
    StampBrush(w_, h_, colour, canvas_, x, y, alpha, width);
    for (int b = last; b >= first; --b)
        locks_[b].unlock();
}

void CanvasBands::readPixel(int x, int y, float* out)
{
    SpinLock& lock = locks_[y / kBandRows];
    lock.lock();
    float const* p = canvas_ + 3 * (static_cast<int64_t>(y) * w_ + x);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    lock.unlock();
}

} // namespace Pelqa::Artistic
