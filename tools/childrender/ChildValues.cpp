/*
 * Turns a child's parameter description, a tree of entries each with an id, a kind and a value or
 * default, into the id/value pairs sent with a frame and into the parameter records the command
 * line names and lists. toolParams builds the records; defaultValues and setValue build the pairs,
 * and valuesText serializes them. applyEdits resolves every command-line edit against the records,
 * settles the preset chooser, then writes the edits into both. It needs params made by toolParams
 * from the same description, because each change points into that vector and is mapped back by its
 * address.
 */
#include "tools/childrender/ChildValues.h"

#include "tools/commandline/EnglishNames.h"
#include "tools/commandline/ParamLookup.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace Pelqa::ChildRender {

namespace {

// Every entry but a group's ends and a button carries a value (an unknown type too: sending its
// value is harmless, leaving it out might not be).
bool carriesValue(VRPC::ParamKind kind)
{
    using VRPC::ParamKind;
    // Group starts, group ends and buttons are left out, so they never appear in the values text.
    return kind != ParamKind::StartGroup && kind != ParamKind::EndGroup && kind != ParamKind::Button;
}

// Splits on '|': "Custom|Default|Ink" gives three items, in order; an empty text gives none.
std::vector<std::string> items(const std::string& joined)
{
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(joined);
    while (std::getline(in, item, '|'))
        out.push_back(item);
    return out;
}

} // namespace

bool isPresetChooser(const VRPC::ParamTree& entry)
{
    // Both conditions are needed: a combobox without "supervise" (false when absent) is an
    // ordinary choice.
    return VRPC::paramKindOf(entry) == VRPC::ParamKind::Combobox && entry.get("supervise", false);
}

std::vector<std::pair<int32_t, std::string>> defaultValues(const VRPC::ParamTree& description)
{
    std::vector<std::pair<int32_t, std::string>> values;
    for (const auto& [key, entry] : description) {
        // Entries without an id are skipped, as are those whose kind carries no value.
        const auto id = entry.get_optional<int32_t>("id");
        if (!id || !carriesValue(VRPC::paramKindOf(entry)))
            continue;
        // The current value wins over the default; with neither, "0" is sent.
        values.emplace_back(*id, entry.get("value", entry.get("def", "0")));
    }
    return values;
}

bool setValue(std::vector<std::pair<int32_t, std::string>>& values, int32_t id, const std::string& value)
{
    // Only the first pair with this id changes; the list keeps description order.
    for (auto& [entryId, text] : values) {
        if (entryId == id) {
            text = value;
            return true;
        }
    }
    return false;
}

std::string valuesText(const std::vector<std::pair<int32_t, std::string>>& values)
{
    // Each pair becomes its own "param" child, appended, so order and any repeated ids are kept.
    VRPC::ParamTree tree;
    for (const auto& [id, value] : values) {
        VRPC::ParamTree entry;
        entry.put("id", id);
        entry.put("value", value);
        tree.add_child("param", entry);
    }
    return VRPC::serialize(tree);
}

std::vector<ToolCommandLine::ToolParam> toolParams(const VRPC::ParamTree& description)
{
    using ToolCommandLine::ValueKind;
    std::vector<ToolCommandLine::ToolParam> params;
    std::string group;
    for (const auto& [key, entry] : description) {
        const auto id = entry.get_optional<long>("id");
        if (!id)
            continue;
        ToolCommandLine::ToolParam p;
        p.id = std::to_string(*id);
        p.number = *id;
        p.label = entry.get("name", "");
        p.type = entry.get("type", "");
        p.disabled = entry.get("disabled", false);
        p.hidden = entry.get("hidden", false);
        const VRPC::ParamKind kind = VRPC::paramKindOf(entry);
        const std::string value = entry.get("value", entry.get("def", ""));
        double number = 0;
        // An empty value is never a number, so the record's value is left as it is.
        const bool isNumber = !value.empty() && ToolCommandLine::parseNumber(value, number);
        switch (kind) {
        case VRPC::ParamKind::Slider:
            p.kind = ValueKind::Number;
            p.min = entry.get("min", 0.0);
            p.max = entry.get("max", 100.0);
            break;
        case VRPC::ParamKind::Angle:
            // The plug-ins give every angle this range, whatever the description says.
            p.kind = ValueKind::Number;
            p.min = -180;
            p.max = 180;
            break;
        case VRPC::ParamKind::Checkbox:
            p.kind = ValueKind::Checkbox;
            // "true" or any non-zero number is on: "1" gives 1, "false" and "0" give 0.
            p.value = value == "true" || (isNumber && number != 0) ? 1 : 0;
            break;
        case VRPC::ParamKind::Combobox:
            p.kind = ValueKind::Choice;
            p.options = items(entry.get("values", ""));
            p.presetChooser = isPresetChooser(entry);
            // The text counts options from 1, the record from 0: def "2" in "Custom|Default|Ink"
            // gives option 1, "Default".
            if (isNumber)
                p.value = number - 1;
            break;
        case VRPC::ParamKind::Color:
            p.kind = ValueKind::Number;
            p.wholeNumbers = true;
            p.min = 0;
            p.max = 4294967295.0;
            break;
        case VRPC::ParamKind::None:
            p.kind = ValueKind::Raw;
            p.rawValue = value;
            break;
        case VRPC::ParamKind::Button:
        case VRPC::ParamKind::StartGroup:
        case VRPC::ParamKind::EndGroup: break;
        }
        // Only number kinds take the parsed value here; a slider whose value is "70" gets 70.
        if (p.kind == ValueKind::Number && isNumber)
            p.value = number;
        // Entries after a group start carry its id until the next group end; the start itself
        // keeps the group before it, and an end clears it to none rather than to an outer group.
        if (kind == VRPC::ParamKind::EndGroup)
            group.clear();
        else
            p.group = group;
        if (kind == VRPC::ParamKind::StartGroup)
            group = p.id;
        params.push_back(std::move(p));
    }
    ToolCommandLine::addEnglishNames(params);
    return params;
}

