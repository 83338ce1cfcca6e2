#include "channel/ParamDescription.h"

#include "channel/ClassicNumbers.h"
#include "channel/RpcLog.h"

#include <boost/property_tree/info_parser.hpp>

#include <sstream>

namespace Pelqa::VRPC {
namespace {

namespace pt = boost::property_tree;

// The INFO reader honours "#include" lines by opening the named file. Texts come from the other
// process, so any such directive refuses the whole text.
bool hasIncludeDirective(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        size_t i = pos;
        while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
            ++i;
        if (text.substr(i, end - i).starts_with("#include"))
            return true;
        pos = end + 1;
    }
    return false;
}

ParamTree& appendParam(ParamTree& tree)
{
    return tree.push_back(ParamTree::value_type("param", ParamTree()))->second;
}

} // namespace

std::string serialize(const ParamTree& tree)
{
    try {
        std::ostringstream out;
        pt::write_info(out, tree, pt::info_writer_make_settings<char>(' ', 4));
        return out.str();
    } catch (const pt::ptree_error& e) {
        rpcLog("serialize : ptree_error caught, %s ", e.what());
        return {};
    }
}

ParamTree deserialize(std::string_view text)
{
    if (hasIncludeDirective(text)) {
        rpcLog("deserialize : ptree_error caught, %s ", "#include refused");
        return {};
    }
    try {
        std::istringstream in{std::string(text)};
        ParamTree tree;
        pt::read_info(in, tree);
        return tree;
    } catch (const pt::ptree_error& e) {
        rpcLog("deserialize : ptree_error caught, %s ", e.what());
        return {};
    }
}

void addParamCommon(ParamTree& node, int32_t id, std::string_view name, int32_t flags)
{
    putNumber(node, "id", id);
    node.put("name", std::string(name));
    if (flags & ParamDisabled)
        putNumber(node, "disabled", true);
    if (flags & ParamHidden)
        putNumber(node, "hidden", true);
    if (flags & ParamSupervise)
        putNumber(node, "supervise", true);
    if (flags & ParamForce)
        putNumber(node, "force", true);
}

namespace {

// The entry's common keys, then its type: the order every reader of the text expects.
ParamTree& appendTypedParam(ParamTree& tree, int32_t id, std::string_view name, int32_t flags,
                            const char* type)
{
    ParamTree& node = appendParam(tree);
    addParamCommon(node, id, name, flags);
    node.put("type", type);
    return node;
}

} // namespace

void addAngleParam(ParamTree& tree, int32_t id, std::string_view name, int32_t flags, float def,
                   float value)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, "angle");
    putNumber(node, "def", def);
    putNumber(node, "value", value);
}

void addSliderParam(ParamTree& tree, int32_t id, std::string_view name, int32_t def,
                    int32_t value, int32_t minimum, int32_t maximum, int32_t flags)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, "slider");
    putNumber(node, "def", def);
    putNumber(node, "min", minimum);
    putNumber(node, "max", maximum);
    putNumber(node, "value", value);
}

void addCheckboxParam(ParamTree& tree, int32_t id, std::string_view name, bool def, bool value,
                      int32_t flags)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, "checkbox");
    putNumber(node, "def", def);
    putNumber(node, "value", value);
}

void addComboboxParam(ParamTree& tree, int32_t id, std::string_view name, int32_t def,
                      int32_t value, std::string_view items, int32_t flags)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, "combobox");
    putNumber(node, "def", def);
    putNumber(node, "value", value);
    node.put("values", std::string(items));
}

void addStartGroup(ParamTree& tree, int32_t id, std::string_view name)
{
    appendTypedParam(tree, id, name, 0, "startgroup");
}

void addEndGroup(ParamTree& tree, int32_t id)
{
    ParamTree& node = appendParam(tree);
    node.put("type", "endgroup");
    putNumber(node, "id", id);
}

} // namespace Pelqa::VRPC
