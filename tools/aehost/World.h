#pragma once
// An image the test host owns and hands to an effect as a PF_EffectWorld: 8-bit or 16-bit
// A, R, G, B pixels (16-bit channels in 0..32768), rows optionally padded. The padding is filled
// with a marker so that the host can tell whether an effect wrote past a row.

#include "plugins/aftereffects/api/AeEffectWorld.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pelqa::AeTestHost {

class World {
public:
    World(int width, int height, bool deep, int paddingBytes = 0);
    World(const World& other);
    World& operator=(const World&) = delete;

    PF_EffectWorld& world() { return world_; }
    int width() const { return world_.width; }
    int height() const { return world_.height; }
    bool deep() const { return (world_.world_flags & PF_WorldFlag_DEEP) != 0; }
    int rowBytes() const { return world_.rowbytes; }
    int pixelBytes() const { return deep() ? 8 : 4; }

    uint8_t* row(int y) { return bytes_.data() + size_t(y) * size_t(world_.rowbytes); }
    const uint8_t* row(int y) const { return bytes_.data() + size_t(y) * size_t(world_.rowbytes); }
    // Channel c (0 alpha, 1 red, 2 green, 3 blue) of pixel (x, y), in the world's own range.
    uint32_t channel(int x, int y, int c) const;
    void setChannel(int x, int y, int c, uint32_t v);

    // The pixels without padding, for comparing worlds.
    std::vector<uint8_t> pixels() const;
    // Whether every padding byte still holds the marker.
    bool paddingIntact() const;
    // A reproducible picture with every channel in use.
    void fillPattern(uint32_t seed);

private:
    void rebind();
    std::vector<uint8_t> bytes_;
    PF_EffectWorld world_{};
};

} // namespace Pelqa::AeTestHost
