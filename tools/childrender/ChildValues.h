#pragma once
// The values text child-render sends with a frame: every parameter of the child's description at
// its default, then a chosen preset and the user's overrides, as a plug-in would send them.

#include "channel/ParamDescription.h"
#include "tools/commandline/ToolParam.h"
#include "tools/commandline/ValueCheck.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Pelqa::ChildRender {

// True for the preset chooser: the combobox entry with "supervise".
bool isPresetChooser(const VRPC::ParamTree& entry);

// The default value text of every entry that carries a value (not groups), in description order.
std::vector<std::pair<int32_t, std::string>> defaultValues(const VRPC::ParamTree& description);

// Sets id's value; false when the description has no value entry of that id.
bool setValue(std::vector<std::pair<int32_t, std::string>>& values, int32_t id, const std::string& value);

// The values text: one "param" child with "id" and "value" per entry.
std::string valuesText(const std::vector<std::pair<int32_t, std::string>>& values);

// The description's entries as the command line names and values them: the id, the name as the
// label (and its English one), the kind, the range, the options, the preset chooser (the
// supervised combobox) and the default value.
std::vector<ToolCommandLine::ToolParam> toolParams(const VRPC::ParamTree& description);

// One edit of the command line: --preset key (preset true) or --set key=value.
struct Edit {
    bool preset;
    std::string key, value;
};

// The values text child-render sends: every value at the description's default, then the edits
// in command-line order; params (toolParams of the description) get the same values, for
// --list. Every edit is checked before the first is made. The child draws a chosen preset's
// values in place of the text's, so values given for other parameters put the chooser on
// "Custom" when no edit sets it, and are refused when its last edit is a --preset other than
// "Custom". False with a one-line reason.
bool applyEdits(const VRPC::ParamTree& description, const std::vector<Edit>& edits,
                std::vector<ToolCommandLine::ToolParam>& params, std::vector<std::pair<int32_t, std::string>>& values,
                std::string& error);

// A checked command-line value as the values text carries it: numbers in the classic form,
// "true"/"false", a combobox's item counted from 1.
std::string valueText(const ToolCommandLine::ToolParam& param, const ToolCommandLine::Value& value);

} // namespace Pelqa::ChildRender
