#include "tools/commandline/ParamLookup.h"

namespace Pelqa::ToolCommandLine {

namespace {

// "9 or 14", "9, 14 or 20"
std::string idList(const std::vector<const ToolParam*>& params)
{
    std::string list;
    for (size_t i = 0; i < params.size(); ++i)
        list += (i == 0 ? "" : i + 1 == params.size() ? " or " : ", ") + params[i]->id;
    return list;
}

} // namespace

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool optionCalled(const ToolParam& choice, size_t i, const std::string& name, bool exact)
{
    const auto called = [&](const std::string& text) { return exact ? text == name : sameIgnoringCase(text, name); };
    return called(choice.options[i]) ||
        (i < choice.englishOptions.size() && !choice.englishOptions[i].empty() && called(choice.englishOptions[i]));
}

std::string nameOf(const ToolParam& param)
{
    return param.label.empty() || param.label == param.id ? param.id : param.id + " (" + param.label + ")";
}

const ToolParam* findParam(const std::vector<ToolParam>& params, const std::string& key, std::string& error)
{
    long number = 0;
    const bool isNumber = parseWholeNumber(key, number);

    std::vector<const ToolParam*> found;
    const auto collect = [&](auto&& matches) {
        for (const ToolParam& p : params)
            if (matches(p))
                found.push_back(&p);
        return !found.empty();
    };
    if ((isNumber && collect([&](const ToolParam& p) { return p.number == number; })) ||
        collect([&](const ToolParam& p) { return p.id == key; }) ||
        collect([&](const ToolParam& p) { return sameIgnoringCase(p.label, key); }) ||
        collect([&](const ToolParam& p) { return !p.englishLabel.empty() && sameIgnoringCase(p.englishLabel, key); })) {
        if (found.size() == 1)
            return found.front();
        error = "\"" + key + "\" names " + std::to_string(found.size()) + " parameters: give the id " +
            idList(found) + " (see --list)";
        return nullptr;
    }
    error = "no parameter \"" + key + "\" (see --list)";
    return nullptr;
}

bool findPreset(const std::vector<ToolParam>& params, const std::string& name, PresetPick& pick,
                std::string& error)
{
    std::vector<PresetPick> picks;
    for (const bool exact : {true, false}) {
        for (const ToolParam& p : params) {
            if (p.kind != ValueKind::Choice)
                continue;
            for (size_t i = 0; i < p.options.size(); ++i)
                if (optionCalled(p, i, name, exact))
                    picks.push_back({&p, int(i)});
        }
        if (!picks.empty())
            break;
    }
    std::vector<PresetPick> chosen;
    for (const PresetPick& p : picks)
        if (p.chooser->presetChooser)
            chosen.push_back(p);
    if (chosen.empty())
        chosen = picks;
    if (chosen.size() == 1) {
        pick = chosen.front();
        return true;
    }
    if (chosen.empty()) {
        error = "no preset \"" + name + "\" (see --list)";
    } else {
        std::vector<const ToolParam*> choices;
        for (const PresetPick& p : chosen)
            choices.push_back(p.chooser);
        error = "\"" + name + "\" is an option of " + std::to_string(chosen.size()) + " choices, " +
            idList(choices) + ": give --set ID=\"" + name + "\" with the id of one";
    }
    return false;
}

bool findChange(const std::vector<ToolParam>& params, bool preset, const std::string& key, const std::string& text,
                ParamChange& change, std::string& error)
{
    change = {};
    if (preset) {
        PresetPick pick;
        if (!findPreset(params, key, pick, error))
            return false;
        change.param = pick.chooser;
        change.value.option = pick.option;
        return true;
    }
    change.param = findParam(params, key, error);
    return change.param && checkValue(*change.param, text, change.value, error);
}

} // namespace Pelqa::ToolCommandLine
