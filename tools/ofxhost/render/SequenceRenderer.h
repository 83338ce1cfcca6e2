#pragma once
// Renders ofx-render's frames: one picture or a numbered sequence with several frames in flight,
// each on its own thread, printing progress as frames finish.

#include "tools/ofxhost/Plugin.h"
#include "tools/ofxhost/render/RenderOptions.h"

#include <ostream>

namespace Pelqa::OfxTestHost {

// 0 when every frame was drawn and written; otherwise the first failure has been printed.
int renderFrames(Instance& instance, const RenderOptions& options, std::ostream& progress);

} // namespace Pelqa::OfxTestHost
