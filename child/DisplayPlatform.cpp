#include "child/DisplayPlatform.h"

#include <cstdlib>

namespace Pelqa::Child {

namespace {
bool isSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}
} // namespace

bool needsOffscreenPlatform(const char* qpaPlatform, const char* display, const char* wayland)
{
    return !isSet(qpaPlatform) && !isSet(display) && !isSet(wayland);
}

void chooseQtPlatform()
{
    if (needsOffscreenPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                               std::getenv("WAYLAND_DISPLAY")))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace Pelqa::Child
