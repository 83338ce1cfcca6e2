#pragma once
// Reading and writing pictures for the test host through Qt. RGBA images are premultiplied, as
// OpenFX images usually are; 16-bit and float images are written as 16-bit PNGs.

#include "channel/PumpHeader.h"
#include "tools/ofxhost/Image.h"

#include <cstdint>

#include <string>

namespace Pelqa::OfxTestHost {

// The most pixels one frame can have: its 8-bit A, R, G, B rows must fit one channel message.
inline constexpr int64_t kLargestFramePixels = int64_t(Pelqa::VRPC::MAX_PAYLOAD) / 4;

// Throws std::runtime_error when the file cannot be read or holds a picture larger than a frame.
Image readImage(const std::string& path, PixelDepth depth, Components components);
// False with a reason when the file cannot be written.
bool writeImage(const Image& image, const std::string& path, std::string& error);

} // namespace Pelqa::OfxTestHost
