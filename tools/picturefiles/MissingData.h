#pragma once
// Pictures cut short that Qt's readers draw as if whole: its BMP reader leaves the rows that never
// came as they were allocated and its GIF reader the pixels the data never reached, and both
// report success. Their files are checked against what their headers promise.

#include <QByteArray>
#include <QIODevice>

#include <string>

namespace Pelqa::PictureFiles {

// Why the "bmp" (uncompressed) or "gif" (its first picture, the one read) data at the device's
// start ends before the picture does; empty when it does not, or for another format.
std::string missingData(QIODevice& device, const QByteArray& format);

} // namespace Pelqa::PictureFiles
