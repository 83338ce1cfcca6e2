#pragma once
// Pictures to worlds and back through Qt. 8-bit worlds take the picture's 8-bit channels; deep
// worlds take 16-bit channels scaled into 0..32768, the range of a deep world.

#include "tools/aehost/World.h"

#include <QImage>

namespace Pelqa::AeTestHost {

World worldFromImage(const QImage& image, bool deep);
QImage imageFromWorld(const World& world);

} // namespace Pelqa::AeTestHost
