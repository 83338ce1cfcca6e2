#pragma once
// What an icon file really holds. The size an icon's directory gives is no bound on what decoding
// it takes: a PNG inside an ICO, CUR or ICNS file is decoded at the PNG's own size (a directory
// entry of 256x256 may hold a 20000x20000 PNG), and an ICO's bitmap at the size of its own header.

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <limits>
#include <vector>

namespace Pelqa::PictureFiles {

struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
    // Saturates: a header may claim up to 2^32 - 1 each way, whose product no int64_t holds.
    int64_t pixels() const
    {
        return height != 0 && width > std::numeric_limits<int64_t>::max() / height
            ? std::numeric_limits<int64_t>::max()
            : width * height;
    }
};

// Whether format (the one Qt told from the content) is an icon file: "ico", "cur" or "icns".
bool isIconFormat(const QByteArray& format);

struct IconPictures {
    // The largest picture (by pixels), from the headers of the pictures inside and from the
    // directory, whichever is larger.
    PictureSize largest;
    // Where the PNGs inside start: each has text chunks of its own to bound.
    std::vector<int64_t> pngOffsets;
};

// What the icon file holds; nothing for a format that is no icon. Reads only headers, never
// pixels.
IconPictures picturesInIcon(QIODevice& file, const QByteArray& format);

} // namespace Pelqa::PictureFiles
