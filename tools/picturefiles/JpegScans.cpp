#include "tools/picturefiles/JpegScans.h"

#include <QByteArray>

#include <algorithm>

namespace Pelqa::PictureFiles {

namespace {

// The device's bytes one at a time, read in pieces.
class Bytes {
public:
    explicit Bytes(QIODevice& device) : device_(device) {}

    // The next byte, or -1 at the end.
    int next()
    {
        if (at_ == piece_.size()) {
            piece_ = device_.read(kPiece);
            at_ = 0;
            if (piece_.isEmpty())
                return -1;
        }
        return uint8_t(piece_[at_++]);
    }

    // False when the data ends first.
    bool skip(int64_t count)
    {
        const int64_t buffered = std::min<int64_t>(count, piece_.size() - at_);
        at_ += int(buffered);
        count -= buffered;
        if (count == 0)
            return true;
        const int64_t to = device_.pos() + count;
        return to <= device_.size() && device_.seek(to);
    }

private:
    static constexpr int kPiece = 1 << 16;
    QIODevice& device_;
    QByteArray piece_;
    int at_ = 0;
};

constexpr int kSoi = 0xD8;
constexpr int kEoi = 0xD9;
constexpr int kSos = 0xDA;

// A marker that no segment follows: the restart markers and TEM, which the decoder passes over
// inside a scan's entropy-coded data and outside it alike, and the values below the first frame
// marker (0xC0), which no encoder writes: the decoder discards them where it meets them inside a
// scan and looks for the next marker, and refuses them outside one. Read as a segment, the length
// such a marker does not have would hide the scans behind it.
bool hasNoSegment(int marker)
{
    return marker < 0xC0 || (marker >= 0xD0 && marker <= 0xD7);
}

// The next marker, after any bytes that are no marker and the fill bytes (0xFF) before it, as the
// decoder looks for one; -1 at the end. 0xFF00 is never a marker (inside a scan's entropy-coded
// data it is a stuffed 0xFF).
int nextMarker(Bytes& bytes)
{
    for (int b = bytes.next(); b >= 0; b = bytes.next()) {
        if (b != 0xFF)
            continue;
        int marker = bytes.next();
        while (marker == 0xFF)
            marker = bytes.next();
        if (marker != 0)
            return marker;
    }
    return -1;
}

// Skips a segment's contents by its length, which counts its own two bytes; false when the data
// ends first. A length below 2 is damage the decoder reads past: it takes the two bytes, skips
// nothing more and looks for the next marker from there, so the scans behind it are decoded and
// counted here too.
bool skipSegment(Bytes& bytes)
{
    const int high = bytes.next();
    const int low = bytes.next();
    if (low < 0)
        return false;
    const int length = high << 8 | low;
    return length < 2 || bytes.skip(length - 2);
}

} // namespace

int64_t jpegScans(QIODevice& device)
{
    if (!device.seek(0))
        return 0;
    Bytes bytes(device);
    if (bytes.next() != 0xFF || bytes.next() != kSoi)
        return 0;
    int64_t scans = 0;
    int marker = nextMarker(bytes);
    while (marker >= 0 && marker != kEoi && marker != kSoi) {
        if (hasNoSegment(marker)) {
            marker = nextMarker(bytes);
            continue;
        }
        if (!skipSegment(bytes))
            break;
        if (marker == kSos)
            ++scans;
        // After a scan's segment, its entropy-coded data runs to the next marker that has one.
        marker = nextMarker(bytes);
    }
    return scans;
}

} // namespace Pelqa::PictureFiles
