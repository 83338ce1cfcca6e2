/*
 * Makes, converts and scales QImages, turning each null image Qt hands back into an exception that
 * says whether the width passed widestImage or memory ran out. The strip functions handle frames
 * wider than widestImage: convertInStrips copies kStripColumns columns at a time and passes each
 * converted strip to visit, while assembleInStrips lets fill draw each strip in the wide format
 * and copies it, converted to narrow, into the whole picture at its column offset.
 */
#include "tools/picturefiles/ImageStrips.h"

#include <QPixelFormat>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Pelqa::PictureFiles {

namespace {

// 8 MiB a row at 64 bits a pixel: a strip's copy costs little beside the frame.
constexpr int kStripColumns = 1 << 20;

int bitsPerPixel(QImage::Format format)
{
    // The floor of 1 keeps widestImage from dividing by zero for a format that reports no bits.
    return std::max(1, int(QImage::toPixelFormat(format).bitsPerPixel()));
}

QImage checked(QImage image, int width, int height, QImage::Format format)
{
    if (!image.isNull())
        return image;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string bits = std::to_string(bitsPerPixel(format)) + " bits a pixel";
    // Only a width past the bound is put down to the format; any other null image is taken as lack
    // of memory.
    if (width > widestImage(format))
        throw std::runtime_error("a picture of " + bits + " may be at most " + std::to_string(widestImage(format)) +
                                 " pixels wide, and this one is " + size);
    throw std::runtime_error("there is not enough memory for a " + size + " picture of " + bits);
}

} // namespace

// At 64 bits a pixel this gives (2147483647 - 31) / 64 = 33,554,431 pixels, and at 32 bits
// 67,108,863.
int widestImage(QImage::Format format)
{
    // Qt's own bound: width times bits a pixel, rounded up to whole 32-bit words, within an int.
    return (INT_MAX - 31) / bitsPerPixel(format);
}

QImage newImage(int width, int height, QImage::Format format)
{
    return checked(QImage(width, height, format), width, height, format);
}

QImage converted(const QImage& image, QImage::Format format)
{
    return checked(image.convertToFormat(format), image.width(), image.height(), format);
}

QImage scaledTo(const QImage& image, QSize size)
{
    return checked(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), size.width(),
                   size.height(), image.format());
}

void convertInStrips(const QImage& image, QImage::Format format,
                     const std::function<void(int x, const QImage& strip)>& visit)
{
    // A width that fits is converted whole, and visit sees x = 0 just once.
    if (image.width() <= widestImage(format)) {
        visit(0, converted(image, format));
        return;
    }
    for (int x = 0; x < image.width(); x += kStripColumns) {
        // The last strip takes what is left: a width of 37,641,110 gives 35 full strips of
        // 1,048,576 columns, then one of 940,950 at x = 36,700,160.
        const int columns = std::min(kStripColumns, image.width() - x);
        // The copy stays in the source format, so it can fail for lack of memory only, and checked
        // reports that.
        const QImage part = checked(image.copy(QRect(x, 0, columns, image.height())), columns, image.height(),
                                    image.format());
        visit(x, converted(part, format));
    }
}

QImage assembleInStrips(int width, int height, QImage::Format format, QImage::Format narrow,
                        const std::function<void(int x, QImage& strip)>& fill)
{
    if (width <= widestImage(format)) {
        QImage whole = newImage(width, height, format);
        fill(0, whole);
        return whole;
    }
    QImage whole = newImage(width, height, narrow);
    // The whole picture is in narrow, so pixelBytes (4 at 32 bits) gives each strip's byte offset
    // in a row, x * 4.
    const int pixelBytes = bitsPerPixel(narrow) / 8;
    for (int x = 0; x < width; x += kStripColumns) {
        const int columns = std::min(kStripColumns, width - x);
        QImage strip = newImage(columns, height, format);
        fill(x, strip);
        const QImage part = converted(strip, narrow);
        for (int y = 0; y < height; ++y)
            std::memcpy(whole.scanLine(y) + size_t(x) * pixelBytes, part.constScanLine(y),
                        size_t(columns) * pixelBytes);
    }
    return whole;
}

} // namespace Pelqa::PictureFiles
