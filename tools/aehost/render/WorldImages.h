#pragma once
// Pictures to worlds and back through Qt. 8-bit worlds take the picture's 8-bit channels; deep
// worlds take 16-bit channels scaled into 0..32768, the range of a deep world. A deep world
// wider than Qt makes a 16-bit picture comes back as a picture of 8 bits a channel
// (tools/picturefiles/ImageStrips.h). Both throw std::runtime_error when Qt makes no picture.

#include "tools/aehost/World.h"

#include <QImage>

namespace Pelqa::AeTestHost {

World worldFromImage(const QImage& image, bool deep);
QImage imageFromWorld(const World& world);

} // namespace Pelqa::AeTestHost
