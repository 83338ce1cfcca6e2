#pragma once
// QImages for frames as wide as a frame can be. Qt 5 makes no image whose row of bytes would
// overflow an int: none wider than 33,554,431 pixels at 64 bits a pixel (16 bits a channel), or
// 67,108,863 at 32. Asked for one, it returns a null image, as it does when memory runs out. A
// frame of one row may be 37,641,110 pixels wide, so a wider picture of 16 bits a channel is
// converted or assembled a strip of columns at a time, and every image made here is checked.

#include <QImage>
#include <QSize>

#include <functional>

namespace Pelqa::PictureFiles {

// The widest image of the format that Qt makes.
int widestImage(QImage::Format format);

// Each of these throws std::runtime_error saying why when Qt made no image (too wide for the
// format, or not enough memory), where Qt itself would hand back a null image.
QImage newImage(int width, int height, QImage::Format format);
QImage converted(const QImage& image, QImage::Format format);
QImage scaledTo(const QImage& image, QSize size); // smooth, whatever the aspect

// Calls visit(x, strip) with the image converted to format (Qt's own conversion, pixel by pixel):
// the whole image at x = 0 when Qt makes an image that wide in format, else one strip of
// columns after another, strip x's left column being the image's column x.
void convertInStrips(const QImage& image, QImage::Format format,
                     const std::function<void(int x, const QImage& strip)>& visit);

// A width x height picture filled by fill(x, strip) with strips of format, as above: the whole
// picture in one strip when Qt makes one that wide in format, else strips converted into the
// picture in narrow (a format of 8 bits a channel, which no wider image of format could be
// written in any other way: the formats that keep 16 bits a channel hold fewer columns).
QImage assembleInStrips(int width, int height, QImage::Format format, QImage::Format narrow,
                        const std::function<void(int x, QImage& strip)>& fill);

} // namespace Pelqa::PictureFiles
