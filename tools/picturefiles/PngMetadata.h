#pragma once
// What a PNG's text and colour-profile chunks take once read. libpng inflates them while it
// reads the header, before any pixel, and Qt's reader keeps every text: a PNG of a few megabytes
// of zTXt chunks inflates to gigabytes and takes minutes before its size is even known.

#include <QIODevice>

#include <cstdint>

namespace Pelqa::PictureFiles {

// The bytes the text (tEXt, zTXt, iTXt), profile (iCCP) and palette-suggestion (sPLT) chunks of
// the PNG that starts at offset in device take, compressed and inflated, counted up to limit + 1
// (past the limit the count stops). Reads chunk headers, and only those chunks' data.
int64_t pngMetadataBytes(QIODevice& device, int64_t offset, int64_t limit);

} // namespace Pelqa::PictureFiles
