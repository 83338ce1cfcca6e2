#pragma once
// Parameter values a plug-in set through the parameter suite on this thread, waiting for the
// host to tell the plug-in about them with plug-in-edited instance changes, as hosts do.

#include <vector>

namespace Pelqa::OfxTestHost {

class Param;

void notePluginEdit(Param* param);
// The edits noted since the last call, each parameter once, in order of first edit.
std::vector<Param*> takePluginEdits();

} // namespace Pelqa::OfxTestHost
