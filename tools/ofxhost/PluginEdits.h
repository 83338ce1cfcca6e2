#pragma once
// What a plug-in does to parameters on the thread it runs on: the values it set through the
// parameter suite, waiting for the host to tell the plug-in about them with plug-in-edited
// instance changes, as hosts do; and the edit blocks (paramEditBegin/End) it opens, which belong
// to the action that opened them. Render threads and a thread that edits parameters work on the
// same effect at once, so neither is tracked per effect.

#include <string>
#include <vector>

namespace Pelqa::OfxTestHost {

class Param;
class ParamSet;

void notePluginEdit(Param* param);
// The edits noted since the last call, each parameter once, in order of first edit.
std::vector<Param*> takePluginEdits();

// The edit blocks of one action on this thread, from its start to its end; nested actions (an
// instance change sent from inside another action) have their own.
class ActionEditBlocks {
public:
    ActionEditBlocks();
    ~ActionEditBlocks();
    ActionEditBlocks(const ActionEditBlocks&) = delete;
    ActionEditBlocks& operator=(const ActionEditBlocks&) = delete;

    // Names of the blocks the action left open; they are closed.
    std::vector<std::string> takeOpen();
};

// Opens a block on set in the action running on this thread. False, with the name of the block
// already open on that set, when one is.
bool openEditBlock(ParamSet* set, const std::string& name, std::string& alreadyOpen);
// Closes the action's block on set; false when it has none open.
bool closeEditBlock(ParamSet* set);

} // namespace Pelqa::OfxTestHost
