#pragma once
// The size a picture's header claims, read by hand for the formats whose Qt reader refuses a
// header it finds too large without saying why (BMP, the PBM family, XPM: "Unknown error"), so
// that the refusal can say what the file claims.

#include "tools/picturefiles/IconContents.h"

#include <QByteArray>
#include <QIODevice>

#include <optional>

namespace Pelqa::PictureFiles {

// The width and height the header at the device's start claims, for "bmp", "pbm", "pgm", "ppm"
// and "xpm"; nothing for another format or a header that says no size. Reads at most 4 KiB.
std::optional<PictureSize> claimedSize(QIODevice& device, const QByteArray& format);

} // namespace Pelqa::PictureFiles
