#pragma once
// The size a picture's header claims, read by hand for the formats whose Qt reader refuses a
// header it finds too large without saying why (BMP, PNG, the PBM family, XPM: "Unknown error";
// XBM: not even told from other bytes), so that the refusal can say what the file claims, and
// the longest side each of those readers takes.

#include "tools/picturefiles/IconContents.h"

#include <QByteArray>
#include <QIODevice>

#include <optional>

namespace Pelqa::PictureFiles {

// The width and height the header at the device's start claims, for "bmp", "pbm", "pgm", "png",
// "ppm", "xbm" and "xpm"; nothing for another format or a header that says no size. Reads at
// most 4 KiB.
std::optional<PictureSize> claimedSize(QIODevice& device, const QByteArray& format);

// The longest side Qt's reader of format takes, for the formats above whose bound on a side is
// below what a frame may have; nothing for the others.
std::optional<int64_t> longestSideRead(const QByteArray& format);

} // namespace Pelqa::PictureFiles
