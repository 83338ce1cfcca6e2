#include "tools/childrender/ChildValues.h"

#include <sstream>

namespace Pelqa::ChildRender {

namespace {

// Every entry but a group's ends and a button carries a value (an unknown type too: sending its
// value is harmless, leaving it out might not be).
bool carriesValue(VRPC::ParamKind kind)
{
    using VRPC::ParamKind;
    return kind != ParamKind::StartGroup && kind != ParamKind::EndGroup && kind != ParamKind::Button;
}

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
    return VRPC::paramKindOf(entry) == VRPC::ParamKind::Combobox && entry.get("supervise", false);
}

std::vector<std::pair<int32_t, std::string>> defaultValues(const VRPC::ParamTree& description)
{
    std::vector<std::pair<int32_t, std::string>> values;
    for (const auto& [key, entry] : description) {
        const auto id = entry.get_optional<int32_t>("id");
        if (!id || !carriesValue(VRPC::paramKindOf(entry)))
            continue;
        values.emplace_back(*id, entry.get("value", entry.get("def", "0")));
    }
    return values;
}

int32_t presetValue(const VRPC::ParamTree& description, const std::string& name)
{
    for (const auto& [key, entry] : description) {
        if (!isPresetChooser(entry))
            continue;
        const std::vector<std::string> list = items(entry.get("values", ""));
        for (size_t k = 0; k < list.size(); ++k) {
            if (list[k] == name)
                return int32_t(k) + 1;
        }
    }
    return 0;
}

bool setValue(std::vector<std::pair<int32_t, std::string>>& values, int32_t id, const std::string& value)
{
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
            p.value = value == "true" || (isNumber && number != 0) ? 1 : 0;
            break;
        case VRPC::ParamKind::Combobox:
            p.kind = ValueKind::Choice;
            p.options = items(entry.get("values", ""));
            p.presetChooser = isPresetChooser(entry);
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
        if (p.kind == ValueKind::Number && isNumber)
            p.value = number;
        if (kind == VRPC::ParamKind::EndGroup)
            group.clear();
        else
            p.group = group;
        if (kind == VRPC::ParamKind::StartGroup)
            group = p.id;
        params.push_back(std::move(p));
    }
    return params;
}

std::string valueText(const ToolCommandLine::ToolParam& param, const ToolCommandLine::Value& value)
{
    switch (param.kind) {
    case ToolCommandLine::ValueKind::Number: return ToolCommandLine::numberText(value.number);
    case ToolCommandLine::ValueKind::Checkbox: return value.on ? "true" : "false";
    case ToolCommandLine::ValueKind::Choice: return std::to_string(value.option + 1);
    case ToolCommandLine::ValueKind::Raw:
    case ToolCommandLine::ValueKind::None: break;
    }
    return value.text;
}

} // namespace Pelqa::ChildRender
