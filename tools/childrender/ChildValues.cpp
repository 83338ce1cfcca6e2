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

std::string describeForUser(const VRPC::ParamTree& description)
{
    std::ostringstream out;
    for (const auto& [key, entry] : description) {
        const std::string type = entry.get("type", "");
        out << entry.get("id", "?") << "\t" << type << "\t" << entry.get("name", "");
        if (entry.count("min"))
            out << "\t" << entry.get("min", "") << ".." << entry.get("max", "");
        if (entry.count("def"))
            out << "\tdefault " << entry.get("def", "");
        out << "\n";
        if (VRPC::paramKindFromText(type) == VRPC::ParamKind::Combobox) {
            int k = 1;
            for (const std::string& item : items(entry.get("values", "")))
                out << "\t\t" << k++ << "\t" << item << "\n";
        }
    }
    return out.str();
}

} // namespace Pelqa::ChildRender
