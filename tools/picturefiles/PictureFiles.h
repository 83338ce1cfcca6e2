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

// Reads a picture, whatever its name says: the format is told by the content. The size the
// file claims is checked before anything is decoded, the size of every picture an icon file holds
// included (an icon's directory may say 256x256 for a PNG inside that decodes to gigabytes).
// Throws std::runtime_error "the picture <path> (<w>x<h>) is larger than one frame can be for the
// drawing process" above maxPixels, and "cannot read the picture <path>: <reason>".
QImage readPicture(const std::string& path, int64_t maxPixels);

// Readies path for writePicture before anything is drawn: its suffix must name a format Qt
// writes, it must not be a folder, its folder is made when missing and must be writable. Throws
// std::runtime_error "cannot write the picture <path>: <reason>" (for a suffix, the reason names
// the formats that can be written).
void prepareOutput(const std::string& path);

// Writes a picture in the format its name's suffix names. The file is written beside the target
// and renamed over it only when complete, so that a failed write (a full disk) never replaces a
// good picture with a truncated one; a target that is no regular file (a pipe, a device) is
// written directly. Throws std::runtime_error "cannot write the picture <path>: <reason>", the
// reason from the system ("No space left on device").
void writePicture(const QImage& image, const std::string& path);

// For --help: the formats read and written, and how the output is named.
std::string formatsHelp();

} // namespace Pelqa::PictureFiles
