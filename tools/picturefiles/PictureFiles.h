#pragma once
// Reading and writing the pictures of our command-line tools (ofx-render, ae-render,
// child-render) through Qt's image plug-ins, the same way for all three.

#include "channel/PumpHeader.h"

#include <QImage>

#include <cstdint>
#include <string>

namespace Pelqa::PictureFiles {

// The most pixels one frame can have: its 8-bit A, R, G, B rows must fit one channel message.
inline constexpr int64_t kLargestFramePixels = int64_t(Pelqa::VRPC::MAX_PAYLOAD) / 4;

// Reads a picture. The size its header claims is checked first: a small file may claim a huge
// picture, and decoding it would take gigabytes and minutes before the tool could refuse it.
// Throws std::runtime_error "the picture <path> (<w>x<h>) is larger than one frame can be for the
// drawing process" above maxPixels, and "cannot read the picture <path>: <reason>".
QImage readPicture(const std::string& path, int64_t maxPixels);

// Writes a picture in the format its name's suffix names (PNG when Qt knows none by that name).
// The file is written beside the target and renamed over it only when complete, so that a failed
// write (a full disk) never replaces a good picture with a truncated one. Throws
// std::runtime_error "cannot write the picture <path>: <reason>".
void writePicture(const QImage& image, const std::string& path);

} // namespace Pelqa::PictureFiles
