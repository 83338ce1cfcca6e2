#pragma once
// A picture owned by the test host, laid out the way OpenFX hands images to a plug-in: bounds in
// pixel coordinates with y pointing up, the data pointer at the bottom-left pixel (x1, y1), and a
// row stride that may be padded or negative (rows stored top-down in memory).

#include "plugins/openfx/api/OfxTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

enum class PixelDepth { Byte, Short, Float };
enum class Components { RGBA, RGB };

const char* depthName(PixelDepth depth);           // "OfxBitDepthByte", ...
const char* componentsName(Components components); // "OfxImageComponentRGBA", ...
int bytesPerComponent(PixelDepth depth);
int componentCount(Components components);

struct ImageLayout {
    int x1 = 0, y1 = 0;            // bounds origin
    int rowPadding = 0;            // extra bytes after each row
    bool negativeRowBytes = false; // rows stored top row first in memory
};

class Image {
public:
    Image(int width, int height, PixelDepth depth, Components components, ImageLayout layout = {});

    int width() const { return width_; }
    int height() const { return height_; }
    OfxRectI bounds() const { return {layout_.x1, layout_.y1, layout_.x1 + width_, layout_.y1 + height_}; }
    PixelDepth depth() const { return depth_; }
    Components components() const { return components_; }
    int componentCount() const;
    int pixelBytes() const;
    int rowBytes() const { return rowBytes_; } // negative when rows are stored top-down

    // "OfxImageAlphaPremultiplied" for RGBA by default, "OfxImageOpaque" for RGB.
    const std::string& premultiplication() const { return premultiplication_; }
    void setPremultiplication(std::string state) { premultiplication_ = std::move(state); }

    // The pixel at (bounds x1, bounds y1), as OpenFX's image data property points.
    void* data();
    const void* data() const;
    // A pixel by OpenFX coordinates (inside the bounds).
    uint8_t* pixel(int x, int y);
    const uint8_t* pixel(int x, int y) const;

    // One component scaled to 0..1 for integer depths (floats as stored).
    float component(int x, int y, int c) const;
    void setComponent(int x, int y, int c, float value);
    void fill(float r, float g, float b, float a = 1.0f);

    // Row padding holds a fixed pattern from the start; false once anything overwrote it.
    bool paddingIntact() const;

    // The whole allocation, padding included, for checks that nothing outside was touched.
    const std::vector<uint8_t>& storage() const { return storage_; }
    std::vector<uint8_t>& storage() { return storage_; }

private:
    int width_, height_;
    PixelDepth depth_;
    Components components_;
    ImageLayout layout_;
    int rowBytes_;
    size_t origin_; // offset of the bottom row in storage_
    std::string premultiplication_;
    std::vector<uint8_t> storage_;
};

} // namespace Pelqa::OfxTestHost
