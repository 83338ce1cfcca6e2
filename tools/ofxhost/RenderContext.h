#pragma once
// What the render running on this thread gives the suites: the images of its clips and the
// image property sets the plug-in fetched. Threads started through the multi-thread suite see
// the context of the thread that started them.

#include "tools/ofxhost/Image.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

class Effect;
class PropertySet;

struct RenderContext {
    Effect* instance = nullptr;
    double time = 0.0;
    const Image* source = nullptr;
    Image* output = nullptr;
    std::string depthOverride;      // empty: the images' own
    std::string componentsOverride; // empty: the images' own
    std::mutex mutex; // the plug-in may fetch images from several threads
    std::vector<std::unique_ptr<PropertySet>> images;

    static RenderContext* current();
    static void setCurrent(RenderContext* context);
};

} // namespace Pelqa::OfxTestHost
