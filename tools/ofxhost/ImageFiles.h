#pragma once
// Reading and writing pictures for the test host through Qt. RGBA images are premultiplied, as
// OpenFX images usually are; 16-bit and float images are written as 16-bit PNGs.

#include "tools/ofxhost/Image.h"

#include <string>

namespace Pelqa::OfxTestHost {

// Throws std::runtime_error when the file cannot be read.
Image readImage(const std::string& path, PixelDepth depth, Components components);
// False with a reason when the file cannot be written.
bool writeImage(const Image& image, const std::string& path, std::string& error);

} // namespace Pelqa::OfxTestHost