std::string valueText(const ToolCommandLine::ToolParam& param, const ToolCommandLine::Value& value)
{
    switch (param.kind) {
    case ToolCommandLine::ValueKind::Number: return ToolCommandLine::numberText(value.number);
    case ToolCommandLine::ValueKind::Checkbox: return value.on ? "true" : "false";
    // Back to counting from 1: option 2 ("Ink") is sent as "3".
    case ToolCommandLine::ValueKind::Choice: return std::to_string(value.option + 1);
    case ToolCommandLine::ValueKind::Raw:
    case ToolCommandLine::ValueKind::None: break;
    }
    // Raw entries send the given text unchanged.
    return value.text;
}

bool applyEdits(const VRPC::ParamTree& description, const std::vector<Edit>& edits,
                std::vector<ToolCommandLine::ToolParam>& params, std::vector<std::pair<int32_t, std::string>>& values,
                std::string& error)
{
    using ToolCommandLine::ParamChange;
    std::vector<ParamChange> changes;
    // Every edit is resolved before any is made, so a failing edit leaves values untouched and
    // params unchanged.
    for (const Edit& e : edits) {
        ParamChange& change = changes.emplace_back();
        if (!ToolCommandLine::findChange(params, e.preset, e.key, e.value, change, error))
            return false;
    }

    const auto chooser = std::find_if(params.begin(), params.end(),
                                      [](const ToolCommandLine::ToolParam& p) { return p.presetChooser; });
    if (chooser != params.end()) {
        int custom = -1;
        // The first option called "Custom" is used; custom stays -1 when there is none.
        for (size_t i = 0; i < chooser->options.size() && custom < 0; ++i)
            if (ToolCommandLine::optionCalled(*chooser, i, "Custom", true))
                custom = int(i);
        // The chooser's last edit, and whether another parameter is given.
        std::optional<size_t> last;
        bool others = false;
        for (size_t i = 0; i < changes.size(); ++i) {
            if (changes[i].param == &*chooser)
                last = i;
            else
                others = true;
        }
        // Other values with no chooser edit: a change to "Custom" goes first, so every given edit
        // still follows it.
        if (others && !last) {
            if (custom < 0) {
                error = "the child's preset chooser has no \"Custom\", so its preset would replace the values of --set";
                return false;
            }
            ParamChange toCustom;
            toCustom.param = &*chooser;
            toCustom.value.option = custom;
            changes.insert(changes.begin(), toCustom);
        } else if (others && edits[*last].preset && changes[*last].value.option != custom) {
            error = "the preset's values would replace those of --set: give --preset or --set, or the chooser's "
                    "value with --set " +
                chooser->id + "=N";
            return false;
        }
    }

    // Values start again from the defaults and take the changes in order, so a later edit of the
    // same id wins.
    values = defaultValues(description);
    for (const ParamChange& c : changes) {
        // Valid only because each change's param points into this same params vector.
        ToolCommandLine::ToolParam& p = params[size_t(c.param - params.data())];
        setValue(values, int32_t(*p.number), valueText(p, c.value));
        switch (p.kind) {
        case ToolCommandLine::ValueKind::Number: p.value = c.value.number; break;
        case ToolCommandLine::ValueKind::Checkbox: p.value = c.value.on ? 1 : 0; break;
        case ToolCommandLine::ValueKind::Choice: p.value = c.value.option; break;
        case ToolCommandLine::ValueKind::Raw: p.rawValue = c.value.text; break;
        case ToolCommandLine::ValueKind::None: break;
        }
    }
    return true;
}

} // namespace Pelqa::ChildRender
