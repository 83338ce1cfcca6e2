#pragma once
// Pictures to the test host's images and back (the files themselves through
// tools/picturefiles). RGBA images are premultiplied, as OpenFX images usually are; 16-bit and
// float images are written with 16 bits per channel (as PNG: a format without them keeps 8, and
// so does a frame wider than Qt makes a 16-bit picture, tools/picturefiles/ImageStrips.h).

#include "tools/ofxhost/Image.h"
#include "tools/picturefiles/PictureFiles.h"

#include <cstdint>

#include <string>

namespace Pelqa::OfxTestHost {

using PictureFiles::kLargestFramePixels;

// Throws std::runtime_error when the file cannot be read or claims a picture larger than a frame.
Image readImage(const std::string& path, PixelDepth depth, Components components);
// False with a reason when the file cannot be written.
bool writeImage(const Image& image, const std::string& path, std::string& error);

} // namespace Pelqa::OfxTestHost
