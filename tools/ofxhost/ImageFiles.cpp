/*
 * Converts between picture files and host Images. readImage decodes a file through PictureFiles,
 * converts it to an 8-bit or 16-bit Qt format matching the requested depth, and copies rows
 * bottom-up because OpenFX rows count upward; float values are derived from the 16-bit ones.
 * writeImage goes the other way through pictureOf, which flips rows again and builds deep images
 * in strips. It reports any exception as an error string instead of throwing.
 */
#include "tools/ofxhost/ImageFiles.h"

#include "tools/picturefiles/ImageStrips.h"
#include "tools/picturefiles/PictureFiles.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Pelqa::OfxTestHost {

namespace {

// Maps 0..1 onto 0..65535 with rounding. For example, 0.5 gives 32767.5, which rounds to 32768,
// and anything at or above 1 gives 65535.
uint16_t toShort(float v)
{
    if (!(v > 0.0f))
        return 0; // NaN included
    return v >= 1.0f ? 65535 : uint16_t(std::lround(v * 65535.0f));
}

} // namespace

Image readImage(const std::string& path, PixelDepth depth, Components components)
{
    const QImage picture = PictureFiles::readPicture(path, kLargestFramePixels);
    const bool alpha = components == Components::RGBA;
    const int w = picture.width(), h = picture.height();
    Image image(w, h, depth, components);
    if (depth == PixelDepth::Byte) {
        const QImage q = PictureFiles::converted(
            picture, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGB888);
        // OpenFX rows count upward: the picture's top row is the image's last row.
        for (int y = 0; y < h; ++y)
            std::memcpy(image.pixel(0, h - 1 - y), q.constScanLine(y), size_t(w) * image.pixelBytes());
        return image;
    }
    // Deep depths go through 64-bit Qt formats that hold four 16-bit channels a pixel, even RGBX64
    // for RGB images.
    PictureFiles::convertInStrips(
        picture, alpha ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBX64, [&](int x0, const QImage& q) {
            for (int y = 0; y < h; ++y) {
                const uint16_t* row = reinterpret_cast<const uint16_t*>(q.constScanLine(y));
                for (int x = 0; x < q.width(); ++x)
                    for (int c = 0; c < image.componentCount(); ++c) {
                        // The row is indexed with four channels a pixel even for RGB, and only
                        // componentCount of them are copied, so the padding channel is skipped.
                        const uint16_t v = row[4 * x + c];
                        uint8_t* p = image.pixel(x0 + x, h - 1 - y);
                        if (depth == PixelDepth::Short)
                            std::memcpy(p + 2 * c, &v, 2);
                        else {
                            // Float values are the 16-bit value divided by 65535, so they stay
                            // within 0..1.
                            const float f = v / 65535.0f;
                            std::memcpy(p + 4 * c, &f, 4);
                        }
                    }
            }
        });
    return image;
}

namespace {

QImage pictureOf(const Image& image)
{
    const bool alpha = image.components() == Components::RGBA;
    const int w = image.width(), h = image.height();
    const OfxRectI b = image.bounds();
    QImage q;
    if (image.depth() == PixelDepth::Byte) {
        q = PictureFiles::newImage(w, h, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            std::memcpy(q.scanLine(y), image.pixel(b.x1, b.y2 - 1 - y), size_t(w) * image.pixelBytes());
    } else {
        // Wider than a 16-bit QImage can be, the drawing is written with 8 bits a channel: so is
        // every format that holds that many columns.
        q = PictureFiles::assembleInStrips(
            w, h, alpha ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBX64,
            alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, [&](int x0, QImage& strip) {
                for (int y = 0; y < h; ++y) {
                    uint16_t* row = reinterpret_cast<uint16_t*>(strip.scanLine(y));
                    for (int x = 0; x < strip.width(); ++x) {
                        const int sx = b.x1 + x0 + x, sy = b.y2 - 1 - y;
                        // RGB images have no alpha, so it defaults to 1.
                        float px[4] = {0, 0, 0, 1};
                        for (int c = 0; c < image.componentCount(); ++c)
                            px[c] = image.component(sx, sy, c);
                        if (alpha) // a premultiplied colour never exceeds its alpha
                            for (int c = 0; c < 3; ++c)
                                px[c] = std::min(px[c], px[3]);
                        for (int c = 0; c < 4; ++c)
                            row[4 * x + c] = toShort(px[c]);
                    }
                }
            });
    }
    return q;
}

} // namespace

bool writeImage(const Image& image, const std::string& path, std::string& error)
{
    try {
        PictureFiles::writePicture(pictureOf(image), path);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace Pelqa::OfxTestHost
