#pragma once
// Reading and writing the pictures of our command-line tools (ofx-render, ae-render,
// child-render) through Qt's image plug-ins, the same way for all three.

#include "channel/RenderWire.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <string>

namespace Pelqa::PictureFiles {

// The most pixels one frame can have: its 8-bit A, R, G, B rows must fit one channel message
// beside the request's header and the parameter values text a plug-in sends with them (every
// plug-in a tool loads sends 8-bit rows once a frame is this large).
inline constexpr int64_t kLargestFramePixels =
    Pelqa::VRPC::largestFramePixels(Pelqa::VRPC::kValuesTextRoom, 1);
// The same for a frame sent with 16-bit rows (child-render --deep).
inline constexpr int64_t kLargestDeepFramePixels =
    Pelqa::VRPC::largestFramePixels(Pelqa::VRPC::kValuesTextRoom, 2);

// Reads a picture, whatever its name says: the format is told by the content. Everything that
// decoding it could take is checked before it is decoded (ReadChecks.h): the size its header
// claims, at most maxPixels, the pictures inside an icon or an SVG document, what compressed
// data inflates to. A picture the decoder reports as ending early is refused. Throws
// std::runtime_error "the picture <path> (<w>x<h>) is larger than one frame can be for the
// drawing process" and "cannot read the picture <path>: <reason>". An SVG document starts the
// tool's fonts first (needFonts, PictureApplication.h), here and in checkPicture.
QImage readPicture(const std::string& path, int64_t maxPixels);

// The same checks without decoding: the size the picture will have, for a tool that checks
// every input before it draws the first.
QSize checkPicture(const std::string& path, int64_t maxPixels);

// Readies path for writePicture before anything is drawn: its suffix must name a format Qt
// writes (a pipe or a device without one gets PNG), a drawing of that size must fit the format,
// it must not be a folder, its folder is made when missing (and removed again when the tool ends
// without having written into it: UnfinishedFiles.h) and must be writable, and the links
// in it are followed only as the kernel's guard for shared folders allows (OutputTarget.h).
// Throws std::runtime_error "cannot write the picture <path>: <reason>" (for a suffix, the
// reason names the formats that can be written).
void prepareOutput(const std::string& path, QSize drawing);

// Writes a picture in the format its name's suffix names. The file is written beside the target
// and renamed over it only when complete, so that a failed write (a full disk) never replaces a
// good picture with a truncated one; a target that is no regular file (a pipe, a device) is
// written directly. Throws std::runtime_error "cannot write the picture <path>: <reason>", the
// reason from the system ("No space left on device").
void writePicture(const QImage& image, const std::string& path);

// For --help: the formats read and written, and how the output is named.
std::string formatsHelp();

} // namespace Pelqa::PictureFiles
