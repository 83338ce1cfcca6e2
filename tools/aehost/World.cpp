#include "tools/aehost/World.h"

#include <cstring>

namespace Pelqa::AeTestHost {

namespace {
constexpr uint8_t kPaddingMarker = 0xA5;
}

World::World(int width, int height, bool deep, int paddingBytes)
{
    world_.width = width;
    world_.height = height;
    world_.world_flags = PF_WorldFlag_WRITEABLE | (deep ? PF_WorldFlag_DEEP : 0);
    world_.rowbytes = width * (deep ? 8 : 4) + paddingBytes;
    world_.extent_hint = PF_LRect{0, 0, width, height};
    bytes_.assign(size_t(world_.rowbytes) * size_t(height), kPaddingMarker);
    for (int y = 0; y < height; ++y)
        std::memset(row(y), 0, size_t(width * pixelBytes()));
    rebind();
}

World::World(const World& other) : bytes_(other.bytes_), world_(other.world_)
{
    rebind();
}

void World::rebind()
{
    world_.data = reinterpret_cast<PF_PixelPtr>(bytes_.data());
}

uint32_t World::channel(int x, int y, int c) const
{
    if (deep()) {
        uint16_t v;
        std::memcpy(&v, row(y) + size_t(x) * 8 + size_t(c) * 2, 2);
        return v;
    }
    return row(y)[size_t(x) * 4 + size_t(c)];
}

void World::setChannel(int x, int y, int c, uint32_t v)
{
    if (deep()) {
        const auto w = uint16_t(v);
        std::memcpy(row(y) + size_t(x) * 8 + size_t(c) * 2, &w, 2);
    } else {
        row(y)[size_t(x) * 4 + size_t(c)] = uint8_t(v);
    }
}

std::vector<uint8_t> World::pixels() const
{
    const size_t rowSize = size_t(width() * pixelBytes());
    std::vector<uint8_t> out(rowSize * size_t(height()));
    for (int y = 0; y < height(); ++y)
        std::memcpy(out.data() + size_t(y) * rowSize, row(y), rowSize);
    return out;
}

bool World::paddingIntact() const
{
    const size_t rowSize = size_t(width() * pixelBytes());
    for (int y = 0; y < height(); ++y) {
        for (size_t i = rowSize; i < size_t(world_.rowbytes); ++i) {
            if (row(y)[i] != kPaddingMarker)
                return false;
        }
    }
    return true;
}

void World::fillPattern(uint32_t seed)
{
    const uint32_t top = deep() ? PF_MAX_CHAN16 : PF_MAX_CHAN8;
    uint32_t s = seed * 2654435761u + 1;
    for (int y = 0; y < height(); ++y) {
        for (int x = 0; x < width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                s = s * 1664525u + 1013904223u;
                setChannel(x, y, c, (s >> 8) % (top + 1));
            }
        }
    }
}

} // namespace Pelqa::AeTestHost
