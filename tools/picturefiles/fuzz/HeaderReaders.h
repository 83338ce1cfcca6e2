#pragma once
// The readers that look into a picture file before Qt decodes it, as one fuzz target: it takes
// any bytes and must neither crash, hang, read outside them nor run past its bounds. libFuzzer
// drives it in the fuzz build (scripts/fuzz.sh); the test suite runs it over a seeded sample.

#include <cstddef>
#include <cstdint>

namespace Pelqa::PictureFiles::Fuzz {

// Every reader on the bytes as every format it reads: icon directories, PNG chunks, the headers
// read by hand, the BMP and GIF data walks, a JPEG's scans, an SVG document's contents and
// entities, gzip and zlib inflation.
void headerReaders(const uint8_t* data, size_t size);

} // namespace Pelqa::PictureFiles::Fuzz
