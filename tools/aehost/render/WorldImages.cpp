#include "tools/aehost/render/WorldImages.h"

#include "tools/picturefiles/ImageStrips.h"

#include <QColor>

namespace Pelqa::AeTestHost {

namespace {

uint32_t toDeep(uint32_t v16)
{
    return (v16 * uint32_t(PF_MAX_CHAN16) + 32767) / 65535;
}

uint32_t fromDeep(uint32_t deep)
{
    const uint32_t held = deep > uint32_t(PF_MAX_CHAN16) ? uint32_t(PF_MAX_CHAN16) : deep;
    return (held * 65535 + PF_MAX_CHAN16 / 2) / uint32_t(PF_MAX_CHAN16);
}

} // namespace

World worldFromImage(const QImage& image, bool deep)
{
    World world(image.width(), image.height(), deep);
    if (!deep) {
        const QImage src = PictureFiles::converted(image, QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                const QRgb p = reinterpret_cast<const QRgb*>(src.constScanLine(y))[x];
                world.setChannel(x, y, 0, uint32_t(qAlpha(p)));
                world.setChannel(x, y, 1, uint32_t(qRed(p)));
                world.setChannel(x, y, 2, uint32_t(qGreen(p)));
                world.setChannel(x, y, 3, uint32_t(qBlue(p)));
            }
        return world;
    }
    PictureFiles::convertInStrips(image, QImage::Format_RGBA64, [&](int x0, const QImage& src) {
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x) {
                const QRgba64 p = reinterpret_cast<const QRgba64*>(src.constScanLine(y))[x];
                world.setChannel(x0 + x, y, 0, toDeep(p.alpha()));
                world.setChannel(x0 + x, y, 1, toDeep(p.red()));
                world.setChannel(x0 + x, y, 2, toDeep(p.green()));
                world.setChannel(x0 + x, y, 3, toDeep(p.blue()));
            }
    });
    return world;
}

QImage imageFromWorld(const World& world)
{
    if (!world.deep()) {
        QImage out = PictureFiles::newImage(world.width(), world.height(), QImage::Format_ARGB32);
        for (int y = 0; y < world.height(); ++y)
            for (int x = 0; x < world.width(); ++x)
                reinterpret_cast<QRgb*>(out.scanLine(y))[x] =
                    qRgba(int(world.channel(x, y, 1)), int(world.channel(x, y, 2)), int(world.channel(x, y, 3)),
                          int(world.channel(x, y, 0)));
        return out;
    }
    // Wider than a 16-bit QImage can be, the drawing is written with 8 bits a channel: so is
    // every format that holds that many columns.
    return PictureFiles::assembleInStrips(
        world.width(), world.height(), QImage::Format_RGBA64, QImage::Format_ARGB32, [&](int x0, QImage& out) {
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) {
                    const int wx = x0 + x;
                    reinterpret_cast<QRgba64*>(out.scanLine(y))[x] = QRgba64::fromRgba64(
                        quint16(fromDeep(world.channel(wx, y, 1))), quint16(fromDeep(world.channel(wx, y, 2))),
                        quint16(fromDeep(world.channel(wx, y, 3))), quint16(fromDeep(world.channel(wx, y, 0))));
                }
        });
}

} // namespace Pelqa::AeTestHost
