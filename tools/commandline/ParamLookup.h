#pragma once
// Finding the parameter a command line names (--set ID=VALUE) and the preset it asks for
// (--preset NAME), the same way in ofx-render, ae-render and child-render.

#include "tools/commandline/ToolParam.h"
#include "tools/commandline/ValueCheck.h"

#include <string>
#include <vector>

namespace Pelqa::ToolCommandLine {

// Labels, option and preset names compare in any case (ASCII letters; others as they are).
bool sameIgnoringCase(const std::string& a, const std::string& b);

// "7 (Simplicity)": a parameter as messages name it.
std::string nameOf(const ToolParam& param);

// Whether option i of a choice is called name: its text or its English text (ToolParam), exactly
// or, with exact false, in any case.
bool optionCalled(const ToolParam& choice, size_t i, const std::string& name, bool exact);

// The parameter that key names: its number, else its id, else its label in any case, else its
// English label in any case. Null with a
// one-line reason when none does, or when the label is shared (the reason names the ids it could
// mean, since a silent pick would set a parameter the user did not mean).
const ToolParam* findParam(const std::vector<ToolParam>& params, const std::string& key, std::string& error);

struct PresetPick {
    const ToolParam* chooser = nullptr;
    int option = 0; // counted from 0
};

// The choice and option that select the preset called name (its exact name, else in any case):
// the preset chooser's when several choices offer that name. False with a one-line reason.
bool findPreset(const std::vector<ToolParam>& params, const std::string& name, PresetPick& pick,
                std::string& error);

// One edit of the command line, checked: the parameter it changes and the value it gives.
struct ParamChange {
    const ToolParam* param = nullptr;
    Value value;
};

// --preset key (preset true; text unused) or --set key=text as the change it makes. False with a
// one-line reason when nothing matches or the value does not fit the parameter.
bool findChange(const std::vector<ToolParam>& params, bool preset, const std::string& key, const std::string& text,
                ParamChange& change, std::string& error);

} // namespace Pelqa::ToolCommandLine
