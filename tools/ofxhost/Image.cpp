/*
 * Builds and reads host-owned pixel buffers in OpenFX layout. The constructor sizes one byte
 * vector from width, pixel size and padding, fills each row's padding with a marker byte, and
 * places the origin at the last stored row when rows run top-down. pixel turns OpenFX coordinates
 * into a signed offset from that origin using the signed row stride, and component and
 * setComponent convert between stored values and floats on top of it. paddingIntact later rescans
 * the marker bytes to detect writes past the end of a row's pixels.
 */
#include "tools/ofxhost/Image.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace Pelqa::OfxTestHost {

namespace {
// Not 0, so that a plug-in clearing a whole row including its padding is caught too.
constexpr uint8_t kPaddingByte = 0xA5;
} // namespace

// Any value outside the three enumerators falls through to the none name.
const char* depthName(PixelDepth depth)
{
    switch (depth) {
    case PixelDepth::Byte: return "OfxBitDepthByte";
    case PixelDepth::Short: return "OfxBitDepthShort";
    case PixelDepth::Float: return "OfxBitDepthFloat";
    }
    return "OfxBitDepthNone";
}

const char* componentsName(Components components)
{
    return components == Components::RGBA ? "OfxImageComponentRGBA" : "OfxImageComponentRGB";
}

int bytesPerComponent(PixelDepth depth)
{
    return depth == PixelDepth::Byte ? 1 : depth == PixelDepth::Short ? 2 : 4;
}

int componentCount(Components components)
{
    return components == Components::RGBA ? 4 : 3;
}

Image::Image(int width, int height, PixelDepth depth, Components components, ImageLayout layout)
    : width_(width), height_(height), depth_(depth), components_(components), layout_(layout)
{
    if (width < 0 || height < 0 || layout.rowPadding < 0)
        throw std::invalid_argument("image size and padding must not be negative");
    // Computed in 64 bits before the range check. For example, RGBA float is 16 bytes a pixel, so
    // a width of 134,217,728 with no padding gives 2^31 bytes and is rejected.
    const int64_t stride = int64_t(width) * pixelBytes() + layout.rowPadding;
    if (stride > INT32_MAX)
        throw std::invalid_argument("image rows too wide for OpenFX's int row bytes");
    rowBytes_ = int(layout.negativeRowBytes ? -stride : stride);
    storage_.assign(size_t(stride) * size_t(height), 0);
    // With negative row bytes the data pointer sits at the start of the last physical row, and
    // stepping by rowBytes_ moves toward the front of storage. For example, stride 40 and height 3
    // give an origin of 80. An empty image keeps origin 0.
    origin_ = layout.negativeRowBytes && height > 0 ? size_t(stride) * size_t(height - 1) : 0;
    const size_t used = size_t(width) * size_t(pixelBytes());
    // Padding follows the used pixel bytes in each physical row, whichever direction the rows run.
    for (size_t row = 0; row < size_t(height) && layout.rowPadding > 0; ++row)
        std::memset(storage_.data() + row * size_t(stride) + used, kPaddingByte, size_t(layout.rowPadding));
    // The default state only; callers may replace it through setPremultiplication.
    premultiplication_ = components == Components::RGBA ? "OfxImageAlphaPremultiplied" : "OfxImageOpaque";
}

bool Image::paddingIntact() const
{
    if (layout_.rowPadding == 0)
        return true;
    // Uses the absolute stride because storage_ is scanned in physical row order, whatever the
    // sign.
    const size_t stride = size_t(std::abs(rowBytes_));
    const size_t used = size_t(width_) * size_t(pixelBytes());
    for (size_t row = 0; row < size_t(height_); ++row)
        for (size_t i = used; i < stride; ++i)
            if (storage_[row * stride + i] != kPaddingByte)
                return false;
    return true;
}

int Image::componentCount() const
{
    return OfxTestHost::componentCount(components_);
}

int Image::pixelBytes() const
{
    return componentCount() * bytesPerComponent(depth_);
}

void* Image::data()
{
    // Null for a zero-size image, since storage_ then has no element to point at.
    return storage_.empty() ? nullptr : storage_.data() + origin_;
}

const void* Image::data() const
{
    return storage_.empty() ? nullptr : storage_.data() + origin_;
}

uint8_t* Image::pixel(int x, int y)
{
    // Delegates to the const overload so the bounds check lives in one place.
    return const_cast<uint8_t*>(static_cast<const Image*>(this)->pixel(x, y));
}

const uint8_t* Image::pixel(int x, int y) const
{
    if (x < layout_.x1 || y < layout_.y1 || x >= layout_.x1 + width_ || y >= layout_.y1 + height_)
        throw std::out_of_range("pixel outside the image bounds");
    // Multiplies y - y1 by the signed stride, so with negative rowBytes higher rows lie at lower
    // addresses. For example, bounds origin (10, 20), RGB byte and stride -30 put pixel (11, 21)
    // at -30 + 3 = -27 from data().
    const int64_t offset = int64_t(y - layout_.y1) * rowBytes_ + int64_t(x - layout_.x1) * pixelBytes();
    return static_cast<const uint8_t*>(data()) + offset;
}

float Image::component(int x, int y, int c) const
{
    const uint8_t* p = pixel(x, y);
    switch (depth_) {
    // Byte values are divided by 255 and shorts by 65535, giving 0..1; floats are returned as
    // stored.
    case PixelDepth::Byte: return p[c] / 255.0f;
    case PixelDepth::Short: {
        uint16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        return v / 65535.0f;
    }
    case PixelDepth::Float: {
        float v;
        std::memcpy(&v, p + 4 * c, 4);
        return v;
    }
    }
    return 0.0f;
}

void Image::setComponent(int x, int y, int c, float value)
{
    uint8_t* p = pixel(x, y);
    // For the integer depths, NaN becomes 0 and other values are clamped to 0..1. For example, 0.5
    // at byte depth is 127.5, which rounds to 128.
    const float clamped = std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, 0.0f), 1.0f);
    switch (depth_) {
    case PixelDepth::Byte: p[c] = uint8_t(std::lround(clamped * 255.0f)); break;
    case PixelDepth::Short: {
        const uint16_t v = uint16_t(std::lround(clamped * 65535.0f));
        std::memcpy(p + 2 * c, &v, 2);
        break;
    }
    // Float depth stores the caller's value itself, not the clamped one, so out-of-range and NaN
    // floats are kept as given.
    case PixelDepth::Float: std::memcpy(p + 4 * c, &value, 4); break;
    }
}

void Image::fill(float r, float g, float b, float a)
{
    const float values[4] = {r, g, b, a};
    // Loops over bounds coordinates, so pixel's range check never throws here. For RGB only r, g
    // and b are written, and a is unused.
    for (int y = layout_.y1; y < layout_.y1 + height_; ++y)
        for (int x = layout_.x1; x < layout_.x1 + width_; ++x)
            for (int c = 0; c < componentCount(); ++c)
                setComponent(x, y, c, values[c]);
}

} // namespace Pelqa::OfxTestHost
