#pragma once
// How many scans a JPEG file holds. A progressive JPEG is decoded scan by scan, each over the
// whole picture, so its cost grows with their count, which nothing in the format bounds: a few
// hundred kilobytes repeating one scan of end-of-band runs thousands of times take a minute and
// gigabytes, and Qt's reader, unlike the JPEG library's own tools (djpeg -maxscans), sets no limit.

#include <QIODevice>

#include <cstdint>

namespace Pelqa::PictureFiles {

// The start-of-scan markers from the device's start to its end-of-image marker, found by walking
// the marker segments by their lengths and the entropy-coded data of each scan (a stuffed 0xFF00
// and the restart markers belong to it) as the decoder does, over a damaged segment length too;
// where the data ends, the scans found so far. Reads each byte once, whatever the bytes are; 0
// for data that is no JPEG.
int64_t jpegScans(QIODevice& device);

} // namespace Pelqa::PictureFiles
